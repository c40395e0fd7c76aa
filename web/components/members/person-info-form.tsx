"use client";
// The info tab: every field editable in edit and create mode; in view mode
// each main field is edited on its own by a click (one save per change).
import { useRef, useState } from "react";

import { compactControlClass } from "@/components/common/field";
import type { MemberRow } from "@/lib/data/rows";
import { CHURCH_TITLES, displayTitle, roleForTitle } from "@/lib/members";
import { DigitDateField } from "./digit-date-field";
import type { EditorForm } from "./member-form";

type Mode = "view" | "edit" | "create";
type Key = keyof MemberRow;

interface FieldDef {
  key: Key;
  label: string;
  kind: "text" | "role" | "gender" | "date" | "notes";
  placeholder?: string;
  required?: boolean;
}

const GENDER_LABEL: Record<string, string> = { M: "남성", F: "여성" };

function valueOf(form: EditorForm, f: FieldDef): string {
  if (f.kind === "role") return displayTitle(form);
  return String(form[f.key] ?? "");
}

function shown(form: EditorForm, f: FieldDef): string {
  const v = valueOf(form, f);
  if (f.kind === "gender") return GENDER_LABEL[v] ?? "-";
  if (f.kind === "date" && f.key === "birth_date" && v && Number(form.birth_date_is_lunar ?? 0)) return `음력 ${v}`;
  return v || "-";
}

/** The form after one field changes (a title sets role and church_title together). */
export function withField(form: EditorForm, f: { key: Key; kind: FieldDef["kind"] }, value: string): EditorForm {
  if (f.kind === "role") return { ...form, ...roleForTitle(value) };
  return { ...form, [f.key]: value };
}

function Editor({ f, value, onChange, autoFocus, onEnter, onEscape, onBlur }: {
  f: FieldDef;
  value: string;
  onChange: (v: string) => void;
  autoFocus?: boolean;
  onEnter?: () => void;
  onEscape?: () => void;
  onBlur?: () => void;
}) {
  const keys = (e: React.KeyboardEvent) => {
    if (e.key === "Enter" && f.kind !== "notes") onEnter?.();
    if (e.key === "Escape") onEscape?.();
  };
  const common = { autoFocus, onKeyDown: keys, onBlur, "aria-label": f.label, "data-field": f.key } as const;
  if (f.kind === "role" || f.kind === "gender") {
    const options = f.kind === "role" ? CHURCH_TITLES.map((t) => [t, t]) : [["M", "남성"], ["F", "여성"]];
    return (
      <select className={compactControlClass} value={f.kind === "gender" && value === "기타" ? "" : value} onChange={(e) => onChange(e.target.value)} {...common}>
        <option value="">선택</option>
        {options.map(([v, l]) => (
          <option key={v} value={v}>
            {l}
          </option>
        ))}
      </select>
    );
  }
  if (f.kind === "date") {
    return <DigitDateField value={value} onChange={onChange} autoFocus={autoFocus} onEnter={onEnter} onEscape={onEscape} onBlurOutside={onBlur} aria-label={f.label} />;
  }
  if (f.kind === "notes") return <textarea rows={3} className={compactControlClass} placeholder={f.placeholder} value={value} onChange={(e) => onChange(e.target.value)} {...common} />;
  return <input className={compactControlClass} placeholder={f.placeholder} value={value} onChange={(e) => onChange(e.target.value)} {...common} />;
}

const BASIC: FieldDef[] = [
  { key: "name", label: "이름", kind: "text", required: true },
  { key: "role", label: "직분", kind: "role" },
  { key: "gender", label: "성별", kind: "gender" },
  { key: "birth_date", label: "생년월일", kind: "date" },
];
const CONTACT: FieldDef[] = [
  { key: "phone", label: "연락처", kind: "text", placeholder: "010-0000-0000" },
  { key: "address", label: "주소", kind: "text", placeholder: "거주지 주소" },
];
const WORK: FieldDef[] = [
  { key: "department", label: "소속 부서", kind: "text", placeholder: "예: 청년1부" },
  { key: "small_group", label: "소그룹(구역/목장)", kind: "text", placeholder: "예: 1교구 3목장" },
  { key: "occupation", label: "직업/근무처", kind: "text", placeholder: "직업 또는 근무처" },
];
const EXTRA: FieldDef[] = [
  { key: "church_title", label: "신급/직분 원본", kind: "text", placeholder: "예: 은퇴권사" },
  { key: "baptism_date", label: "세례일자", kind: "date" },
  { key: "ordination_date", label: "임직일자", kind: "date" },
  { key: "home_phone", label: "자택 전화", kind: "text", placeholder: "02-000-0000" },
  { key: "vehicle_info", label: "차량", kind: "text", placeholder: "차량 정보" },
  { key: "faith_head_name", label: "신앙세대주", kind: "text", placeholder: "세대주 이름" },
  { key: "faith_head_relation", label: "세대주와 관계", kind: "text", placeholder: "본인, 배우자, 자녀 등" },
  { key: "status", label: "상태", kind: "text", placeholder: "활동, 별세, 구역제외 등" },
];
const NOTES: FieldDef = { key: "notes", label: "비고", kind: "notes", placeholder: "기타 참고사항" };

