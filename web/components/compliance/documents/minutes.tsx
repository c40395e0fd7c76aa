// The minutes of a governing body as a document: the meeting's particulars,
// the roll call, the order of business with boxes to write in (the 당회's
// with the report of the sacraments), the common header and the footer
// signed as the minutes' body signs. The words by denomination come from
// lib/compliance/forms.ts (minutesParts).
import { joinLines, NL } from "@/components/common/static-html";
import type { ChurchProfile } from "@/lib/church-profile";
import { plainText } from "@/lib/compliance/document";
import { minutesParts } from "@/lib/compliance/forms";

import { DocumentFrame } from "./frame";
import { Box, DocTable, EditCell, EditCells, LabelCell, Th } from "./parts";

function Section({ title }: { title: string }) {
  return <p style={{ fontWeight: 700, margin: "12px 0 0" }}>{title}</p>;
}

function Motion({ n }: { n: number }) {
  return (
    <>
      <p style={{ margin: "4px 0 0 16px", color: "#666" }}>제{n}호 안건:</p>
      <Box />
    </>
  );
}

export function MinutesDocument({
  itemKey,
  legalBasis,
  profile,
  docNumber,
  now,
}: {
  itemKey: string;
  legalBasis: string;
  profile: ChurchProfile;
  docNumber: string;
  now: Date;
}) {
  const year = now.getFullYear();
  const p = minutesParts(itemKey, legalBasis, profile.denomination);
  const info = (
    <table className="doc-table">
      <tbody>
        {NL}
        <tr>
          <LabelCell label="회의명" width="120px" />
          <EditCell>{`${year}년도 제    회 정기 ${p.meeting}`}</EditCell>
        </tr>
        {NL}
        <tr>
          <LabelCell label="일 시" />
          <EditCell>{`${year}년   월   일 (  )   시   분`}</EditCell>
        </tr>
        {NL}
        <tr>
          <LabelCell label="장 소" />
          <EditCell>{`${plainText(profile.church_name)} `}</EditCell>
        </tr>
        {NL}
        <tr>
          <LabelCell label="사회자" />
          <EditCell>{`${p.session ? "당회장" : "담임목사"} `}</EditCell>
        </tr>
        {NL}
      </tbody>
    </table>
  );
  const roll = [`참석 ${p.attendee}`, `결석 ${p.attendee}`, ...(p.session ? ["배석자"] : [])];
  const attendance = (
    <table className="doc-table" style={{ marginTop: "8px" }}>
      <thead>
        <tr>
          <th colSpan={3}>출석 점명</th>
        </tr>
      </thead>
      <tbody>
        {NL}
        {joinLines(
          roll.map((who) => (
            <tr key={who}>
              <LabelCell label={who} width="120px" />
              <EditCell colSpan={2} />
            </tr>
          )),
        )}
        {NL}
      </tbody>
    </table>
  );
  const sacraments = p.session
    ? joinLines([
        <Section key="title" title="4. 성례전 거행 보고" />,
        <DocTable
          key="table"
          head={
            <>
              <Th label="구분" />
              <Th label="거행일" />
              <Th label="분병/분잔 위원" />
              <Th label="비고" />
            </>
          }
        >
          {joinLines(
            ["성찬", "세례"].map((k) => (
              <tr key={k}>
                <td>{k}</td>
                <EditCells n={3} />
              </tr>
            )),
          )}
        </DocTable>,
      ])
    : null;
  const [other, close] = p.session ? ["5", "6"] : ["4", "5"];
  return (
    <DocumentFrame profile={profile} title={p.title} legalBasis={p.basis} docNumber={docNumber} now={now} sessionMinutes={p.session}>
      {joinLines([
        info,
        attendance,
        <Section key="s1" title="1. 개회 선언 및 개회 기도" />,
        <Box key="b1" />,
        <Section key="s2" title="2. 전 회의록 낭독 및 채택" />,
        <Box key="b2" />,
        <Section key="s3" title="3. 안건 심의" />,
        <Motion key="m1" n={1} />,
        <Motion key="m2" n={2} />,
        <Motion key="m3" n={3} />,
        sacraments,
        <Section key="s4" title={`${other}. 기타 보고 및 토의 사항`} />,
        <Box key="b4" />,
        <Section key="s5" title={`${close}. 폐회 기도 및 폐회`} />,
        <Box key="b5" minHeight={40} />,
      ])}
    </DocumentFrame>
  );
}
