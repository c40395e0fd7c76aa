"use client";
// The editor's form column: the tabs "기본 설정", "예배 순서", "봉사자" and
// "소식·헌금". Every field writes its part of the working copy on each
// keystroke through the setters of lib/bulletin.
import Link from "next/link";
import { ArrowDown, ArrowUp, GripVertical, Loader2, Plus, Trash2 } from "lucide-react";
import type { ReactNode } from "react";

import {
  addMainRow,
  columnShortLabel,
  moveMainRow,
  removeMainRow,
  setOfferingPart,
  setOtherService,
  setOtherServiceRow,
  setPart,
  setPassage,
  setRowPerson,
  setRowTitle,
  setSermonTitle,
  setVolunteerCol,
  setVolunteerPerson,
  setVolunteerType,
  toggleShared,
  updateMainRow,
  type BulletinWorkingCopy,
  type CopyUpdate,
} from "@/lib/bulletin";

export type EditorTab = "basic" | "worship" | "volunteer" | "news";

export const EDITOR_TABS: readonly { key: EditorTab; label: string }[] = [
  { key: "basic", label: "기본 설정" },
  { key: "worship", label: "예배 순서" },
  { key: "volunteer", label: "봉사자" },
  { key: "news", label: "소식·헌금" },
];

const INPUT =
  "w-full rounded-md border border-line bg-card px-2.5 py-1.5 text-sm text-text outline-none focus:border-brand disabled:opacity-60";

function Labeled({ label, children, wide = false }: { label: string; children: ReactNode; wide?: boolean }) {
  return (
    <label className={`flex flex-col gap-1 text-xs font-medium text-text-secondary ${wide ? "col-span-2" : ""}`}>
      {label}
      {children}
    </label>
  );
}

export interface EditorFormProps {
  copy: BulletinWorkingCopy;
  update(change: CopyUpdate): void;
  tab: EditorTab;
  churchName: string | null;
  selectedRow: number | null;
  onSelectRow(index: number): void;
  donorBusy: boolean;
  onBuildDonors(): void;
}

function BasicTab({ copy, update, churchName }: EditorFormProps) {
  const text = (key: "date" | "volumeNumber" | "preacher" | "churchMotto") => (e: { target: { value: string } }) =>
    update(setPart(key, e.target.value));
  return (
    <div className="grid grid-cols-2 gap-3">
      <Labeled label="교회 이름">
        {churchName !== null ? (
          <input className={INPUT} value={churchName} readOnly aria-readonly="true" />
        ) : (
          <span className="text-xs text-text-tertiary">
            교회설정에서 교회명을 먼저 입력하세요{" "}
            <Link className="text-brand underline" href="/dashboard/setup">
              교회설정
            </Link>
          </span>
        )}
      </Labeled>
      <Labeled label="예배 일자">
        <input className={INPUT} name="bulletin-date" value={copy.date} onChange={text("date")} />
      </Labeled>
      <Labeled label="주보 호수">
        <input className={INPUT} value={copy.volumeNumber} onChange={text("volumeNumber")} />
      </Labeled>
      <Labeled label="설교자">
        <input className={INPUT} name="bulletin-preacher" value={copy.preacher} onChange={text("preacher")} />
      </Labeled>
      <Labeled label="교회 표어" wide>
        <input className={INPUT} value={copy.churchMotto} onChange={text("churchMotto")} />
      </Labeled>
      <Labeled label="설교 제목" wide>
        <input className={INPUT} name="bulletin-sermon-title" value={copy.sermonTitle} onChange={(e) => update(setSermonTitle(e.target.value))} />
      </Labeled>
      <Labeled label="성경 구절" wide>
        <input className={INPUT} name="bulletin-passage" value={copy.passage} onChange={(e) => update(setPassage(e.target.value))} />
      </Labeled>
    </div>
  );
}

const ICON_BUTTON =
  "inline-flex h-7 w-7 items-center justify-center rounded-md text-text-tertiary hover:bg-hover disabled:opacity-30";