export function PersonInfoForm({
  mode,
  form,
  setForm,
  commitInline,
  lifeEvents,
  onOpenTree,
}: {
  mode: Mode;
  form: EditorForm;
  setForm: (f: EditorForm) => void;
  /** View mode: one field changed; the editor saves it. */
  commitInline: (f: { key: Key; kind: FieldDef["kind"] }, value: string) => void;
  lifeEvents: React.ReactNode;
  onOpenTree: () => void;
}) {
  const [extraOpen, setExtraOpen] = useState(false);
  const [inline, setInlineState] = useState<{ key: Key; value: string } | null>(null);
  // Enter and the following blur must commit once: the ref is cleared synchronously.
  const inlineRef = useRef(inline);
  const setInline = (v: { key: Key; value: string } | null) => {
    inlineRef.current = v;
    setInlineState(v);
  };
  const view = mode === "view";

  const field = (f: FieldDef, inlineAllowed = true) => {
    let body: React.ReactNode;
    if (!view) {
      body = <Editor f={f} value={valueOf(form, f)} onChange={(v) => setForm(withField(form, f, v))} />;
    } else if (inline && inline.key === f.key) {
      const commit = () => {
        const open = inlineRef.current;
        if (!open || open.key !== f.key) return;
        const v = open.value;
        setInline(null);
        commitInline(f, v);
      };
      body = (
        <Editor
          f={f}
          autoFocus
          value={inline.value}
          onChange={(v) => setInline({ key: f.key, value: v })}
          onEnter={commit}
          onEscape={() => setInline(null)}
          onBlur={commit}
        />
      );
    } else if (inlineAllowed) {
      body = (
        <button
          type="button"
          title="클릭하여 수정"
          className="w-full rounded px-1 py-1 text-left text-[13px] hover:bg-hover"
          onClick={() => setInline({ key: f.key, value: valueOf(form, f) })}
          data-inline={f.key}
        >
          {shown(form, f)}
        </button>
      );
    } else {
      body = <input className={compactControlClass} disabled value={shown(form, f)} readOnly />;
    }
    return (
      <label key={f.key} className={`flex flex-col gap-1 text-[12px] font-semibold text-text-secondary ${f.kind === "notes" ? "md:col-span-2" : ""}`}>
        <span>
          {f.label}
          {f.required ? <span className="text-danger"> *</span> : null}
        </span>
        {f.key === "birth_date" && !view ? (
          <div className="flex gap-2">
            <div className="flex overflow-hidden rounded-lg border border-line text-[12px]">
              {["양력", "음력"].map((l, i) => (
                <button
                  key={l}
                  type="button"
                  className={`px-2 ${Number(form.birth_date_is_lunar ?? 0) === i ? "bg-brand text-on-brand" : ""}`}
                  onClick={() => setForm({ ...form, birth_date_is_lunar: i })}
                >
                  {l}
                </button>
              ))}
            </div>
            <div className="flex-1">{body}</div>
          </div>
        ) : (
          body
        )}
      </label>
    );
  };
  const group = (title: string, defs: FieldDef[], inlineAllowed = true) => (
    <section className="flex flex-col gap-2">
      <h3 className="text-[14px] font-bold text-text">{title}</h3>
      <div className="grid gap-3 md:grid-cols-2">{defs.map((f) => field(f, inlineAllowed))}</div>
    </section>
  );

  return (
    <div className="flex flex-col gap-5" data-person-info>
      {mode !== "create" ? (
        <p className="text-[13px] text-text-secondary">
          {form.role ?? ""} • {form.department || "소속 없음"}
        </p>
      ) : null}
      {group("기본 정보", BASIC)}
      {group("연락처", CONTACT)}
      {group("소속 · 직업", WORK)}
      <button type="button" className="self-start text-[13px] font-semibold text-brand" onClick={() => setExtraOpen(!extraOpen)}>
        {"추가 정보 "}
        {extraOpen ? "접기" : "펼치기"}
      </button>
      {extraOpen ? group("추가 정보", EXTRA, false) : null}
      <section className="flex flex-col gap-2 md:hidden">
        <h3 className="text-[14px] font-bold">가족 및 관계</h3>
        {mode === "create" ? (
          <p className="text-[13px]">교인 등록을 완료한 후 가계도를 사용할 수 있습니다.</p>
        ) : (
          <button type="button" className="self-start text-[13px] underline" onClick={onOpenTree}>
            {" 가계도 보기"}
          </button>
        )}
      </section>
      {mode !== "create" ? lifeEvents : null}
      <div className="grid">{field(NOTES)}</div>
    </div>
  );
}
