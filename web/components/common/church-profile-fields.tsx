"use client";
// The church profile's fields, for both forms that edit it: the settings
// page's church tab and the compliance page's profile dialog. Each field's
// control, label, placeholder and hint are written here once; a form gives
// its own layout (which fields, in which groups and rows), the few labels it
// words differently, how a field reads and what a change does (each form
// keeps its own rules for a new denomination or organisation type).
// The regional body's name in the labels ("노회", "지방회") follows the
// denomination being edited.
import type { ReactNode } from "react";

import { bodyNamesFor, DENOMINATION_LABELS, organizationLabelsFor } from "@/lib/compliance/catalogue";
import { INDEPENDENCE_TYPES, PASTOR_TITLES, REGION_TYPES, type OptionalProfileField } from "@/lib/compliance/profile-form";

import { Field, OptionSelect, type ControlProps } from "./field";
import { FormCard } from "./form-card";

export type ChurchFieldKey =
  | "church_name"
  | "denomination"
  | "organization_type"
  | "has_elders"
  | "member_count"
  | "presbytery_inspection_month"
  | OptionalProfileField;

/** A group of fields: a card, a titled part of a longer list, or untitled rows. */
export interface ChurchFieldGroup {
  title?: string;
  /** "card": a card of its own; "part" and "subpart": a heading in the running list. */
  as?: "card" | "part" | "subpart";
  /** Each row's fields side by side (one field a row on narrow windows). */
  rows: ChurchFieldKey[][];
}

type Value = string | number | boolean;

type Marks = { [key: `data-${string}`]: string | boolean };

interface Spec {
  label: (body: string) => string;
  control:
    | { kind: "input"; type?: "text" | "tel" | "email" | "date"; placeholder?: (body: string) => string }
    | { kind: "options"; options: readonly string[] }
    | { kind: "denomination" | "organization" | "month" | "count" | "elders" };
  hint?: string;
}

const MONTHS = Array.from({ length: 12 }, (_, i) => i + 1);

const FIELDS: Readonly<Record<ChurchFieldKey, Spec>> = {
  church_name: { label: () => "교회 명칭", control: { kind: "input", placeholder: () => "예: OO교회" } },
  denomination: { label: () => "소속 교단", control: { kind: "denomination" } },
  organization_type: { label: () => "교회 조직 유형", control: { kind: "organization" } },
  has_elders: { label: () => "시무장로 유무", control: { kind: "elders" } },
  member_count: { label: () => "성도 수", control: { kind: "count" } },
  presbytery_inspection_month: { label: (body) => `${body} 정기검사 월`, control: { kind: "month" } },
  presbytery: { label: (body) => `${body}명`, control: { kind: "input", placeholder: (body) => `예: OO${body}` } },
  region_type: { label: () => "지역 구분", control: { kind: "options", options: REGION_TYPES } },
  independence_type: { label: () => "자립 구분", control: { kind: "options", options: INDEPENDENCE_TYPES } },
  founding_date: { label: () => "교회 창립일", control: { kind: "input", type: "date" } },
  church_address: { label: () => "교회 주소", control: { kind: "input", placeholder: () => "예: 서울특별시 OO구 OO로 123" } },
  unique_number: {
    label: () => "고유번호 (기부금영수증 발급용)",
    control: { kind: "input", placeholder: () => "예: 123-82-12345" },
    hint: "관할 세무서에서 교회에 부여한 고유번호(또는 사업자등록번호)입니다. 기부금영수증·연말정산 합산명세에 사용됩니다.",
  },
  church_phone: { label: () => "교회 전화번호", control: { kind: "input", type: "tel", placeholder: () => "02-000-0000" } },
  church_fax: { label: () => "FAX", control: { kind: "input", type: "tel", placeholder: () => "02-000-0000" } },
  church_email: { label: () => "이메일", control: { kind: "input", type: "email", placeholder: () => "church@example.com" } },
  pastor_name: { label: () => "담임목사 성명", control: { kind: "input", placeholder: () => "홍길동" } },
  pastor_phone: { label: () => "연락처 (M.P)", control: { kind: "input", type: "tel", placeholder: () => "010-0000-0000" } },
  pastor_title: { label: () => "담임목사 구분", control: { kind: "options", options: PASTOR_TITLES } },
};

