// A member register as a document: the common header, one fixed-layout
// table (its column widths set by the header alone, so thousands of rows
// are laid out row by row), the footer with the number of people listed,
// and, for a kehc form, the note naming the official form it follows.
import { joinLines, NL } from "@/components/common/static-html";
import type { ChurchProfile } from "@/lib/church-profile";
import { EMPTY_REGISTER_TEXT, type RegisterContent } from "@/lib/compliance/registers";

import { DocumentHeader, SignatureFooter } from "./frame";

export function RegisterDocument({
  register,
  profile,
  legalBasis,
  docNumber,
  now,
}: {
  register: RegisterContent;
  profile: ChurchProfile;
  legalBasis: string;
  docNumber: string;
  now: Date;
}) {
  const { columns, rows } = register;
  const body =
    rows.length === 0 ? (
      <tr>
        <td colSpan={columns.length} style={{ textAlign: "center", color: "#999" }}>
          {EMPTY_REGISTER_TEXT}
        </td>
      </tr>
    ) : (
      // One flat list of rows and line breaks: a register has thousands of
      // rows, and a wrapper per row (as joinLines puts around its parts)
      // would double the elements the renderer walks.
      rows.flatMap((cells, i) => {
        const row = (
          <tr key={i}>
            {cells.map((cell, k) => (
              <td key={k}>{cell}</td>
            ))}
          </tr>
        );
        return i === 0 ? [row] : [NL, row];
      })
    );
  return joinLines([
    <DocumentHeader key="header" profile={profile} title={register.title} legalBasis={legalBasis} docNumber={docNumber} now={now} />,
    <table key="table" className="doc-table doc-fixed">
      <colgroup>
        {columns.map((c, i) => (
          <col key={i} style={{ width: c.share }} />
        ))}
      </colgroup>
      <thead>
        <tr>
          {columns.map((c, i) => (
            <th key={i} style={{ width: c.share }}>
              {c.label}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {NL}
        {body}
        {NL}
      </tbody>
    </table>,
    <SignatureFooter key="footer" profile={profile} sessionMinutes={false} personCount={register.listed.length} now={now} />,
    register.formNumber === null ? null : (
      <p key="note" style={{ textAlign: "center", color: "#888", fontSize: "10px", marginTop: "8px" }}>
        기독교대한성결교회 공식 서식 제{register.formNumber}호 기반 (헌법유권해석집 2023 기준) — 원본 서식: 교단 홈페이지 행정서식
      </p>
    ),
  ]);
}
