"use client";
// The yearly checklist of legally required documents: the church's profile,
// the due label of the next inspection, open items by risk, and the
// requirements by category, each marked done by an upload or set back.
import { AlertTriangle, ExternalLink, Info, Settings } from "lucide-react";
import { useState } from "react";

import { Button } from "@/components/common/button";
import { DocumentUploadDialog } from "@/components/documents/document-upload-dialog";
import { DENOMINATION_LABELS, ORGANIZATION_LABELS, inspectionMonthOf } from "@/lib/compliance/catalogue";
import { canGenerate } from "@/lib/compliance/generated";
import { COMPLIANCE_CATEGORY_FOLDER } from "@/lib/documents/categories";
import { open as openExternal } from "@/lib/shell/shell";

import { ChurchProfileDialog } from "./church-profile-dialog";
import { ComplianceDocumentGenerator } from "./compliance-document-generator";
import { ComplianceChecklist } from "./compliance-checklist";
import { useCompliancePage } from "./use-compliance-page";

const DENOMINATION_LINKS: Record<string, { title: string; line: string; href: string }> = {
  kehc: {
    title: "교단 공식 행정서식 다운로드",
    line: "기독교대한성결교회 총회 홈페이지 — 서식 27종 (원본 제출용)",
    href: "https://www.kehc.org/",
  },
  foursquare: {
    title: "교단 총회헌법 열람",
    line: "대한예수교복음총회 홈페이지 — 헌법 전문 (2024년 9월 21차 개정)",
    href: "https://www.foursquare.or.kr/",
  },
};

const COUNT_CARDS = [
  { key: "critical", label: "위험", tone: "bg-danger-soft text-danger" },
  { key: "warning", label: "주의", tone: "bg-warning-soft text-warning" },
  { key: "info", label: "권장", tone: "bg-brand-soft text-brand" },
  { key: "complete", label: "완료", tone: "bg-success-soft text-success" },
] as const;

function yearChoices(): number[] {
  const now = new Date().getFullYear();
  return [now + 1, now, now - 1, now - 2];
}

