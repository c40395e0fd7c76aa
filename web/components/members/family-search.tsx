"use client";
// The add box of the family tab: members found by name 200 ms after typing
// stops, without those already in the household, at most eight.
import { Loader2, X } from "lucide-react";
import { useEffect, useState } from "react";

import { buttonClass } from "@/components/common/button";
import { compactControlClass } from "@/components/common/field";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { searchMembers } from "@/lib/members/data";
import type { MemberRow } from "@/lib/data/rows";
import { displayTitle, familyCandidates } from "@/lib/members";

const DEBOUNCE_MS = 200;
const LIMIT = 8;

export function FamilySearch({
  relation,
  shownIds,
  onPick,
  onClose,
}: {
  relation: string;
  shownIds: ReadonlySet<string>;
  onPick: (p: MemberRow) => void;
  onClose: () => void;
}) {
  const db = useDb();
  const [text, setText] = useState("");
  const [hits, setHits] = useState<MemberRow[] | null>(null);
  const [searching, setSearching] = useState(false);
  const latest = useLatestLoad();
  useEffect(() => {
    const isLatest = latest();
    const q = text.trim();
    if (!q) {
      setHits(null);
      return;
    }
    const timer = setTimeout(async () => {
      setSearching(true);
      const res = await searchMembers(db, q);
      if (!isLatest()) return;
      setSearching(false);
      setHits(res.error ? [] : familyCandidates(res.data, shownIds, LIMIT));
    }, DEBOUNCE_MS);
    return () => clearTimeout(timer);
  }, [db, text, shownIds, latest]);

  return (
    <div className="rounded-xl border border-line p-3" data-family-search>
      <div className="mb-2 flex items-center justify-between">
        <p className="text-[13px] font-semibold">[{relation}]로 추가할 교인</p>
        <button type="button" aria-label="가족 추가 닫기" onClick={onClose}>
          <X size={15} aria-hidden />
        </button>
      </div>
      <input
        autoFocus
        className={compactControlClass}
        placeholder="이름으로 찾기"
        value={text}
        onChange={(e) => setText(e.target.value)}
        onKeyDown={(e) => e.key === "Escape" && onClose()}
        data-family-search-input
      />
      {searching ? <Loader2 size={15} className="mt-2 animate-spin" aria-hidden /> : null}
      {!searching && hits && hits.length === 0 ? <p className="mt-2 text-[13px] text-text-tertiary">찾는 교인이 없거나 이미 이 가족이에요</p> : null}
      {!searching && hits && hits.length > 0 ? (
        <ul className="mt-2 flex flex-col gap-1">
          {hits.map((p) => (
            <li key={p.id} className="flex items-center justify-between gap-2 text-[13px]">
              <span>
                <b>{p.name}</b>{" "}
                <span className="text-text-secondary">
                  {[displayTitle(p), p.small_group ?? "", /^\d{4}/.test(p.birth_date ?? "") ? `${p.birth_date!.slice(0, 4)}년생` : ""].filter(Boolean).join(" · ")}
                </span>
              </span>
              <button type="button" className={buttonClass("secondary", "compact")} onClick={() => onPick(p)} data-family-pick={p.name}>
                추가
              </button>
            </li>
          ))}
        </ul>
      ) : null}
    </div>
  );
}
