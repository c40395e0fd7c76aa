"use client";
// The donor picker: anonymous, a chosen member (with the same-name warning),
// or a search over the member list read once (name, or four phone digits).
import { X } from "lucide-react";
import { useMemo, useState } from "react";

import { controlClass } from "@/components/common/field";
import { IconButton } from "@/components/common/icon-button";
import { type PickerMember, donorDescription, donorPickerState, matchDonors, sameNameCount } from "@/lib/finance/ledger";

export function DonorPicker({
  people,
  donorId,
  anonymous,
  onChange,
}: {
  people: readonly PickerMember[];
  donorId: string | null;
  anonymous: boolean;
  onChange: (next: { donorId: string | null; anonymous: boolean }) => void;
}) {
  const [query, setQuery] = useState("");
  const state = donorPickerState(people, donorId, anonymous);
  const hits = useMemo(() => matchDonors(people, query), [people, query]);

  if (state.kind === "anonymous") {
    return (
      <div className="flex items-center gap-2 text-[13px] text-text" data-donor-picker="anonymous">
        <span className="font-semibold">무기명 헌금</span>
        <button type="button" className="text-brand underline" onClick={() => onChange({ donorId: null, anonymous: false })}>
          교인 선택
        </button>
      </div>
    );
  }
  if (state.kind === "chosen") {
    const same = sameNameCount(people, state.person.name);
    return (
      <div className="flex items-start gap-2 rounded-lg border border-line px-3 py-2" data-donor-picker="chosen">
        <div className="min-w-0 flex-1">
          <div className="text-[13px] font-semibold text-text">{state.person.name}</div>
          <div className="text-[12px] text-text-secondary">{donorDescription(state.person)}</div>
          {same > 1 ? <div className="text-[12px] text-warning">동명이인 {same}명</div> : null}
        </div>
        <IconButton
          icon={X}
          size={16}
          label="헌금자 다시 선택"
          onClick={() => {
            setQuery("");
            onChange({ donorId: null, anonymous: false });
          }}
        />
      </div>
    );
  }
  return (
    <div className="flex flex-col gap-1.5" data-donor-picker="searching">
      <div className="flex gap-2">
        <input
          aria-label="헌금자 이름 또는 전화번호 뒷자리"
          placeholder="이름 또는 전화번호 4자리"
          className={controlClass}
          value={query}
          onChange={(e) => setQuery(e.target.value)}
          data-donor-query
        />
        <button type="button" className="shrink-0 rounded-lg border border-line px-3 text-[13px] text-text hover:bg-hover" onClick={() => onChange({ donorId: null, anonymous: true })}>
          무기명
        </button>
      </div>
      {query.trim() !== "" ? (
        <ul role="listbox" aria-label="헌금자 후보" className="max-h-48 overflow-auto rounded-lg border border-line bg-card">
          {hits.length === 0 ? (
            <li className="px-3 py-2 text-[12px] text-text-secondary">일치하는 교인이 없습니다. 교적에 먼저 등록하거나 무기명으로 입력하세요.</li>
          ) : (
            hits.map((p) => (
              <li
                key={p.id}
                role="option"
                aria-selected={false}
                tabIndex={0}
                className="cursor-pointer px-3 py-1.5 text-[13px] hover:bg-hover"
                onClick={() => onChange({ donorId: p.id, anonymous: false })}
                onKeyDown={(e) => {
                  if (e.key === "Enter") onChange({ donorId: p.id, anonymous: false });
                }}
                data-donor-option={p.id}
              >
                <span className="font-semibold text-text">{p.name}</span>{" "}
                <span className="text-[12px] text-text-secondary">{donorDescription(p)}</span>
              </li>
            ))
          )}
        </ul>
      ) : null}
    </div>
  );
}
