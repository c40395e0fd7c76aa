"use client";
// The checklist: requirements grouped by category (groups in order of their
// first item), each group folding open and shut, each item with its mark,
// name, legal basis and actions.
import { ChevronDown, ChevronRight } from "lucide-react";
import { useState } from "react";

import { COMPLIANCE_CATEGORY_LABELS, type ComplianceItem } from "@/lib/compliance/catalogue";
import type { YearStatuses } from "@/lib/compliance/statuses";

const RISK_MARK = { critical: "🔴", warning: "🟡", info: "🟢" } as const;

function groupByCategory(items: readonly ComplianceItem[]): [string, ComplianceItem[]][] {
  const groups = new Map<string, ComplianceItem[]>();
  for (const item of items) {
    const group = groups.get(item.category);
    if (group) group.push(item);
    else groups.set(item.category, [item]);
  }
  return [...groups.entries()];
}

export function ComplianceChecklist({
  items,
  statuses,
  busyKey,
  onGenerate,
  canGenerate,
  onUpload,
  onRevert,
}: {
  items: readonly ComplianceItem[];
  statuses: YearStatuses;
  busyKey: string | null;
  onGenerate: (item: ComplianceItem) => void;
  /** Whether this system has a generator for the item (beyond the catalogue's flag). */
  canGenerate: (item: ComplianceItem) => boolean;
  onUpload: (item: ComplianceItem) => void;
  onRevert: (item: ComplianceItem) => void;
}) {
  const [closed, setClosed] = useState<ReadonlySet<string>>(new Set());
  const toggle = (category: string) =>
    setClosed((prev) => {
      const next = new Set(prev);
      if (!next.delete(category)) next.add(category);
      return next;
    });

  return (
    <div className="flex flex-col gap-3" data-compliance-checklist>
      {groupByCategory(items).map(([category, group]) => {
        const label = COMPLIANCE_CATEGORY_LABELS[category as keyof typeof COMPLIANCE_CATEGORY_LABELS];
        const done = group.filter((i) => statuses[i.item_key] === "complete").length;
        const open = !closed.has(category);
        return (
          <section key={category} className="rounded-2xl border border-line bg-card" data-compliance-group={category}>
            <button
              type="button"
              onClick={() => toggle(category)}
              aria-expanded={open}
              className="flex w-full items-center gap-2 px-4 py-3 text-left"
            >
              <span aria-hidden>{label?.icon}</span>
              <span className="text-[14px] font-bold text-text">{label?.label ?? category}</span>
              <span className="rounded-full bg-fill px-2 py-0.5 text-[11px] font-semibold text-text-secondary">
                {done}/{group.length} 완료
              </span>
              <span className="ml-auto text-text-tertiary" aria-hidden>
                {open ? <ChevronDown size={16} /> : <ChevronRight size={16} />}
              </span>
            </button>
            {open ? (
              <ul className="border-t border-line">
                {group.map((item) => {
                  const complete = statuses[item.item_key] === "complete";
                  const busy = busyKey === item.item_key;
                  return (
                    <li
                      key={item.item_key}
                      className="flex flex-wrap items-center gap-3 border-b border-line-soft px-4 py-3 last:border-b-0"
                      data-compliance-item={item.item_key}
                      data-status={complete ? "complete" : "open"}
                    >
                      <span aria-hidden className="text-[15px]">
                        {complete ? "✅" : RISK_MARK[item.risk_level]}
                      </span>
                      <div className="min-w-0 flex-1 break-keep">
                        <p className="text-[13px] font-semibold text-text">{item.item_name}</p>
                        <p className="text-[11px] text-text-tertiary">{item.legal_basis}</p>
                      </div>
                      {complete ? (
                        <div className="flex items-center gap-2">
                          <span className="rounded-full bg-success-soft px-2 py-0.5 text-[11px] font-semibold text-success">
                            확인 완료
                          </span>
                          <button
                            type="button"
                            disabled={busy}
                            onClick={() => onRevert(item)}
                            className="rounded-lg border border-line px-2.5 py-1 text-[12px] text-text-secondary hover:bg-hover disabled:opacity-50"
                            data-compliance-revert
                          >
                            되돌리기
                          </button>
                        </div>
                      ) : (
                        <div className="flex items-center gap-2">
                          {item.can_auto_generate && canGenerate(item) ? (
                            <button
                              type="button"
                              disabled={busy}
                              onClick={() => onGenerate(item)}
                              className="rounded-lg bg-brand px-2.5 py-1 text-[12px] font-semibold text-on-brand disabled:opacity-50"
                              data-compliance-generate
                            >
                              자동 생성
                            </button>
                          ) : null}
                          <button
                            type="button"
                            disabled={busy}
                            onClick={() => onUpload(item)}
                            className="rounded-lg border border-line px-2.5 py-1 text-[12px] font-semibold text-text hover:bg-hover disabled:opacity-50"
                            data-compliance-upload
                          >
                            직접 등록
                          </button>
                        </div>
                      )}
                    </li>
                  );
                })}
              </ul>
            ) : null}
          </section>
        );
      })}
    </div>
  );
}
