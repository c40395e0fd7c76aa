"use client";
// The member's change history, newest first. Times are stored in UTC and
// shown in local time. A reply that arrives after the member changed is
// dropped; a failed read shows the empty history.
import { Loader2 } from "lucide-react";
import { useEffect, useState } from "react";

import { AUDIT_ACTION_LABELS, auditFieldLabel, parseChangedFields, type MemberAuditAction } from "@/lib/data";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { getMemberAuditLogs } from "@/lib/members/data";
import type { MemberAuditLogRow } from "@/lib/data/rows";
import { historyTime, historyValue } from "@/lib/members";

const TONES: Record<string, string> = {
  create: "bg-success-soft text-success-strong",
  batch_create: "bg-success-soft text-success-strong",
  update: "bg-fill text-text-secondary",
  delete: "bg-danger-soft text-danger",
};

export function MemberHistoryPanel({ personId, refreshToken }: { personId: string | null; refreshToken: unknown }) {
  const db = useDb();
  const [rows, setRows] = useState<MemberAuditLogRow[]>([]);
  const [loading, setLoading] = useState(false);
  const latest = useLatestLoad();
  useEffect(() => {
    const isLatest = latest();
    if (!personId) return;
    setLoading(true);
    getMemberAuditLogs(db, personId)
      .then((res) => isLatest() && setRows(res.error ? [] : res.data))
      .catch(() => isLatest() && setRows([]))
      .finally(() => isLatest() && setLoading(false));
  }, [db, personId, refreshToken, latest]);
  if (!personId) return null;
  return (
    <section className="flex flex-col gap-2" data-member-history>
      <h3 className="text-[14px] font-bold">변경 이력</h3>
      {loading ? (
        <p className="flex items-center gap-1 text-[13px] text-text-secondary">
          <Loader2 size={14} className="animate-spin" aria-hidden />
          {" 불러오는 중..."}
        </p>
      ) : rows.length === 0 ? (
        <p className="text-[13px] text-text-tertiary">아직 기록된 변경 이력이 없습니다.</p>
      ) : (
        <ul className="flex max-h-64 flex-col gap-2 overflow-y-auto">
          {rows.map((r) => (
            <li key={r.id} className="rounded-lg border border-line px-3 py-2 text-[12px]" data-history-row>
              <div className="flex items-center gap-2">
                <span className={`rounded px-1.5 py-0.5 font-semibold ${TONES[r.action] ?? TONES.update}`}>
                  {AUDIT_ACTION_LABELS[r.action as MemberAuditAction] ?? r.action}
                </span>
                <span className="text-text-secondary">
                  {historyTime(r.created_at)} · {r.performed_by}
                </span>
              </div>
              {Object.entries(parseChangedFields(r.changed_fields)).map(([key, change]) => (
                <p key={key} className="mt-1 break-keep">
                  {auditFieldLabel(key)}: <s className="text-text-tertiary">{historyValue(change.from)}</s> → {historyValue(change.to)}
                </p>
              ))}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
