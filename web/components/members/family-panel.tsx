"use client";
// The family tab: the household sorted (the member first, then relation,
// then birth date), the add buttons per relation, and a detail pane of the
// selected person with its relation picker.
import { GitBranch } from "lucide-react";
import { useEffect, useMemo, useState } from "react";

import { buttonClass } from "@/components/common/button";
import type { MemberRow } from "@/lib/data/rows";
import { ADD_RELATIONS, FAMILY_ROLE_OPTIONS, ageOn, displayTitle, familyRoleLabel, sortHousehold } from "@/lib/members";
import { FamilySearch } from "./family-search";
import { InitialBadge, dash } from "./member-bits";
import type { EditorForm } from "./member-form";

export function FamilyPanel({
  mode,
  person,
  familyMembers,
  isLoading,
  onAddMember,
  onRemoveMember,
  onChangeRole,
  onOpenPerson,
  onOpenTree,
}: {
  mode: "view" | "edit" | "create";
  person: EditorForm;
  familyMembers: MemberRow[];
  isLoading: boolean;
  onAddMember: (p: MemberRow, relation: string) => Promise<void>;
  onRemoveMember: (id: string) => Promise<void>;
  onChangeRole: (id: string, relation: string) => Promise<void>;
  onOpenPerson?: (p: MemberRow) => void;
  onOpenTree: () => void;
}) {
  const selfId = person.id ?? "";
  const list = useMemo(() => sortHousehold(selfId, [person as MemberRow, ...familyMembers]), [selfId, person, familyMembers]);
  const shownIds = useMemo(() => new Set(list.map((p) => p.id)), [list]);
  const [adding, setAdding] = useState<string | null>(null);
  const [picked, setPicked] = useState(selfId);
  useEffect(() => {
    setPicked(selfId);
    setAdding(null);
  }, [selfId]);
  if (mode === "create") {
    return <p className="rounded-lg bg-page-alt p-4 text-[13px]">교인을 먼저 저장하면 가족을 연결할 수 있어요</p>;
  }
  const today = new Date();
  const current = list.find((p) => p.id === picked) ?? list[0];
  const idx = list.indexOf(current);
  const age = (p: MemberRow) => ageOn(p.birth_date, today);

  return (
    <div className="flex flex-col gap-3" data-family-panel>
      <div className="flex flex-wrap items-center gap-2 text-[13px]">
        <b>가족 {list.length}명</b>
        <span className="text-text-secondary">가족 추가:</span>
        {ADD_RELATIONS.map((r) => (
          <button key={r} type="button" className={buttonClass("secondary", "compact")} onClick={() => setAdding(r)} data-family-add={r}>
            {r}
          </button>
        ))}
        <button type="button" className={buttonClass("secondary", "compact")} onClick={onOpenTree} data-open-tree>
          <GitBranch size={14} aria-hidden />
          {" 가계도로 보기"}
        </button>
      </div>
      {adding ? (
        <FamilySearch
          relation={adding}
          shownIds={shownIds}
          onClose={() => setAdding(null)}
          onPick={(p) => {
            const relation = adding;
            setAdding(null);
            void onAddMember(p, relation);
          }}
        />
      ) : null}
      {isLoading ? <p className="text-[12px] text-text-tertiary">불러오는 중…</p> : null}
      <div className="grid gap-3 md:grid-cols-[1fr_260px]">
        <div
          role="listbox"
          aria-label="가족 구성원"
          tabIndex={0}
          className="rounded-xl border border-line"
          onKeyDown={(e) => {
            if (e.key === "ArrowDown" && idx < list.length - 1) setPicked(list[idx + 1].id);
            if (e.key === "ArrowUp" && idx > 0) setPicked(list[idx - 1].id);
          }}
        >
          <div className="grid grid-cols-[1.4fr_0.8fr_0.8fr_0.5fr_0.8fr] gap-2 border-b border-line px-3 py-2 text-[12px] font-semibold text-text-secondary">
            <span>이름</span>
            <span>관계</span>
            <span>직분</span>
            <span>나이</span>
            <span>구역</span>
          </div>
          {list.map((p) => (
            <div
              key={p.id}
              role="option"
              aria-selected={p.id === current.id}
              onClick={() => setPicked(p.id)}
              data-family-member={p.name}
              className={`grid cursor-pointer grid-cols-[1.4fr_0.8fr_0.8fr_0.5fr_0.8fr] items-center gap-2 px-3 py-2 text-[13px] ${p.id === current.id ? "bg-brand-soft" : ""}`}
            >
              <span className="flex items-center gap-2">
                <InitialBadge name={p.name} size={26} />
                {p.name}
                {p.id === selfId ? (
                  <span title="지금 보고 있는 교인" className="rounded bg-fill px-1 text-[11px]">
                    본인
                  </span>
                ) : null}
              </span>
              <span>{familyRoleLabel(p.family_role)}</span>
              <span>{dash(displayTitle(p))}</span>
              <span>{age(p) === null ? "-" : `${age(p)}세`}</span>
              <span>{dash(p.small_group)}</span>
            </div>
          ))}
          {familyMembers.length === 0 ? (
            <p className="px-3 py-3 text-[13px] text-text-tertiary">아직 연결된 가족이 없어요. 위의 [배우자]·[자녀] 등을 눌러 추가하세요.</p>
          ) : null}
        </div>
        {current ? (
          <div className="flex flex-col gap-2 rounded-xl border border-line p-3 text-[13px]">
            <div className="flex items-center gap-2">
              <InitialBadge name={current.name} />
              <b>{current.name}</b>
            </div>
            <p className="text-text-secondary">
              {[displayTitle(current), current.small_group ?? "", current.department ?? ""].filter(Boolean).join(" · ") || "직분·구역 미입력"}
            </p>
            <p>
              생년월일{" "}
              {current.birth_date
                ? `${current.birth_date}${Number(current.birth_date_is_lunar ?? 0) ? " (음)" : ""}${age(current) !== null ? ` · ${age(current)}세` : ""}`
                : "-"}
            </p>
            <p>연락처 {dash(current.phone)}</p>
            <p>주소 {dash(current.address)}</p>
            <label className="flex flex-col gap-1">
              가족 안에서의 관계
              <select
                className="rounded-lg border border-line px-2 py-1.5"
                value={current.family_role ?? ""}
                onChange={(e) => void onChangeRole(current.id, e.target.value)}
              >
                {FAMILY_ROLE_OPTIONS.map(([v, label]) => (
                  <option key={v} value={v}>
                    {label}
                  </option>
                ))}
              </select>
            </label>
            {current.id !== selfId ? (
              <div className="flex flex-wrap gap-2">
                {onOpenPerson ? (
                  <button type="button" className={buttonClass("secondary", "compact")} onClick={() => onOpenPerson(current)}>
                    {" 이 교인 교적 열기"}
                  </button>
                ) : null}
                <button type="button" className={buttonClass("secondary", "compact")} onClick={() => void onRemoveMember(current.id)}>
                  {" 가족에서 빼기"}
                </button>
              </div>
            ) : null}
          </div>
        ) : null}
      </div>
    </div>
  );
}