export function CompliancePage() {
  const page = useCompliancePage();
  const [linkError, setLinkError] = useState<string | null>(null);
  const profile = page.profile;
  const link = profile ? DENOMINATION_LINKS[String(profile.denomination)] : undefined;
  const error = page.error ?? linkError;

  return (
    <section className="flex flex-col gap-4 break-keep" aria-label="필수서류 관리" data-compliance-page>
      <div className="flex justify-end">
        <label className="flex items-center gap-2 text-[13px] text-text-secondary">
          점검 연도
          <select
            value={page.year}
            onChange={(e) => page.setYear(Number(e.target.value))}
            className="rounded-lg border border-line bg-card px-2 py-1.5 text-[13px] text-text"
            data-compliance-year
          >
            {yearChoices().map((y) => (
              <option key={y} value={y}>
                {y}년
              </option>
            ))}
          </select>
        </label>
      </div>

      {error ? (
        <p role="alert" className="rounded-lg bg-danger-soft px-3 py-2 text-[13px] text-danger" data-compliance-error>
          {error}
        </p>
      ) : null}

      {!page.profileLoaded ? null : !profile ? (
        <div className="flex flex-col items-center gap-3 rounded-2xl border border-line bg-card px-6 py-12 text-center" data-compliance-no-profile>
          <AlertTriangle size={28} className="text-warning" aria-hidden />
          <h2 className="text-[16px] font-bold text-text">교회 프로필을 먼저 설정해주세요</h2>
          <p className="text-[13px] text-text-secondary">교단과 조직형태에 따라 필수 서류 목록이 자동으로 생성됩니다.</p>
          <Button variant="primary" onClick={() => page.setDialog({ kind: "profile" })} data-open-profile>
            프로필 설정하기
          </Button>
        </div>
      ) : (
        <>
          <div className="flex flex-wrap items-center gap-x-3 gap-y-1 rounded-2xl border border-line bg-card px-4 py-3 text-[13px] text-text-secondary" data-compliance-profile>
            <strong className="text-[15px] text-text">{String(profile.church_name ?? "")}</strong>
            <span>{DENOMINATION_LABELS[profile.denomination as keyof typeof DENOMINATION_LABELS] ?? ""}</span>
            <span>{ORGANIZATION_LABELS[profile.organization_type as keyof typeof ORGANIZATION_LABELS] ?? ""}</span>
            <span>교인 {Number(profile.member_count) || 0}명</span>
            <span>
              {page.bodies.presbytery} 검사 {inspectionMonthOf(profile)}월
            </span>
            <button
              type="button"
              onClick={() => page.setDialog({ kind: "profile" })}
              className="ml-auto inline-flex items-center gap-1 rounded-lg border border-line px-2.5 py-1 text-[12px] text-text hover:bg-hover"
              aria-label="프로필 수정"
              data-open-profile
            >
              <Settings size={14} aria-hidden />
              프로필 수정
            </button>
          </div>

          <p className="inline-flex w-fit items-center gap-1.5 rounded-full bg-brand-soft px-3 py-1 text-[12px] font-semibold text-brand" data-compliance-due>
            <Info size={14} aria-hidden />
            {page.dueLabel}
          </p>

          <div className="grid grid-cols-2 gap-3 md:grid-cols-4" data-compliance-summary>
            {COUNT_CARDS.map((card) => (
              <div key={card.key} className={`rounded-2xl px-4 py-3 ${card.tone}`} data-count={card.key}>
                <p className="text-[12px] font-semibold">{card.label}</p>
                <p className="text-[20px] font-bold">{page.summary[card.key]}건</p>
              </div>
            ))}
          </div>

          {link ? (
            <a
              href={link.href}
              target="_blank"
              rel="noopener noreferrer"
              aria-label={`${link.title} (새 창)`}
              onClick={(e) => {
                e.preventDefault();
                void openExternal(link.href).then((opened) => {
                  if (opened.error === null) return setLinkError(null);
                  console.error("opening the denomination page failed", opened.error);
                  setLinkError("교단 홈페이지를 열지 못했습니다.");
                });
              }}
              className="flex items-center gap-3 rounded-2xl border border-line bg-card px-4 py-3 hover:bg-hover"
            >
              <ExternalLink size={18} className="text-brand" aria-hidden />
              <span className="flex flex-col">
                <span className="text-[13px] font-bold text-text">{link.title}</span>
                <span className="text-[12px] text-text-secondary">{link.line}</span>
              </span>
            </a>
          ) : null}

          <ComplianceChecklist
            items={page.items}
            statuses={page.statuses}
            busyKey={page.busyKey}
            onGenerate={(item) => page.setDialog({ kind: "generate", item })}
            canGenerate={canGenerate}
            onUpload={(item) => page.setDialog({ kind: "upload", item })}
            onRevert={(item) => void page.mark(item, "missing")}
          />
        </>
      )}

      {page.dialog?.kind === "profile" ? (
        <ChurchProfileDialog profile={profile} onClose={() => page.setDialog(null)} onSave={page.saveProfile} />
      ) : null}
      {page.dialog?.kind === "generate" && profile ? (
        <ComplianceDocumentGenerator
          item={page.dialog.item}
          churchProfile={profile}
          onClose={() => page.setDialog(null)}
          onComplete={() => {
            if (page.dialog?.kind === "generate") void page.mark(page.dialog.item, "complete");
          }}
        />
      ) : null}
      <DocumentUploadDialog
        isOpen={page.dialog?.kind === "upload"}
        onClose={() => page.setDialog(null)}
        onSuccess={() => void page.uploadDone()}
        categories={page.dialog?.kind === "upload" ? [COMPLIANCE_CATEGORY_FOLDER[page.dialog.item.category]] : []}
      />
    </section>
  );
}
