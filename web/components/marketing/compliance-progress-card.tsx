// The compliance progress card: the deadline, the progress of the eight
// documents and four of them with their state. Fixed sample content.
const ROWS: Array<{ name: string; done: boolean }> = [
  { name: "당회 회의록 보고서", done: true },
  { name: "교적 변동 상황표", done: true },
  { name: "공동의회 결의 보고서", done: true },
  { name: "감사 및 재정 보고서", done: false },
];

export function ComplianceProgressCard() {
  return (
    <div className="rounded-2xl border border-line bg-card p-5 shadow-elevation-lg" data-compliance-card>
      <div className="flex items-start justify-between gap-4">
        <div>
          <p className="text-sm font-bold text-text">노회 서류 준비 진척도</p>
          <p className="mt-0.5 text-[11px] text-text-tertiary">봄 정기 노회 대비 자동 점검</p>
        </div>
        <div className="text-right">
          <p className="font-mono text-lg font-bold text-brand">D - 23</p>
          <p className="text-[10px] text-text-tertiary">제출 기한 6월 30일</p>
        </div>
      </div>
      <div className="mt-4 flex items-center justify-between text-[11px]">
        <span className="text-text-secondary">총 제출 서류 8건</span>
        <span className="font-semibold text-brand-strong">진행률 87.5%</span>
      </div>
      <div className="mt-1.5 h-2 overflow-hidden rounded-full bg-fill">
        <div className="h-full w-[87.5%] rounded-full bg-brand" />
      </div>
      <ul className="mt-4 flex flex-col gap-2">
        {ROWS.map((row) => (
          <li key={row.name} className="flex items-center justify-between gap-3 rounded-lg border border-line px-3 py-2">
            <span className="flex items-center gap-2 text-xs text-text">
              <span
                className={`flex size-5 items-center justify-center rounded-full text-[11px] font-bold ${row.done ? "bg-success-soft text-success" : "bg-warning-soft text-warning"}`}
                aria-hidden
              >
                {row.done ? "✓" : "!"}
              </span>
              {row.name}
            </span>
            <span className={`text-[11px] font-semibold ${row.done ? "text-success" : "text-warning"}`}>{row.done ? "준비 완료" : "보완 필요"}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}
