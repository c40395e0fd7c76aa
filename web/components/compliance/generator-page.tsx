"use client";
// The documents page: every requirement of the church's list that the
// generator can write, grouped, plus the funeral report; the chosen one is
// shown beside the list (the generator inline, or the funeral form). A
// generated document marks its requirement complete for this year through
// the shared status queue.
import Link from "next/link";
import { ChevronRight } from "lucide-react";
import { useEffect, useMemo, useState } from "react";

import { ComplianceDocumentGenerator } from "@/components/compliance/compliance-document-generator";
import { useChurchProfile } from "@/components/common/use-church-profile";
import { DENOMINATION_LABELS, requirementsFor, type ComplianceItem, type DenominationKey } from "@/lib/compliance/catalogue";
import { writableGroups } from "@/lib/compliance/generated";
import { useDb } from "@/components/common/db-provider";
import { setComplianceStatus } from "@/lib/compliance/data";
import { messageDialog } from "@/lib/dialogs";

import { FuneralReportForm } from "./funeral-report-form";

type Selection = { kind: "funeral" } | { kind: "item"; item: ComplianceItem } | null;

export const MARK_FAILED =
  "서류는 문서함에 저장했지만 필수서류 점검 상태는 바꾸지 못했습니다. 필수서류 관리에서 직접 완료로 표시해 주세요.";

function Entry({ label, selected, onClick, data }: { label: string; selected: boolean; onClick: () => void; data: string }) {
  return (
    <button
      type="button"
      onClick={onClick}
      aria-current={selected ? "true" : undefined}
      className={`flex w-full items-center justify-between gap-2 rounded-lg px-3 py-2 text-left text-[13px] ${
        selected ? "bg-brand-soft font-semibold text-brand" : "text-text hover:bg-hover"
      }`}
      data-documents-entry={data}
    >
      <span className="min-w-0">{label}</span>
      {selected ? <ChevronRight size={14} aria-hidden /> : null}
    </button>
  );
}

export function GeneratorPage() {
  const db = useDb();
  const { raw: profile, loaded } = useChurchProfile();
  const [selection, setSelection] = useState<Selection>(null);
  const [deepLinkId, setDeepLinkId] = useState<string | null>(null);
  const groups = useMemo(() => writableGroups(requirementsFor(profile)), [profile]);
  const count = groups.reduce((n, g) => n + g.items.length, 0) + 1;

  useEffect(() => {
    setDeepLinkId(new URLSearchParams(window.location.search).get("person_id"));
  }, []);

  if (!loaded) return <section data-documents-page aria-busy="true" />;
  if (!profile) {
    return (
      <section className="break-keep" data-documents-page>
        <div className="rounded-2xl border border-line bg-card p-6 text-[14px] text-text" data-documents-no-profile>
          교회 프로필이 설정되지 않았어요.
          <br />
          <b>필수서류 관리</b>에서 먼저 프로필을 설정해주세요.
          <div className="mt-3">
            <Link href="/dashboard/compliance" className="font-semibold text-brand underline">
              프로필 설정하러 가기
            </Link>
          </div>
        </div>
      </section>
    );
  }

  const denomination = DENOMINATION_LABELS[String(profile.denomination) as DenominationKey] ?? "";
  const complete = async (itemKey: string) => {
    setSelection(null);
    const res = await setComplianceStatus(db, new Date().getFullYear(), itemKey, "complete");
    if (res.error) await messageDialog(MARK_FAILED, { kind: "error" });
  };

  return (
    <section className="flex flex-col gap-3 break-keep" aria-label="서류 작성·발급" data-documents-page>
      <p className="text-[13px] text-text-secondary" data-documents-count>
        작성 가능 <b className="text-text">{count}종</b> · {String(profile.church_name ?? "")} · {denomination}
      </p>
      <div className="flex gap-4">
        <nav className="w-[280px] shrink-0 overflow-y-auto rounded-2xl border border-line bg-card p-2" style={{ maxHeight: "80vh" }} aria-label="작성할 서류">
          <p className="px-3 pt-2 pb-1 text-[11px] font-semibold text-text-tertiary">특수 보고서</p>
          <Entry label="소천보고서 발급" selected={selection?.kind === "funeral"} onClick={() => setSelection({ kind: "funeral" })} data="funeral" />
          {groups.map((g) => (
            <div key={g.label} data-documents-group={g.label}>
              <p className="px-3 pt-3 pb-1 text-[11px] font-semibold text-text-tertiary">
                {g.icon} {g.label}
              </p>
              {g.items.map((item) => (
                <Entry
                  key={item.item_key}
                  label={item.item_name}
                  selected={selection?.kind === "item" && selection.item.item_key === item.item_key}
                  onClick={() => setSelection({ kind: "item", item })}
                  data={item.item_key}
                />
              ))}
            </div>
          ))}
        </nav>
        <div className="min-w-0 flex-1 overflow-hidden rounded-2xl border border-line bg-card" style={{ minHeight: "70vh" }} data-documents-panel>
          {selection?.kind === "funeral" ? (
            <FuneralReportForm deepLinkId={deepLinkId} />
          ) : selection?.kind === "item" ? (
            <ComplianceDocumentGenerator
              key={selection.item.item_key}
              mode="inline"
              item={selection.item}
              churchProfile={profile}
              onClose={() => setSelection(null)}
              onComplete={(key) => void complete(key)}
            />
          ) : (
            <p className="flex h-full min-h-[200px] items-center justify-center text-[13px] text-text-tertiary">
              왼쪽 목록에서 작성할 서류를 선택해주세요
            </p>
          )}
        </div>
      </div>
    </section>
  );
}
