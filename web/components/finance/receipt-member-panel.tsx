"use client";
// The member's side of the receipts tab: the search with its first hits,
// the chosen member, the receipt state, the one official action that state
// allows, and the member's ledger of the year, newest first.
import { X } from "lucide-react";

import { Button } from "@/components/common/button";
import { Field } from "@/components/common/field";
import {
  type MemberReceipt,
  type ReceiptEvent,
  type ReceiptEventType,
  eventHistoryLine,
  issuedAmountLine,
  receiptAction,
  receiptLocalDateTime,
  receiptStatusLine,
} from "@/lib/finance/receipts";

import type { useReceiptMember } from "./use-receipt-member";

export function ReceiptMemberPanel({
  search,
  receipt,
  events,
  ready,
  loading,
  loadError,
  onRecord,
}: {
  search: ReturnType<typeof useReceiptMember>;
  receipt: MemberReceipt | null;
  events: readonly ReceiptEvent[];
  ready: boolean;
  loading: boolean;
  loadError: boolean;
  onRecord: (type: ReceiptEventType) => void;
}) {
  const member = search.selected;
  const action = receipt ? receiptAction(receipt, ready) : null;
  const issued = receipt ? issuedAmountLine(receipt) : null;
  const history = member ? events.filter((e) => e.person_id === member.id) : [];
  return (
    <section className="flex flex-col gap-3 rounded-xl border border-line bg-card p-4" aria-label="교인 선택" data-receipt-member>
      <Field label="교인 검색" error={search.error}>
        {(control) => (
          <input
            {...control}
            type="search"
            autoComplete="off"
            placeholder="이름 입력 (2글자 이상)"
            value={search.text}
            readOnly={member !== null}
            onChange={(e) => void search.search(e.target.value)}
            data-receipt-search
          />
        )}
      </Field>
      {search.hits.length > 0 ? (
        <ul className="flex flex-col divide-y divide-line rounded-lg border border-line" aria-label="검색 결과">
          {search.hits.map((m) => (
            <li key={m.id}>
              <button type="button" onClick={() => search.choose(m)} className="flex w-full items-center gap-2 px-3 py-2 text-left text-[13px] hover:bg-hover" data-receipt-hit={m.id}>
                <span className="font-semibold text-text">{m.name}</span>
                <span className="text-text-tertiary">{m.phone || "연락처 없음"}</span>
              </button>
            </li>
          ))}
        </ul>
      ) : null}

      {member && receipt && action ? (
        <div className="flex flex-col gap-2" data-receipt-selected={member.id}>
          <div className="flex items-center gap-2 text-[14px]">
            <span className="font-bold text-text">{member.name}</span>
            <span className="text-text-secondary">{member.phone || "연락처 없음"}</span>
            <Button className="ml-auto px-2.5 py-1" onClick={search.clear} data-receipt-clear>
              <X size={12} aria-hidden />
              해제
            </Button>
          </div>
          <p className="text-[13px] text-text" data-receipt-state={receipt.state}>
            {receiptStatusLine(receipt, { loadError, loading, yearLoaded: !loading })}
          </p>
          {issued ? (
            <p className="text-[12px] text-text-secondary" data-issued-line>
              {issued}
            </p>
          ) : null}
          <Button variant={action.type === "CANCELLED" ? "danger" : "primary"} className="w-fit" disabled={!action.enabled} onClick={() => onRecord(action.type)} data-receipt-action={action.type}>
            {action.label}
          </Button>
          {history.length > 0 ? (
            <ul className="flex flex-col gap-1 text-[12px] text-text-secondary" aria-label="발급 기록" data-receipt-history>
              {history.map((e) => (
                <li key={e.id} data-event-type={e.event_type}>
                  {eventHistoryLine(e, receiptLocalDateTime)}
                </li>
              ))}
            </ul>
          ) : null}
        </div>
      ) : null}
    </section>
  );
}
