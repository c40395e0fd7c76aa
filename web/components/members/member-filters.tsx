"use client";
// The search box, the four filter menus (one open at a time; a press outside
// closes it), the summary line and the chips. Every change made through a
// menu or a chip clears the selection; typing in the search box does not.
import { ChevronDown, Search, X } from "lucide-react";
import { useEffect, useMemo, useRef, useState } from "react";

import { buttonClass } from "@/components/common/button";
import { compactControlClass } from "@/components/common/field";
import type { MemberRow } from "@/lib/data/rows";
import {
  CHURCH_TITLES,
  NO_FILTERS,
  QUICK_FILTER_LABELS,
  groupCounts,
  titleCounts,
  yearBound,
  yearInput,
  type MemberFilters,
  type QuickFilter,
} from "@/lib/members";

type Menu = "titles" | "groups" | "birthday" | "more" | null;

function toggled(list: readonly string[], v: string): string[] {
  return list.includes(v) ? list.filter((x) => x !== v) : [...list, v];
}

export function MemberFilterBar({
  members,
  filtered,
  loading,
  filters,
  onFilters,
  onSearch,
  onMonthlyBirthdays,
}: {
  members: MemberRow[];
  filtered: number;
  loading: boolean;
  filters: MemberFilters;
  /** A menu or chip change (the page clears the selection). */
  onFilters: (f: MemberFilters) => void;
  onSearch: (text: string) => void;
  onMonthlyBirthdays: () => void;
}) {
  const [menu, setMenu] = useState<Menu>(null);
  const bar = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!menu) return;
    const down = (e: PointerEvent) => {
      if (!(e.target as HTMLElement).closest("[data-filter-menu]")) setMenu(null);
    };
    document.addEventListener("pointerdown", down);
    return () => document.removeEventListener("pointerdown", down);
  }, [menu]);

  const titles = useMemo(() => (menu === "titles" ? titleCounts(members, CHURCH_TITLES) : []), [menu, members]);
  const groups = useMemo(() => (menu === "groups" ? groupCounts(members) : []), [menu, members]);
  const set = (patch: Partial<MemberFilters>) => onFilters({ ...filters, ...patch });
  const quick = (key: QuickFilter) => set({ quick: filters.quick === key ? "all" : key });
  const from = yearBound(filters.yearFrom);
  const to = yearBound(filters.yearTo);
  const anyChip = filters.quick !== "all" || filters.titles.length > 0 || filters.groups.length > 0 || from !== null || to !== null;

  const menuButton = (key: Exclude<Menu, null>, label: string) => (
    <button type="button" className={buttonClass("secondary", "compact")} aria-expanded={menu === key} onClick={() => setMenu(menu === key ? null : key)} data-filter-button={key}>
      {label}
      <ChevronDown size={14} aria-hidden />
    </button>
  );
  const panel = "absolute left-0 top-full z-30 mt-1 max-h-[360px] w-64 overflow-y-auto rounded-xl border border-line bg-card p-3 text-[13px] shadow-elevation-lg";
  const chip = (key: string, label: string, remove: () => void) => (
    <span key={key} className="inline-flex items-center gap-1 rounded-full bg-brand-soft px-2.5 py-1 text-[12px] font-semibold text-brand-strong">
      {label}
      <button type="button" aria-label={`${label} 조건 지우기`} onClick={remove}>
        <X size={12} aria-hidden />
      </button>
    </span>
  );

  return (
    <div ref={bar} className="flex flex-col gap-2">
      <div className="flex flex-wrap items-center gap-2">
        <label className="relative min-w-[220px] flex-1">
          <Search size={15} className="absolute left-2.5 top-1/2 -translate-y-1/2 text-text-tertiary" aria-hidden />
          <input
            type="search"
            className={`${compactControlClass} pl-8`}
            placeholder="이름, 전화번호, 직분, 구역으로 찾기"
            aria-label="이름, 전화번호, 직분, 구역으로 찾기"
            value={filters.search}
            onChange={(e) => onSearch(e.target.value)}
            data-member-search
          />
        </label>
        <div className="relative" data-filter-menu>
          {menuButton("titles", filters.titles.length ? `직분 ${filters.titles.length}` : "직분")}
          {menu === "titles" ? (
            <div className={panel}>
              {titles.map(([t, n]) => (
                <label key={t} className="flex items-center gap-2 py-1">
                  <input type="checkbox" checked={filters.titles.includes(t)} onChange={() => set({ titles: toggled(filters.titles, t) })} />
                  <span className="flex-1">{t}</span>
                  <span className="text-text-tertiary">{n}</span>
                </label>
              ))}
            </div>
          ) : null}
        </div>
        <div className="relative" data-filter-menu>
          {menuButton("groups", filters.groups.length ? `구역 ${filters.groups.length}` : "구역")}
          {menu === "groups" ? (
            <div className={panel}>
              {groups.length === 0 ? <p className="text-text-tertiary">구역이 입력된 교인이 없어요</p> : null}
              {groups.map(([g, n]) => (
                <label key={g} className="flex items-center gap-2 py-1">
                  <input type="checkbox" checked={filters.groups.includes(g)} onChange={() => set({ groups: toggled(filters.groups, g) })} />
                  <span className="flex-1">{g}</span>
                  <span className="text-text-tertiary">{n}</span>
                </label>
              ))}
            </div>
          ) : null}
        </div>
        <div className="relative" data-filter-menu>
          {menuButton("birthday", "생일")}
          {menu === "birthday" ? (
            <div className={panel}>
              <label className="flex items-center gap-2 py-1">
                <input type="radio" name="birthday-filter" checked={filters.quick !== "birthday"} onChange={() => filters.quick === "birthday" && set({ quick: "all" })} />
                전체
              </label>
              <label className="flex items-center gap-2 py-1">
                <input type="radio" name="birthday-filter" checked={filters.quick === "birthday"} onChange={() => set({ quick: "birthday" })} data-quick="birthday" />
                14일 안 생일 (음력 반영)
              </label>
              <button type="button" className="mt-1 w-full rounded-md py-1.5 text-left hover:bg-hover" onClick={() => { setMenu(null); onMonthlyBirthdays(); }}>
                {" 월별 생일자 보기"}
              </button>
            </div>
          ) : null}
        </div>
        <div className="relative" data-filter-menu>
          {menuButton("more", "조건 더보기")}
          {menu === "more" ? (
            <div className={panel}>
              <label className="flex items-center gap-2 py-1">
                <input type="checkbox" checked={filters.quick === "recent"} onChange={() => quick("recent")} data-quick="recent" />
                최근 30일 등록
              </label>
              <label className="flex items-center gap-2 py-1">
                <input type="checkbox" checked={filters.quick === "missing-phone"} onChange={() => quick("missing-phone")} data-quick="missing-phone" />
                연락처 없음
              </label>
              <p className="mt-2 font-semibold">출생연도 (여전도회·남선교회 등)</p>
              <div className="mt-1 flex items-center gap-1">
                <input className={compactControlClass} inputMode="numeric" aria-label="출생연도 시작" placeholder="예: 1960" value={filters.yearFrom} onChange={(e) => set({ yearFrom: yearInput(e.target.value) })} />
                ~
                <input className={compactControlClass} inputMode="numeric" aria-label="출생연도 끝" placeholder="예: 1969" value={filters.yearTo} onChange={(e) => set({ yearTo: yearInput(e.target.value) })} />
              </div>
            </div>
          ) : null}
        </div>
      </div>
      <div className="flex flex-wrap items-center gap-2 text-[13px] text-text-secondary">
        <span data-member-summary>
          {loading ? "불러오는 중…" : anyChip || filters.search ? `${filtered}명 / 전체 ${members.length}명` : `전체 ${members.length}명`}
        </span>
        {filters.titles.map((t) => chip(`t-${t}`, `직분: ${t}`, () => set({ titles: filters.titles.filter((x) => x !== t) })))}
        {filters.groups.map((g) => chip(`g-${g}`, `구역: ${g}`, () => set({ groups: filters.groups.filter((x) => x !== g) })))}
        {filters.quick !== "all" ? chip("q", QUICK_FILTER_LABELS[filters.quick], () => set({ quick: "all" })) : null}
        {from !== null || to !== null
          ? chip("y", `출생 ${from ?? "…"}~${to ?? "…"}년`, () => set({ yearFrom: "", yearTo: "" }))
          : null}
        {anyChip ? (
          <button type="button" className="text-[12px] font-semibold underline" onClick={() => onFilters({ ...NO_FILTERS, search: filters.search })}>
            모두 지우기
          </button>
        ) : null}
        {filters.quick !== "all" ? (
          <span className="text-[12px] text-text-tertiary">· 활동 대상 교인 기준(별세·전출 등 제외), 등록일 없는 자료는 최근 등록으로 보지 않아요</span>
        ) : null}
        {from !== null || to !== null ? <span className="text-[12px] text-text-tertiary">· 생년월일이 없는 교인은 빠져요</span> : null}
      </div>
    </div>
  );
}
