"use client";
// The family tree: parents above; siblings, the member and the spouse in the
// middle; children below; other relations apart. Connector lines are drawn
// from the cards' measured positions after layout and on every resize.
import { Loader2, X } from "lucide-react";
import { useCallback, useLayoutEffect, useRef, useState } from "react";

import { buttonClass } from "@/components/common/button";
import { compactControlClass } from "@/components/common/field";
import { useDb } from "@/components/common/db-provider";
import { searchMembers } from "@/lib/members/data";
import type { MemberRow } from "@/lib/data/rows";
import { FAMILY_ROLE_OPTIONS, treeGroups, treeLines, type Box, type Line } from "@/lib/members";
import { InitialBadge } from "./member-bits";
import type { EditorForm } from "./member-form";

export function FamilyTreeDialog({
  isFamilyLoading,
  formData,
  familyMembers,
  onAddMember,
  onRemoveMember,
  onChangeRole,
  onClose,
}: {
  isFamilyLoading: boolean;
  formData: EditorForm;
  familyMembers: MemberRow[];
  onAddMember: (p: MemberRow, relation: string) => Promise<void>;
  onRemoveMember: (id: string) => Promise<void>;
  onChangeRole: (id: string, relation: string) => Promise<void>;
  onClose: () => void;
}) {
  const g = treeGroups(familyMembers);
  const tree = useRef<HTMLDivElement>(null);
  const [lines, setLines] = useState<Line[]>([]);
  const [card, setCard] = useState<MemberRow | EditorForm | null>(null);
  const [adding, setAdding] = useState<string | null>(null);

  const measure = useCallback(() => {
    const root = tree.current;
    if (!root) return;
    const origin = root.getBoundingClientRect();
    const box = (el: Element): Box => {
      const r = el.getBoundingClientRect();
      return { left: r.left - origin.left, top: r.top - origin.top, width: r.width, height: r.height };
    };
    const all = (group: string) => Array.from(root.querySelectorAll(`[data-tree-group="${group}"]`)).map(box);
    const selfEl = root.querySelector('[data-tree-group="self"]');
    if (!selfEl) return;
    const spouse = root.querySelector('[data-tree-group="spouse"]');
    const next = treeLines({ parents: all("parent"), self: box(selfEl), spouse: spouse ? box(spouse) : null, siblings: all("sibling"), children: all("child") });
    // Only a real change re-renders, so measuring never feeds itself.
    setLines((prev) => (JSON.stringify(prev) === JSON.stringify(next) ? prev : next));
  }, []);

  const signature = familyMembers.map((p) => `${p.id}:${p.family_role}:${p.birth_date}`).join("|");
  useLayoutEffect(() => {
    measure();
    const root = tree.current;
    const ro = typeof ResizeObserver !== "undefined" && root ? new ResizeObserver(measure) : null;
    if (ro && root) ro.observe(root);
    window.addEventListener("resize", measure);
    return () => {
      ro?.disconnect();
      window.removeEventListener("resize", measure);
    };
  }, [measure, signature]);

  const cardOf = (p: MemberRow | EditorForm, group: string) => (
    <TreeCard key={p.id ?? "self"} p={p} group={group} isSelf={p.id === formData.id} onOpen={setCard} />
  );
  const row = (children: React.ReactNode) => <div className="flex flex-wrap justify-center gap-4">{children}</div>;
  const hint = (text: string) => <p className="text-center text-[12px] text-text-tertiary">{text}</p>;

  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-backdrop p-4" data-family-tree>
      <div role="dialog" aria-modal="true" aria-label="가계도" className="flex max-h-[90vh] w-full max-w-3xl flex-col overflow-hidden rounded-2xl bg-card shadow-elevation-overlay">
        <div className="flex items-center justify-between border-b border-line px-5 py-3">
          <h2 className="text-[16px] font-bold">{formData.name ? `${formData.name}님 가계도` : "가계도"}</h2>
          <div className="flex items-center gap-2">
            {isFamilyLoading ? <Loader2 size={15} className="animate-spin" aria-hidden /> : null}
            <button type="button" aria-label="닫기" onClick={onClose}>
              <X size={18} aria-hidden />
            </button>
          </div>
        </div>
        <div className="flex flex-wrap items-center gap-2 border-b border-line px-5 py-2 text-[13px]">
          {g.parents.length < 2 ? (
            <button type="button" className={buttonClass("secondary", "compact")} onClick={() => setAdding("부모")}>
              부모 추가
            </button>
          ) : null}
          {!g.spouse ? (
            <button type="button" className={buttonClass("secondary", "compact")} onClick={() => setAdding("배우자")}>
              배우자 추가
            </button>
          ) : null}
          <button type="button" className={buttonClass("secondary", "compact")} onClick={() => setAdding("형제/자매")}>
            형제 추가
          </button>
          <button type="button" className={buttonClass("secondary", "compact")} onClick={() => setAdding("자녀")}>
            자녀 추가
          </button>
          <span className="text-[12px] text-text-tertiary">형제·자녀는 나이순 자동 정렬</span>
        </div>
        <div className="overflow-auto p-5">
          <div ref={tree} className="relative flex flex-col gap-10">
            <svg className="pointer-events-none absolute inset-0 h-full w-full" aria-hidden data-tree-lines={lines.length}>
              {lines.map((l, i) => (
                <line key={i} x1={l.x1} y1={l.y1} x2={l.x2} y2={l.y2} strokeWidth={1.5} stroke={l.couple ? "var(--status-success)" : "var(--line-default)"} />
              ))}
            </svg>
            {g.parents.length > 0 ? row(g.parents.map((p) => cardOf(p, "parent"))) : hint("부모 (상단 [부모 추가])")}
            {row(
              <>
                {g.siblings.map((p) => (
                  cardOf(p, "sibling")
                ))}
                {cardOf(formData, "self")}
                {g.spouse ? cardOf(g.spouse, "spouse") : null}
              </>,
            )}
            {g.children.length > 0 ? row(g.children.map((p) => cardOf(p, "child"))) : hint("자녀 (상단 [자녀 추가])")}
            {g.others.length > 0 ? (
              <div>
                <p className="mb-2 text-center text-[13px] font-semibold">기타 관계</p>
                {row(g.others.map((p) => cardOf(p, "other")))}
              </div>
            ) : null}
          </div>
        </div>
      </div>
      {card ? (
        <div className="fixed inset-0 z-[70] flex items-center justify-center bg-backdrop" onClick={() => setCard(null)} data-tree-member>
          <div role="dialog" aria-modal="true" aria-label={`${card.name} 가족 정보`} className="flex w-72 flex-col gap-2 rounded-xl bg-card p-4 text-[13px]" onClick={(e) => e.stopPropagation()}>
            <div className="flex items-center gap-2">
              <InitialBadge name={card.name} />
              <b>{card.name}</b>
            </div>
            <p className="text-text-secondary">
              {card.role ?? ""} • {card.phone || "연락처 없음"}
            </p>
            <label className="flex flex-col gap-1">
              가족 내 역할
              <select
                className="rounded-lg border border-line px-2 py-1.5"
                value={card.family_role ?? ""}
                onChange={(e) => {
                  const id = card.id ?? "";
                  setCard(null);
                  void onChangeRole(id, e.target.value);
                }}
              >
                {FAMILY_ROLE_OPTIONS.map(([v, label]) => (
                  <option key={v} value={v}>
                    {label}
                  </option>
                ))}
              </select>
            </label>
            <div className="flex justify-end gap-2">
              {card.id !== formData.id ? (
                <button
                  type="button"
                  className={buttonClass("secondary", "compact")}
                  onClick={() => {
                    const id = card.id ?? "";
                    setCard(null);
                    void onRemoveMember(id);
                  }}
                >
                  가족에서 제외
                </button>
              ) : null}
              <button type="button" className={buttonClass("secondary", "compact")} onClick={() => setCard(null)}>
                닫기
              </button>
            </div>
          </div>
        </div>
      ) : null}
      {adding ? (
        <TreeSearch
          relation={adding}
          exclude={new Set([formData.id ?? "", ...familyMembers.map((p) => p.id)])}
          onPick={(p) => {
            const relation = adding;
            setAdding(null);
            void onAddMember(p, relation);
          }}
          onClose={() => setAdding(null)}
        />
      ) : null}
    </div>
  );
}

