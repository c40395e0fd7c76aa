"use client";
// The church-profile editor hosted by the compliance page: denomination and
// organisation type decide the checklist, the other fields feed generated
// documents. The fields are the profile's field piece, as on the settings
// page; the rules (defaults, elders, what is saved) are in
// lib/compliance/profile-form.ts.
import { useState } from "react";

import { Button } from "@/components/common/button";
import { ChurchProfileFields, type ChurchFieldGroup, type ChurchFieldKey } from "@/components/common/church-profile-fields";
import { Modal } from "@/components/common/modal";
import type { ChurchProfile } from "@/lib/church-profile";
import {
  buildProfile,
  canSaveProfile,
  initialProfileForm,
  withDenomination,
  withOrganizationType,
  type ProfileForm,
} from "@/lib/compliance/profile-form";

/** The dialog's fields, one a row, in its three parts. */
const GROUPS: readonly ChurchFieldGroup[] = [
  { rows: [["church_name"], ["denomination"], ["organization_type"], ["has_elders"], ["member_count"], ["presbytery_inspection_month"]] },
  {
    title: "교세보고서 추가 정보",
    as: "part",
    rows: [["presbytery"], ["region_type"], ["independence_type"], ["founding_date"], ["church_address"], ["unique_number"], ["church_phone"], ["church_fax"], ["church_email"]],
  },
  { title: "담임목사 정보", as: "subpart", rows: [["pastor_name"], ["pastor_phone"], ["pastor_title"]] },
];

/** The dialog's own wording. */
const LABELS = { region_type: "지역구분", independence_type: "자립구분", pastor_phone: "담임목사 연락처" } as const;
const PLACEHOLDERS = { church_address: "예: 서울특별시 강남구 ..." } as const;
const MARKS: Partial<Record<ChurchFieldKey, { [key: `data-${string}`]: boolean }>> = {
  church_name: { "data-profile-name": true },
  denomination: { "data-profile-denomination": true },
  organization_type: { "data-profile-organization": true },
};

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
  const change = (key: ChurchFieldKey, value: string | number | boolean) =>
    setForm((f) =>
      key === "denomination"
        ? withDenomination(f, String(value), profile !== null)
        : key === "organization_type"
          ? withOrganizationType(f, String(value))
          : { ...f, [key]: value },
    );

  const save = async () => {
    setSaving(true);
    try {
      await onSave(buildProfile(form, profile));
    } finally {
      setSaving(false);
    }
  };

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
        <ChurchProfileFields
          groups={GROUPS}
          value={(key) => form[key]}
          onChange={change}
          labels={LABELS}
          placeholders={PLACEHOLDERS}
          marks={(key) => MARKS[key] ?? {}}
        />
      </div>
    </Modal>
  );
}