export function ChurchProfileFields({
  groups,
  value,
  onChange,
  labels = {},
  placeholders = {},
  required = [],
  marks = () => ({}),
}: {
  groups: readonly ChurchFieldGroup[];
  /** A field's value: the text of a text or choice field, the month and count as numbers, the elders box as a boolean. */
  value: (key: ChurchFieldKey) => Value;
  onChange: (key: ChurchFieldKey, value: Value) => void;
  /** This form's own wording of a field's label. */
  labels?: Partial<Record<ChurchFieldKey, string>>;
  placeholders?: Partial<Record<ChurchFieldKey, string>>;
  /** Fields marked as required. */
  required?: readonly ChurchFieldKey[];
  /** Data attributes of a field's control. */
  marks?: (key: ChurchFieldKey) => Marks;
}) {
  const denomination = String(value("denomination"));
  const body = bodyNamesFor(denomination).presbytery;
  const orgLabels = organizationLabelsFor(denomination);
  const organized = value("organization_type") === "organized";

  const labelOf = (key: ChurchFieldKey) => labels[key] ?? FIELDS[key].label(body);

  const control = (key: ChurchFieldKey, spec: Spec, p: ControlProps): ReactNode => {
    const c = spec.control;
    const shown = String(value(key));
    const mark = marks(key);
    switch (c.kind) {
      case "input":
        return (
          <input
            {...p}
            type={c.type ?? "text"}
            value={shown}
            placeholder={placeholders[key] ?? c.placeholder?.(body)}
            aria-label={key === "church_name" ? labelOf(key) : undefined}
            onChange={(e) => onChange(key, e.target.value)}
            {...mark}
          />
        );
      case "options":
        return <OptionSelect {...p} options={c.options} value={shown} onChange={(e) => onChange(key, e.target.value)} {...mark} />;
      case "denomination":
        return (
          <select {...p} value={shown} onChange={(e) => onChange(key, e.target.value)} {...mark}>
            {Object.entries(DENOMINATION_LABELS).map(([k, label]) => (
              <option key={k} value={k}>
                {label}
              </option>
            ))}
          </select>
        );
      case "organization":
        return (
          <select {...p} value={shown} onChange={(e) => onChange(key, e.target.value)} {...mark}>
            <option value="organized">{orgLabels.organized}</option>
            <option value="unorganized">{orgLabels.unorganized}</option>
          </select>
        );
      case "month":
        return (
          <select {...p} value={shown} onChange={(e) => onChange(key, Number(e.target.value))} {...mark}>
            {MONTHS.map((m) => (
              <option key={m} value={m}>
                {m}월
              </option>
            ))}
          </select>
        );
      case "count":
        return <input {...p} type="number" min={0} value={shown} onChange={(e) => onChange(key, Math.max(0, Number(e.target.value) || 0))} {...mark} />;
      default:
        return null;
    }
  };

  /** One field; in a row of several, the elders box keeps its cell while hidden. */
  const field = (key: ChurchFieldKey, inRow: boolean): ReactNode => {
    const spec = FIELDS[key];
    if (spec.control.kind === "elders") {
      if (!organized) return inRow ? <span key={key} aria-hidden /> : null;
      return (
        <label key={key} className={`flex items-center gap-2 text-[13px] text-text ${inRow ? "self-end pb-2" : ""}`}>
          <input type="checkbox" checked={value(key) === true} onChange={(e) => onChange(key, e.target.checked)} {...marks(key)} />
          {labelOf(key)}
        </label>
      );
    }
    return (
      <Field key={key} label={labelOf(key)} hint={spec.hint} required={required.includes(key)}>
        {(p) => control(key, spec, p)}
      </Field>
    );
  };

  const rows = (group: ChurchFieldGroup) =>
    group.rows.map((row) =>
      row.length === 1 ? (
        field(row[0], false)
      ) : (
        <div key={row.join()} className={`grid grid-cols-1 gap-3 ${row.length === 3 ? "sm:grid-cols-3" : "sm:grid-cols-2"}`}>
          {row.map((key) => field(key, true))}
        </div>
      ),
    );

  return (
    <>
      {groups.map((group, i) => {
        const title = group.title ?? "";
        if (group.as === "card") {
          return (
            <FormCard key={title || i} title={title}>
              {rows(group)}
            </FormCard>
          );
        }
        return (
          <ChurchFieldPart key={title || i} title={group.title} as={group.as}>
            {rows(group)}
          </ChurchFieldPart>
        );
      })}
    </>
  );
}

function ChurchFieldPart({ title, as, children }: { title?: string; as?: "part" | "subpart"; children: ReactNode }) {
  return (
    <>
      {title === undefined ? null : as === "subpart" ? (
        <h4 className="mt-2 text-[12px] font-bold text-text-secondary">{title}</h4>
      ) : (
        <h3 className="mt-2 text-[13px] font-bold text-text">{title}</h3>
      )}
      {children}
    </>
  );
}
