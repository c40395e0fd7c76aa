"use client";
// The members whose birthday (lunar ones converted) falls in one month.
import { useMemo } from "react";

import { Modal } from "@/components/common/modal";
import { birthdayInYear } from "@/lib/birthdays";
import type { MemberRow } from "@/lib/data/rows";
import { displayTitle, isActiveMember } from "@/lib/people";

export function MonthlyBirthdaysDialog({ members, start, onClose }: { members: MemberRow[]; start: Date; onClose: () => void }) {
  const year = start.getFullYear();
  const month = start.getMonth() + 1;
  const prefix = `${year}-${String(month).padStart(2, "0")}-`;
  const rows = useMemo(() => {
    const out: Array<{ p: MemberRow; date: string }> = [];
    for (const p of members) {
      if (!p.birth_date || !isActiveMember(p)) continue;
      const date = birthdayInYear(p.birth_date, Number(p.birth_date_is_lunar ?? 0) !== 0, year);
      if (date && date.startsWith(prefix)) out.push({ p, date });
    }
    return out.sort((a, b) => a.date.localeCompare(b.date) || a.p.name.localeCompare(b.p.name, "ko"));
  }, [members, prefix, year]);
  return (
    <Modal title={`${month}월 생일자`} onClose={onClose} width="max-w-md" data-monthly-birthdays>
      {rows.length === 0 ? <p className="text-[13px] text-[var(--text-secondary)]">이 달에 생일인 교인이 없어요</p> : null}
      <ul className="flex flex-col gap-1 text-[13px]">
        {rows.map(({ p, date }) => (
          <li key={p.id} className="flex justify-between gap-2">
            <span>
              {p.name} {displayTitle(p)}
            </span>
            <span className="text-[var(--text-secondary)]">
              {Number(date.slice(8))}일{Number(p.birth_date_is_lunar ?? 0) ? " (음)" : ""}
            </span>
          </li>
        ))}
      </ul>
    </Modal>
  );
}
