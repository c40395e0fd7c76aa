// The frame of every generated compliance document: the header (church,
// denomination, document number, date, title, legal basis) and the
// signature footer with the notice on the electronic document's legal
// force; their texts come from lib/compliance/document.ts.
import type { ReactNode } from "react";

import { joinLines, NL } from "@/components/common/static-html";
import type { ChurchProfile } from "@/lib/church-profile";
import { footerTexts, headerTexts } from "@/lib/compliance/document";

import { Seal } from "./parts";

export function DocumentHeader({
  profile,
  title,
  legalBasis,
  docNumber,
  now,
}: {
  profile: ChurchProfile;
  title: string;
  legalBasis: string;
  docNumber: string;
  now: Date;
}) {
  const h = headerTexts(profile, now);
  return (
    <div style={{ borderBottom: "2px solid #111", paddingBottom: "12px", marginBottom: "16px" }}>
      {NL}
      <div style={{ display: "flex", justifyContent: "space-between", alignItems: "flex-start" }}>
        {NL}
        <div>
          <h2 style={{ fontSize: "20px", fontWeight: 800 }}>{h.churchName}</h2>
          <div style={{ fontSize: "11px", color: "#666" }}>{h.denomination}</div>
        </div>
        {NL}
        <div style={{ fontSize: "11px", textAlign: "right" }}>
          <div>
            문서번호: <b>{docNumber}</b>
          </div>
          <div>작성일: {h.written}</div>
        </div>
        {NL}
      </div>
      {NL}
      <div style={{ textAlign: "center", marginTop: "12px" }}>
        <h3 style={{ fontSize: "18px", fontWeight: 700 }}>{title}</h3>
        <div style={{ fontSize: "11px", color: "#666" }}>법적 근거: {legalBasis}</div>
      </div>
      {NL}
    </div>
  );
}

const LINE = "_______________";

/** The signature block and the legal notice; `personCount` null for documents that list nobody. */
export function SignatureFooter({
  profile,
  sessionMinutes,
  personCount,
  now,
}: {
  profile: ChurchProfile;
  sessionMinutes: boolean;
  personCount: number | null;
  now: Date;
}) {
  const f = footerTexts(profile, sessionMinutes, now);
  return (
    <div style={{ borderTop: "1px solid #ccc", marginTop: "24px", paddingTop: "12px" }}>
      {personCount === null ? null : <p style={{ fontSize: "12px" }}>총 {personCount}명 기재</p>}
      {NL}
      <div style={{ textAlign: "right", lineHeight: 2 }}>
        {NL}
        <div>{f.year}년 ____월 ____일</div>
        {NL}
        <div>{f.churchName}</div>
        {NL}
        <div>
          {f.signer} {LINE}
          <Seal apart />
        </div>
        {NL}
        <div>
          {f.clerk} {LINE}
          <Seal apart />
        </div>
        {NL}
      </div>
      {NL}
      <div style={{ border: "1px solid #ccc", background: "#f9f9f9", borderRadius: "4px", padding: "10px", marginTop: "16px", fontSize: "11px", color: "#555" }}>
        {NL}
        <b>전자문서 법적 효력 안내</b>
        {NL}
        <p>
          {f.notice}
          <br />
          인쇄 후 {f.signers}의 자필 서명 또는 날인, 그리고 장(페이지)과 장 사이에 간인(間印)을 완료하여야 {f.presbytery} 검사 시 법적
          효력이 인정됩니다.
        </p>
        {NL}
        <p>※ 간인(間印): 위·변조 방지를 위해 각 페이지 경계면에 {f.sealers} 서기의 직인을 걸쳐 날인하세요.</p>
        {NL}
      </div>
      {NL}
    </div>
  );
}

/** Header, body and footer, one after the other on their own lines. */
export function DocumentFrame({
  profile,
  title,
  legalBasis,
  docNumber,
  now,
  sessionMinutes = false,
  personCount = null,
  children,
}: {
  profile: ChurchProfile;
  title: string;
  legalBasis: string;
  docNumber: string;
  now: Date;
  sessionMinutes?: boolean;
  personCount?: number | null;
  children: ReactNode;
}) {
  return joinLines([
    <DocumentHeader key="header" profile={profile} title={title} legalBasis={legalBasis} docNumber={docNumber} now={now} />,
    children,
    <SignatureFooter key="footer" profile={profile} sessionMinutes={sessionMinutes} personCount={personCount} now={now} />,
  ]);
}
