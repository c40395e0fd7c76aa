"use client";
// The month cards: this month's total, 십일조 and 건축 헌금, and the donut
// of the five largest kinds. Figures come from `monthCards` over the loaded
// rows (every gift, or a range's), so with the whole ledger loaded they
// equal SQL's SUM over this month.
import { formatKrwShort } from "@/lib/format";
import { DONUT_SIZE, DONUT_STROKE, type MonthCards as Cards, donutArcs } from "@/lib/finance/ledger";
import { TONE_TOKENS, kindTone } from "@/lib/finance/vocabulary";

function Card({ label, value, name }: { label: string; value: number; name: string }) {
  return (
    <div className="rounded-xl border border-line bg-card px-4 py-3" data-month-card={name}>
      <div className="text-[12px] text-text-secondary">{label}</div>
      <div className="mt-1 text-[18px] font-bold text-text" data-amount={value}>
        {formatKrwShort(value)}
      </div>
    </div>
  );
}

export function MonthCards({ cards }: { cards: Cards }) {
  const r = (DONUT_SIZE - DONUT_STROKE) / 2;
  const arcs = donutArcs(cards.donut, cards.total);
  return (
    <section className="grid grid-cols-1 gap-3 md:grid-cols-4" aria-label="월별 합계" data-month-cards>
      <Card label="이번 달 합계" value={cards.total} name="total" />
      <Card label="십일조" value={cards.tithe} name="tithe" />
      <Card label="건축 헌금" value={cards.building} name="building" />
      <div className="flex items-center gap-3 rounded-xl border border-line bg-card px-4 py-3">
        <svg width={DONUT_SIZE} height={DONUT_SIZE} viewBox={`0 0 ${DONUT_SIZE} ${DONUT_SIZE}`} aria-label="이번 달 헌금 구성">
          <circle cx={DONUT_SIZE / 2} cy={DONUT_SIZE / 2} r={r} fill="none" strokeWidth={DONUT_STROKE} style={{ stroke: "var(--color-line)" }} />
          <g transform={`rotate(-90 ${DONUT_SIZE / 2} ${DONUT_SIZE / 2})`}>
            {arcs.map((a) => (
              <circle
                key={a.kind}
                cx={DONUT_SIZE / 2}
                cy={DONUT_SIZE / 2}
                r={r}
                fill="none"
                strokeWidth={DONUT_STROKE}
                strokeDasharray={a.dashArray}
                strokeDashoffset={a.dashOffset}
                style={{ stroke: `var(${TONE_TOKENS[kindTone(a.kind)].dot})` }}
              />
            ))}
          </g>
          <text x="50%" y="50%" textAnchor="middle" dominantBaseline="central" className="fill-text text-[13px] font-bold">
            {cards.month}월
          </text>
        </svg>
        <ul className="min-w-0 flex-1 text-[12px] text-text-secondary">
          <li className="mb-1 font-semibold text-text">이번 달 헌금 구성</li>
          {cards.donut.map((s) => (
            <li key={s.kind} className="flex items-center gap-1.5">
              <span className="h-2 w-2 rounded-full" style={{ background: `var(${TONE_TOKENS[kindTone(s.kind)].dot})` }} />
              <span className="truncate">{s.kind}</span>
              <span className="ml-auto">{s.percent}%</span>
            </li>
          ))}
        </ul>
      </div>
    </section>
  );
}