function TreeCard({ p, group, isSelf, onOpen }: { p: MemberRow | EditorForm; group: string; isSelf: boolean; onOpen: (p: MemberRow | EditorForm) => void }) {
  const year = /^\d{4}/.test(p.birth_date ?? "") ? ` · ${p.birth_date!.slice(0, 4)}` : "";
  return (
    <button
      type="button"
      data-tree-group={group}
      data-tree-card={p.name}
      onClick={() => onOpen(p)}
      className={`flex w-[116px] flex-col items-center gap-1 rounded-xl border px-2 py-2 text-[12px] ${isSelf ? "border-brand bg-brand-soft" : "border-line bg-card"}`}
    >
      <InitialBadge name={p.name} size={28} />
      <b className="max-w-full truncate" title={p.name}>
        {p.name}
      </b>
      <span className="text-text-secondary">
        {isSelf ? "본인" : p.family_role || "관계 미지정"}
        {year}
      </span>
    </button>
  );
}

function TreeSearch({ relation, exclude, onPick, onClose }: { relation: string; exclude: Set<string>; onPick: (p: MemberRow) => void; onClose: () => void }) {
  const db = useDb();
  const [text, setText] = useState("");
  const [hits, setHits] = useState<MemberRow[]>([]);
  const change = async (value: string) => {
    setText(value);
    if (value.length < 2) {
      setHits([]);
      return;
    }
    const res = await searchMembers(db, value);
    setHits(res.error ? [] : res.data.filter((p) => !exclude.has(p.id)));
  };
  return (
    <div className="fixed inset-0 z-[70] flex items-center justify-center bg-backdrop" onClick={onClose} data-tree-search>
      <div role="dialog" aria-modal="true" aria-label={`${relation} 추가`} className="flex w-80 flex-col gap-2 rounded-xl bg-card p-4 text-[13px]" onClick={(e) => e.stopPropagation()}>
        <b>[{relation}] 추가하기</b>
        <input autoFocus className={compactControlClass} placeholder="이름으로 성도 검색 (2글자 이상)..." value={text} onChange={(e) => void change(e.target.value)} />
        {text.length >= 2 && hits.length === 0 ? <p className="text-text-tertiary">검색된 성도가 없거나 이미 가족으로 등록되어 있습니다.</p> : null}
        {hits.map((p) => (
          <div key={p.id} className="flex items-center justify-between gap-2">
            <span className="flex items-center gap-2">
              <InitialBadge name={p.name} size={24} />
              {p.name} <span className="text-text-tertiary">{p.phone || "연락처 없음"} • {p.role ?? ""}</span>
            </span>
            <button type="button" className={buttonClass("secondary", "compact")} onClick={() => onPick(p)}>
              추가
            </button>
          </div>
        ))}
      </div>
    </div>
  );
}
