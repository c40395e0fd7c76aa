"use client";
// The church-profile editor hosted by the compliance page: denomination and
// organisation type decide the checklist, the other fields feed generated
// documents. The rules (defaults, elders, what is saved) are in
// lib/compliance/profile-form.ts.
import { useState } from "react";

import { Button } from "@/components/common/button";
import { Field, OptionSelect } from "@/components/common/field";
import { Modal } from "@/components/common/modal";
import type { ChurchProfile } from "@/lib/church-profile";
import { bodyNamesFor, DENOMINATION_LABELS, organizationLabelsFor } from "@/lib/compliance/catalogue";
import {
  buildProfile,
  canSaveProfile,
  INDEPENDENCE_TYPES,
  initialProfileForm,
  PASTOR_TITLES,
  REGION_TYPES,
  withDenomination,
  withOrganizationType,
  type OptionalProfileField,
  type ProfileForm,
} from "@/lib/compliance/profile-form";

const MONTHS = Array.from({ length: 12 }, (_, i) => i + 1);

export function ChurchProfileDialog({
  profile,
  onClose,
  onSave,
}: {
  profile: ChurchProfile | null;
  onClose: () => void;
  onSave: (profile: ChurchProfile) => Promise<void>;
}) {
  const [form, setForm] = useState<ProfileForm>(() => initialProfileForm(profile));
  const [saving, setSaving] = useState(false);
  const body = bodyNamesFor(form.denomination).presbytery;
  const orgLabels = organizationLabelsFor(form.denomination);
  const set = <K extends keyof ProfileForm>(key: K, value: ProfileForm[K]) => setForm((f) => ({ ...f, [key]: value }));

  const save = async () => {
    setSaving(true);
    try {
      await onSave(buildProfile(form, profile));
    } finally {
      setSaving(false);
    }
  };

  const text = (field: OptionalProfileField, label: string, placeholder?: string, type = "text", hint?: string) => (
    <Field label={label} hint={hint}>
      {(p) => (
        <input {...p} type={type} value={form[field]} placeholder={placeholder} onChange={(e) => set(field, e.target.value)} />
      )}
    </Field>
  );
  const choice = (field: OptionalProfileField, label: string, options: readonly string[]) => (
    <Field label={label}>
      {(p) => <OptionSelect {...p} options={options} value={form[field]} onChange={(e) => set(field, e.target.value)} />}
    </Field>
  );

  return (
    <Modal
      title="교회 프로필 설정"
      onClose={onClose}
      width="max-w-[560px]"
      data-church-profile-dialog
      footer={
        <>
          <Button onClick={onClose}>취소</Button>
          <Button variant="primary" onClick={save} disabled={!canSaveProfile(form) || saving} data-profile-save>
            저장
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3 break-keep">
        <p className="text-[12px] text-text-secondary">교단과 교회 유형을 설정하면 필수 구비 서류가 자동으로 산출됩니다.</p>
        <Field label="교회 명칭">
          {(p) => (
            <input {...p} value={form.church_name} placeholder="예: OO교회" onChange={(e) => set("church_name", e.target.value)} data-profile-name />
          )}
        </Field>
        <Field label="소속 교단">
          {(p) => (
            <select {...p} value={form.denomination} onChange={(e) => setForm((f) => withDenomination(f, e.target.value, profile !== null))} data-profile-denomination>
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
            <select {...p} value={form.organization_type} onChange={(e) => setForm((f) => withOrganizationType(f, e.target.value))} data-profile-organization>
              <option value="organized">{orgLabels.organized}</option>
              <option value="unorganized">{orgLabels.unorganized}</option>
            </select>
          )}
        </Field>
        {form.organization_type === "organized" ? (
          <label className="flex items-center gap-2 text-[13px] text-text">
            <input type="checkbox" checked={form.has_elders} onChange={(e) => set("has_elders", e.target.checked)} />
            시무장로 유무
          </label>
        ) : null}
        <Field label="성도 수">
          {(p) => (
            <input {...p} type="number" min={0} value={form.member_count} onChange={(e) => set("member_count", Math.max(0, Number(e.target.value) || 0))} />
          )}
        </Field>
        <Field label={`${body} 정기검사 월`}>
          {(p) => (
            <select {...p} value={form.presbytery_inspection_month} onChange={(e) => set("presbytery_inspection_month", Number(e.target.value))}>
              {MONTHS.map((m) => (
                <option key={m} value={m}>
                  {m}월
                </option>
              ))}
            </select>
          )}
        </Field>
        <h3 className="mt-2 text-[13px] font-bold text-text">교세보고서 추가 정보</h3>
        {text("presbytery", `${body}명`, `예: OO${body}`)}
        {choice("region_type", "지역구분", REGION_TYPES)}
        {choice("independence_type", "자립구분", INDEPENDENCE_TYPES)}
        {text("founding_date", "교회 창립일", undefined, "date")}
        {text("church_address", "교회 주소", "예: 서울특별시 강남구 ...")}
        {text(
          "unique_number",
          "고유번호 (기부금영수증 발급용)",
          "예: 123-82-12345",
          "text",
          "관할 세무서에서 교회에 부여한 고유번호(또는 사업자등록번호)입니다. 기부금영수증·연말정산 합산명세에 사용됩니다.",
        )}
        {text("church_phone", "교회 전화번호", "02-000-0000", "tel")}
        {text("church_fax", "FAX", "02-000-0000", "tel")}
        {text("church_email", "이메일", "church@example.com", "email")}
        <h4 className="mt-2 text-[12px] font-bold text-text-secondary">담임목사 정보</h4>
        {text("pastor_name", "담임목사 성명", "홍길동")}
        {text("pastor_phone", "담임목사 연락처", "010-0000-0000", "tel")}
        {choice("pastor_title", "담임목사 구분", PASTOR_TITLES)}
      </div>
    </Modal>
  );
}
