"use client";
// The church tab: the church profile as a page form in three cards, drawn by
// the profile's field piece (the same fields as the compliance page's
// profile dialog). Rules are in lib/settings/church-form.ts.
import { Check, Loader2 } from "lucide-react";
import Link from "next/link";

import { Button } from "@/components/common/button";
import { ChurchProfileFields, type ChurchFieldGroup } from "@/components/common/church-profile-fields";
import { churchFormText } from "@/lib/settings/church-form";
import { useChurchSettings } from "@/components/settings/use-church-settings";

/** The church tab's three cards. */
const GROUPS: readonly ChurchFieldGroup[] = [
  {
    title: "교회 기본 정보",
    as: "card",
    rows: [
      ["church_name"],
      ["denomination", "organization_type"],
      ["presbytery", "region_type", "independence_type"],
      ["has_elders", "presbytery_inspection_month"],
    ],
  },
  {
    title: "교회 연락처 및 주소",
    as: "card",
    rows: [["church_address"], ["unique_number"], ["church_phone", "church_fax"], ["church_email", "founding_date"]],
  },
  { title: "담임목사 정보", as: "card", rows: [["pastor_name", "pastor_phone"], ["pastor_title"]] },
];

export function ChurchSettings() {
  const c = useChurchSettings();
  const { form } = c;
  return (
    <div className="flex flex-col gap-4 break-keep" data-church-settings>
      <section aria-label="처음 설정하시나요?" className="flex flex-col gap-1.5 rounded-xl border border-brand bg-brand-soft p-4 text-[13px] text-text">
        <h2 className="font-bold">처음 설정하시나요?</h2>
        <p>교회 명칭은 필수입니다. 나머지 입력은 필요한 때 보완할 수 있지만, 기본 선택된 교단·조직 유형·검사 월은 실제 교회 정보인지 확인해 주세요.</p>
        <p className="text-[12px] text-text-secondary">
          교단과 조직 유형은 필수서류 안내에, 담임목사 이름은 인사말과 문서에 사용됩니다. 주소·연락처와 고유번호는 관련 문서 발급 전에 확인하세요. 입력 후 아래 저장 버튼을 눌러 주세요.
        </p>
        <Link href="/dashboard/setup?tab=guide" className="font-semibold text-brand">
          시작 가이드 보기
        </Link>
      </section>

      <ChurchProfileFields
        groups={GROUPS}
        value={(key) => (key === "has_elders" ? form.has_elders !== false : churchFormText(form, key))}
        onChange={(key, value) => (key === "denomination" ? c.setDenomination(String(value)) : c.set(key, value))}
        required={["church_name"]}
        marks={(key) => ({ "data-church-field": key })}
      />

      <div className="flex flex-wrap items-center justify-between gap-3">
        <p className="rounded-lg bg-fill px-4 py-3 text-[12px] text-text-secondary">
          <strong className="mr-1 text-text">100% 로컬 저장</strong>
          모든 설정은 로컬 저장소에만 보관되며 외부로 전송되지 않습니다.
        </p>
        <Button variant="primary" onClick={() => void c.save()} disabled={c.saving || !c.canSave} data-church-save>
          {c.saving ? (
            <>
              <Loader2 size={14} className="animate-spin" aria-hidden />
              저장 중...
            </>
          ) : c.saved ? (
            <>
              <Check size={14} aria-hidden />
              저장 완료!
            </>
          ) : (
            "설정 저장"
          )}
        </Button>
      </div>
    </div>
  );
}
