"use client";
// Certificates of membership or baptism for the given members, one printed
// page each, in the given order. Every value is rendered as text by React,
// so the printed copy of the area carries member text escaped, never as
// markup.
import { Printer } from "lucide-react";
import { useState } from "react";

import { Button } from "@/components/common/button";
import { Modal } from "@/components/common/modal";
import { useChurchProfile } from "@/components/common/use-church-profile";
import { DENOMINATION_LABELS, type DenominationKey } from "@/lib/compliance/catalogue";
import type { MemberRow } from "@/lib/data/rows";
import {
  CERTIFICATE_KINDS,
  certificateLabel,
  certificateNumber,
  certificateRows,
  certificateStatement,
  deceasedCertificateRefusal,
  koreanDate,
  missingBaptismWarning,
  type CertificateKind,
} from "@/lib/members/outputs";
import { printElement } from "@/lib/print";

export const CERTIFICATE_AREA_ID = "certificate-print-area";
const FONT = "'Noto Sans KR', 'Malgun Gothic', sans-serif";

function denominationName(value: unknown): string {
  const d = String(value ?? "");
  return Object.prototype.hasOwnProperty.call(DENOMINATION_LABELS, d) ? DENOMINATION_LABELS[d as DenominationKey] : "";
}

export function CertificateDialog({ isOpen, people, onClose }: { isOpen: boolean; people: MemberRow[]; onClose: () => void }) {
  const [kind, setKind] = useState<CertificateKind>("membership");
  const profile = useChurchProfile();
  if (!isOpen) return null;
  const now = new Date();
  const label = certificateLabel(kind);
  const refusal = deceasedCertificateRefusal(people);
  const warning = kind === "baptism" && !refusal ? missingBaptismWarning(people) : null;
  const raw = profile.raw;
  const address = typeof raw?.church_address === "string" ? raw.church_address.trim() : "";
  const phone = typeof raw?.church_phone === "string" ? raw.church_phone.trim() : "";

  return (
    <Modal
      title={`증명서 발급 — ${people.length}명`}
      onClose={onClose}
      width="max-w-[760px]"
      data-certificate-dialog
      footer={
        <Button
          variant="primary"
          disabled={refusal !== null}
          onClick={() => printElement(`#${CERTIFICATE_AREA_ID}`, { pageSize: "A4", margin: "20mm", title: label })}
          data-certificate-print
        >
          <Printer size={14} aria-hidden />
          {" 인쇄"}
        </Button>
      }
    >
      <div className="flex gap-2" role="radiogroup" aria-label="증명서 종류">
        {CERTIFICATE_KINDS.map((k) => (
          <button
            key={k.key}
            type="button"
            role="radio"
            aria-checked={kind === k.key}
            className={`rounded-lg border px-3 py-1.5 text-[13px] ${kind === k.key ? "border-brand bg-brand-soft font-semibold text-brand" : "border-line bg-card text-text-secondary"}`}
            onClick={() => setKind(k.key)}
            data-certificate-kind={k.key}
          >
            {k.label}
          </button>
        ))}
      </div>
      {refusal ? (
        <p role="alert" className="rounded-lg bg-danger-soft px-3 py-2 text-[12px] text-danger" data-certificate-refusal>
          {refusal}
        </p>
      ) : null}
      {warning ? (
        <p role="alert" className="rounded-lg bg-warning-soft px-3 py-2 text-[12px] text-warning" data-baptism-warning>
          {warning}
        </p>
      ) : null}
      {refusal ? null : (
        <div id={CERTIFICATE_AREA_ID} className="rounded-lg border border-line bg-paper text-paper-ink" data-certificate-area>
          {people.map((p, i) => (
            <article
              key={p.id}
              data-certificate
              style={{ maxWidth: 640, margin: "0 auto", padding: "32px 16px", fontFamily: FONT, ...(i < people.length - 1 ? { breakAfter: "page", pageBreakAfter: "always" } : {}) }}
            >
              <div style={{ display: "flex", justifyContent: "space-between", fontSize: 12 }}>
                <span data-certificate-number>문서번호: {certificateNumber(profile.churchName, now.getFullYear(), i)}</span>
                <span>발급일: {koreanDate(now)}</span>
              </div>
              <h1 style={{ textAlign: "center", fontSize: 28, fontWeight: 800, letterSpacing: "0.5em", margin: "40px 0" }}>{label}</h1>
              <table style={{ width: "100%", borderCollapse: "collapse", fontSize: 15 }}>
                <tbody>
                  {certificateRows(p, kind).map((r) => (
                    <tr key={r.label}>
                      <th style={{ width: 120, border: "1px solid currentColor", padding: "10px 12px", textAlign: "center", fontWeight: 600 }}>{r.label}</th>
                      <td style={{ border: "1px solid currentColor", padding: "10px 12px" }} data-certificate-field={r.label}>
                        {r.value}
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
              <p style={{ textAlign: "center", fontSize: 16, margin: "48px 0 32px" }}>{certificateStatement(kind)}</p>
              <p style={{ textAlign: "center", fontSize: 15 }}>{koreanDate(now)}</p>
              <div style={{ textAlign: "center", marginTop: 32, fontSize: 15, lineHeight: 1.8 }}>
                {raw ? <div>{denominationName(raw.denomination)}</div> : null}
                <div style={{ fontSize: 20, fontWeight: 700 }}>{profile.churchName}</div>
                <div>담임목사 {profile.pastorName} (인)</div>
                {address ? (
                  <div style={{ fontSize: 12 }}>
                    {address}
                    {phone ? ` · ${phone}` : ""}
                  </div>
                ) : null}
              </div>
            </article>
          ))}
        </div>
      )}
    </Modal>
  );
}
