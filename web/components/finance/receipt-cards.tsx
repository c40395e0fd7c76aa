"use client";
// The year's receipt cards: issued, awaiting a matching receipt, not
// issued, and the donors' average gift. Counts read "확인 중" until the
// year is loaded and the tab ready.
import { formatKrwShort } from "@/lib/format";
import type { ReceiptSummary } from "@/lib/finance/receipts";

function Card({ name, label, value, line }: { name: string; label: string; value: string; line?: string }) {
  return (
    <div className="rounded-xl border border-line bg-card px-4 py-3" data-receipt-card={name}>
      <div className="text-[12px] text-text-secondary">{label}</div>
      <div className="mt-1 text-[18px] font-bold text-text" data-value>
        {value}
      </div>
      {line ? <div className="mt-0.5 text-[11px] text-text-tertiary">{line}</div> : null}
    </div>
  );
}

export function ReceiptCards({ summary, ready }: { summary: ReceiptSummary; ready: boolean }) {
  const people = (n: number) => (ready ? `${n}명` : "확인 중");
  return (
    <section className="grid grid-cols-2 gap-3 md:grid-cols-4" aria-label="발급 현황" data-receipt-cards>
      <Card name="issued" label="발급 완료" value={people(summary.issued)} line={ready ? `총 금액 ${formatKrwShort(summary.total)}` : undefined} />
      <Card name="awaiting" label="발급 대기" value={people(summary.awaiting)} line="발급 전이거나 금액이 바뀐 교인" />
      <Card name="not-issued" label="미발급" value={people(summary.notIssued)} />
      <Card name="average" label="대상자 평균 헌금" value={ready ? formatKrwShort(summary.average) : "확인 중"} />
    </section>
  );
}
