"use client";
// The church tab: the church profile as a page form in three cards, with the
// choices and labels of the church catalogue (the same lists as the
// compliance page's profile dialog). Rules are in lib/settings/church-form.ts.
import { Check, Loader2 } from "lucide-react";
import Link from "next/link";
import type { ReactNode } from "react";

import { Button } from "@/components/common/button";
import { Field, OptionSelect } from "@/components/common/field";
import { bodyNamesFor, DENOMINATION_LABELS, organizationLabelsFor } from "@/lib/compliance/catalogue";
import { INDEPENDENCE_TYPES, PASTOR_TITLES, REGION_TYPES } from "@/lib/compliance/profile-form";
import { churchFormText } from "@/lib/settings/church-form";
import { useChurchSettings } from "@/components/settings/use-church-settings";

const MONTHS = Array.from({ length: 12 }, (_, i) => i + 1);

function Card({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section aria-label={title} className="flex flex-col gap-3 rounded-xl border border-line bg-card p-5">
      <h2 className="text-[15px] font-bold text-text">{title}</h2>
      {children}
    </section>
  );
}

function Row({ children, three = false }: { children: ReactNode; three?: boolean }) {
  return <div className={`grid grid-cols-1 gap-3 ${three ? "sm:grid-cols-3" : "sm:grid-cols-2"}`}>{children}</div>;
}

export function ChurchSettings() {
  const c = useChurchSettings();
  const { form } = c;
  const denomination = churchFormText(form, "denomination");
  const body = bodyNamesFor(denomination).presbytery;
  const orgLabels = organizationLabelsFor(denomination);

  const text = (key: string, label: string, placeholder?: string, type = "text", hint?: ReactNode) => (
    <Field label={label} hint={hint}>
      {(p) => <input {...p} type={type} value={churchFormText(form, key)} placeholder={placeholder} onChange={(e) => c.set(key, e.target.value)} data-church-field={key} />}
    </Field>
  );
  const choice = (key: string, label: string, options: readonly string[]) => (
    <Field label={label}>
      {(p) => <OptionSelect {...p} options={options} value={churchFormText(form, key)} onChange={(e) => c.set(key, e.target.value)} data-church-field={key} />}
    </Field>
  );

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

      <Card title="교회 기본 정보">
        <Field label="교회 명칭" required>
          {(p) => (
            <input {...p} value={churchFormText(form, "church_name")} placeholder="예: OO교회" aria-label="교회 명칭" onChange={(e) => c.set("church_name", e.target.value)} data-church-field="church_name" />
          )}
        </Field>
        <Row>
          <Field label="소속 교단">
            {(p) => (
              <select {...p} value={denomination} onChange={(e) => c.setDenomination(e.target.value)} data-church-field="denomination">
                {Object.entries(DENOMINATION_LABELS).map(([key, label]) => (
                  <option key={key} value={key}>
                    {label}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <Field label="교회 조직 유형">
            {(p) => (
              <select {...p} value={churchFormText(form, "organization_type")} onChange={(e) => c.set("organization_type", e.target.value)} data-church-field="organization_type">
                <option value="organized">{orgLabels.organized}</option>
                <option value="unorganized">{orgLabels.unorganized}</option>
              </select>
            )}
          </Field>
        </Row>
        <Row three>
          {text("presbytery", `${body}명`, `예: OO${body}`)}
          {choice("region_type", "지역 구분", REGION_TYPES)}
          {choice("independence_type", "자립 구분", INDEPENDENCE_TYPES)}
        </Row>
        <Row>
          {form.organization_type === "organized" ? (
            <label className="flex items-center gap-2 self-end pb-2 text-[13px] text-text">
              <input type="checkbox" checked={form.has_elders !== false} onChange={(e) => c.set("has_elders", e.target.checked)} data-church-field="has_elders" />
              시무장로 유무
            </label>
          ) : (
            <span aria-hidden />
          )}
          <Field label={`${body} 정기검사 월`}>
            {(p) => (
              <select {...p} value={churchFormText(form, "presbytery_inspection_month")} onChange={(e) => c.set("presbytery_inspection_month", Number(e.target.value))} data-church-field="presbytery_inspection_month">
                {MONTHS.map((m) => (
                  <option key={m} value={m}>
                    {m}월
                  </option>
                ))}
              </select>
            )}
          </Field>
        </Row>
      </Card>

      <Card title="교회 연락처 및 주소">
        {text("church_address", "교회 주소", "예: 서울특별시 OO구 OO로 123")}
        {text(
          "unique_number",
          "고유번호 (기부금영수증 발급용)",
          "예: 123-82-12345",
          "text",
          "관할 세무서에서 교회에 부여한 고유번호(또는 사업자등록번호)입니다. 기부금영수증·연말정산 합산명세에 사용됩니다.",
        )}
        <Row>
          {text("church_phone", "교회 전화번호", "02-000-0000", "tel")}
          {text("church_fax", "FAX", "02-000-0000", "tel")}
        </Row>
        <Row>
          {text("church_email", "이메일", "church@example.com", "email")}
          {text("founding_date", "교회 창립일", undefined, "date")}
        </Row>
      </Card>

      <Card title="담임목사 정보">
        <Row>
          {text("pastor_name", "담임목사 성명", "홍길동")}
          {text("pastor_phone", "연락처 (M.P)", "010-0000-0000", "tel")}
        </Row>
        {choice("pastor_title", "담임목사 구분", PASTOR_TITLES)}
      </Card>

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
