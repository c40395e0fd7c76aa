"use client";
// "성도 찾기": search and filters over the members with a phone, and the
// result list whose rows toggle the selection.
import { ChevronDown, Search, X } from "lucide-react";
import { useMemo, useState } from "react";

import { controlClass } from "@/components/common/field";
import { VirtualRows } from "@/components/common/virtual-rows";
import type { MemberRow } from "@/lib/data/rows";
import { findMembers, firstSeen } from "@/lib/outreach/messages";

export function MessageFinder({
  members,
  eligible,
  selected,
  onToggle,
  onChange,
}: {
  members: readonly MemberRow[];
  eligible: readonly MemberRow[];
  selected: ReadonlySet<string>;
  onToggle: (id: string) => void;
  onChange: (ids: readonly string[], on: boolean) => void;
}) {
  const [open, setOpen] = useState(true);
  const [search, setSearch] = useState("");
  const [department, setDepartment] = useState("");
  const [role, setRole] = useState("");
  const departments = useMemo(() => firstSeen(members.map((m) => m.department)), [members]);
  const roles = useMemo(() => firstSeen(members.map((m) => m.role)), [members]);
  const results = useMemo(() => findMembers(eligible, { search, department, role }), [eligible, search, department, role]);
  const chosen = results.filter((m) => selected.has(m.id)).length;
  const filtering = search !== "" || department !== "" || role !== "";

  return (
    <div className="rounded-xl border border-line" data-message-finder="">
      <button type="button" onClick={() => setOpen((o) => !o)} aria-expanded={open} className="flex w-full items-center justify-between px-4 py-3 text-[13px] font-semibold text-text">
        성도 찾기
        <ChevronDown size={16} className={open ? "rotate-180" : ""} aria-hidden />
      </button>
      {open ? (
        <div className="flex flex-col gap-3 border-t border-line p-4">
          <div className="flex flex-wrap gap-2">
            <div className="relative min-w-[200px] flex-1">
              <Search size={14} className="absolute left-3 top-1/2 -translate-y-1/2 text-text-tertiary" aria-hidden />
              <input type="search" aria-label="성도 검색" className={`${controlClass} pl-8 pr-8`} placeholder="이름, 연락처, 소속으로 검색..." value={search} onChange={(e) => setSearch(e.target.value)} />
              {search ? (
                <button type="button" aria-label="검색어 지우기" onClick={() => setSearch("")} className="absolute right-2 top-1/2 -translate-y-1/2 text-text-tertiary">
                  <X size={14} aria-hidden />
                </button>
              ) : null}
            </div>
            <select aria-label="소속" className={`${controlClass} w-auto`} value={department} onChange={(e) => setDepartment(e.target.value)}>
              <option value="">모든 소속</option>
              {departments.map((d) => (
                <option key={d} value={d}>
                  {d}
                </option>
              ))}
            </select>
            <select aria-label="직분" className={`${controlClass} w-auto`} value={role} onChange={(e) => setRole(e.target.value)}>
              <option value="">모든 직분</option>
              {roles.map((r) => (
                <option key={r} value={r}>
                  {r}
                </option>
              ))}
            </select>
          </div>
          <div className="flex flex-wrap items-center gap-2 text-[12px] text-text-secondary">
            <span data-finder-count="">
              검색 결과 {results.length}명{chosen > 0 ? ` (선택됨 ${chosen}명)` : ""}
            </span>
            <button type="button" disabled={results.length === 0} onClick={() => onChange(results.map((m) => m.id), true)} className="ml-auto rounded-md border border-line px-2 py-1 disabled:opacity-50">
              결과 전체 추가
            </button>
            <button type="button" disabled={chosen === 0} onClick={() => onChange(results.map((m) => m.id), false)} className="rounded-md border border-line px-2 py-1 disabled:opacity-50">
              결과 전체 제거
            </button>
          </div>
          {results.length === 0 ? (
            <p className="rounded-lg border border-line-soft p-4 text-center text-[13px] text-text-tertiary">
              {filtering ? "조건에 맞는 성도가 없습니다." : "연락처가 등록된 성도가 없습니다."}
            </p>
          ) : (
            <div className="rounded-lg border border-line-soft" data-finder-results="">
              <VirtualRows
                items={results}
                rowHeight={38}
                maxHeight={320}
                keyOf={(m) => m.id}
                render={(m) => (
                  <label className="flex h-full cursor-pointer items-center gap-2 border-b border-line-soft px-3 text-[13px] hover:bg-hover" data-finder-row={m.id}>
                    <input type="checkbox" checked={selected.has(m.id)} onChange={() => onToggle(m.id)} />
                    <span className="font-semibold text-text">{m.name}</span>
                    <span className="text-text-tertiary">{m.phone}</span>
                    {m.department ? <span className="rounded bg-fill px-1.5 text-[11px] text-text-secondary">{m.department}</span> : null}
                    {m.role ? <span className="rounded bg-fill px-1.5 text-[11px] text-text-secondary">{m.role}</span> : null}
                    {selected.has(m.id) ? <span className="ml-auto text-[11px] font-semibold text-brand">선택됨</span> : null}
                  </label>
                )}
              />
            </div>
          )}
        </div>
      ) : null}
    </div>
  );
}