function WorshipTab({ copy, update, selectedRow, onSelectRow }: EditorFormProps) {
  const rows = copy.mainWorshipRows;
  return (
    <div className="flex flex-col gap-3">
      <div className="flex items-center justify-between">
        <h3 className="text-sm font-bold">주일 예배 순서</h3>
        <button type="button" className="inline-flex items-center gap-1 rounded-md border border-line px-2 py-1 text-xs" onClick={() => update(addMainRow())}>
          <Plus size={14} /> 순서 추가
        </button>
      </div>
      {rows.map((row, i) => {
        const shared = row.isShared === true;
        return (
          <div
            key={`${row.id}-${i}`}
            data-row-card={i}
            onClick={() => onSelectRow(i)}
            className={`rounded-lg border p-2.5 ${selectedRow === i ? "border-brand bg-brand-soft" : "border-line"}`}
          >
            <div className="flex items-center gap-1.5">
              <GripVertical size={14} className="shrink-0 text-text-tertiary" aria-hidden />
              <span className="w-5 shrink-0 text-xs font-bold text-text-tertiary">{String(i + 1).padStart(2, "0")}</span>
              <input className={`${INPUT} w-24 shrink-0`} placeholder="구분" value={row.type} onChange={(e) => update(updateMainRow(i, { type: e.target.value }))} />
              <input className={INPUT} placeholder="순서명" value={row.title} onChange={(e) => update(setRowTitle(i, e.target.value))} />
            </div>
            <div className="mt-1.5 flex items-center gap-1" onClick={(e) => e.stopPropagation()}>
              <button
                type="button"
                aria-pressed={shared}
                onClick={() => update(toggleShared(i))}
                className={`rounded-full border px-2 py-0.5 text-xs ${shared ? "border-brand bg-brand text-on-brand" : "border-line"}`}
              >
                통합
              </button>
              <span className="flex-1" />
              <button type="button" className={ICON_BUTTON} aria-label="위로" disabled={i === 0} onClick={() => update(moveMainRow(i, -1))}>
                <ArrowUp size={14} />
              </button>
              <button type="button" className={ICON_BUTTON} aria-label="아래로" disabled={i === rows.length - 1} onClick={() => update(moveMainRow(i, 1))}>
                <ArrowDown size={14} />
              </button>
              <button type="button" className={ICON_BUTTON} aria-label="삭제" onClick={() => update(removeMainRow(row.id))}>
                <Trash2 size={14} />
              </button>
            </div>
            {shared ? (
              <label className="mt-1.5 flex flex-col gap-1 text-[11px] text-text-tertiary">
                전 부 공통 담당
                <input className={INPUT} placeholder="다같이, 인도자 등" value={row.persons?.[0] ?? ""} onChange={(e) => update(setRowPerson(i, 0, e.target.value))} />
              </label>
            ) : (
              <div className="mt-1.5 grid gap-1.5" style={{ gridTemplateColumns: `repeat(${Math.max(1, copy.mainWorshipCols.length)}, minmax(0, 1fr))` }}>
                {copy.mainWorshipCols.map((col, slot) => (
                  <label key={slot} className="flex flex-col gap-1 text-[11px] text-text-tertiary">
                    {columnShortLabel(col.name)}
                    <input className={INPUT} placeholder="담당자" value={row.persons?.[slot] ?? ""} onChange={(e) => update(setRowPerson(i, slot, e.target.value))} />
                  </label>
                ))}
              </div>
            )}
          </div>
        );
      })}
      <h3 className="mt-3 text-sm font-bold">기타 예배</h3>
      {copy.otherServices.map((s, i) => (
        <div key={`${s.id}-${i}`} className="flex flex-col gap-1.5 rounded-lg border border-line p-2.5">
          <div className="flex gap-1.5">
            <input className={INPUT} placeholder="예배명" value={s.name} onChange={(e) => update(setOtherService(i, "name", e.target.value))} />
            <input className={`${INPUT} w-28 shrink-0`} placeholder="인도자" value={s.leader} onChange={(e) => update(setOtherService(i, "leader", e.target.value))} />
          </div>
          {s.rows.map((r, j) => (
            <div key={`${r.id}-${j}`} className="flex gap-1.5">
              <input className={`${INPUT} w-24 shrink-0`} placeholder="구분" value={r.type} onChange={(e) => update(setOtherServiceRow(i, j, "type", e.target.value))} />
              <input className={INPUT} placeholder="순서명" value={r.title} onChange={(e) => update(setOtherServiceRow(i, j, "title", e.target.value))} />
              <input className={`${INPUT} w-24 shrink-0`} placeholder="담당자" value={r.person} onChange={(e) => update(setOtherServiceRow(i, j, "person", e.target.value))} />
            </div>
          ))}
        </div>
      ))}
    </div>
  );
}

function VolunteerTab({ copy, update }: EditorFormProps) {
  return (
    <div className="flex flex-col gap-3">
      <h3 className="text-sm font-bold">예배 위원 관리</h3>
      <div className="overflow-x-auto">
        <table className="w-full border-collapse text-xs">
          <thead>
            <tr>
              <th className="p-1 text-left">구분</th>
              {copy.volunteerCols.map((c, i) => (
                <th key={i} className="p-1">
                  <input className={INPUT} value={c} onChange={(e) => update(setVolunteerCol(i, e.target.value))} />
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {copy.volunteerRows.map((r, i) => (
              <tr key={`${r.id}-${i}`}>
                <td className="p-1">
                  <input className={`${INPUT} w-16`} value={r.type} onChange={(e) => update(setVolunteerType(i, e.target.value))} />
                </td>
                {copy.volunteerCols.map((_, slot) => (
                  <td key={slot} className="p-1">
                    <textarea className={`${INPUT} min-w-16 resize-none`} rows={2} value={r.persons[slot] ?? ""} onChange={(e) => update(setVolunteerPerson(i, slot, e.target.value))} />
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}

const DONOR_PLACEHOLDER = ["[감사헌금] 홍길동, 김철수", "[십일조] 이영희", "", "‘이번 주 헌금자 불러오기’로 자동 채우거나 직접 입력하세요."].join("\n");

function NewsTab({ copy, update, donorBusy, onBuildDonors }: EditorFormProps) {
  return (
    <div className="flex flex-col gap-4">
      <Labeled label="교회 소식">
        <textarea className={INPUT} name="bulletin-news" rows={10} placeholder="이번 주 교회 소식을 입력하세요." value={copy.news} onChange={(e) => update(setPart("news", e.target.value))} />
      </Labeled>
      <section className="flex flex-col gap-2">
        <h3 className="text-sm font-bold">헌금 안내</h3>
        <div className="grid grid-cols-3 gap-2">
          <Labeled label="은행">
            <input className={INPUT} value={copy.offering.bank} onChange={(e) => update(setOfferingPart("bank", e.target.value))} />
          </Labeled>
          <Labeled label="계좌번호">
            <input className={INPUT} value={copy.offering.account} onChange={(e) => update(setOfferingPart("account", e.target.value))} />
          </Labeled>
          <Labeled label="예금주">
            <input className={INPUT} value={copy.offering.name} onChange={(e) => update(setOfferingPart("name", e.target.value))} />
          </Labeled>
        </div>
      </section>
      <section className="flex flex-col gap-2">
        <h3 className="text-sm font-bold">헌금자 명단</h3>
        <button
          type="button"
          disabled={donorBusy}
          onClick={onBuildDonors}
          className="inline-flex w-fit items-center gap-1.5 rounded-md border border-line px-2.5 py-1.5 text-xs font-medium disabled:opacity-60"
        >
          {donorBusy && <Loader2 size={14} className="animate-spin" />} 이번 주 헌금자 불러오기
        </button>
        <p className="text-[11px] text-text-tertiary">
          예배일 기준 최근 7일간 입력된 헌금 내역에서 헌금하신 분을 분류별로 불러옵니다. (금액 제외 · 불러온 뒤 자유롭게 수정 가능)
        </p>
        <textarea className={INPUT} name="bulletin-donors" rows={6} placeholder={DONOR_PLACEHOLDER} value={copy.donorList} onChange={(e) => update(setPart("donorList", e.target.value))} />
      </section>
    </div>
  );
}

export function EditorForm(props: EditorFormProps) {
  switch (props.tab) {
    case "basic":
      return <BasicTab {...props} />;
    case "worship":
      return <WorshipTab {...props} />;
    case "volunteer":
      return <VolunteerTab {...props} />;
    default:
      return <NewsTab {...props} />;
  }
}
