// The home hero's miniature of the dashboard: the menu (medium screens and
// up), the compliance banner, three figures and the new-family card. Fixed
// sample content, names masked.
const MENU = ["종합 대시보드", "교적 관리", "스마트 주보", "재정 관리", "노회 서류", "홈페이지 빌더", "문자 발송"];

const STATS = [
  { label: "금주 예배 출석", value: "142명", note: "▲ 전주 대비 +4명", up: true },
  { label: "이번 주 주보", value: "발행 완료", note: "인쇄용 PDF · 모바일 동시 발행", up: false },
  { label: "모바일 주보 조회", value: "1,289회", note: "성도 앱 실시간 집계", up: false },
];

export function DashboardMock() {
  return (
    <div className="flex bg-page text-left text-[11px]">
      <aside className="hidden w-40 shrink-0 flex-col gap-0.5 border-r border-line bg-page-alt p-3 md:flex">
        {MENU.map((item, i) => (
          <span key={item} className={`rounded-lg px-2.5 py-1.5 ${i === 0 ? "bg-brand-soft font-semibold text-brand-strong" : "text-text-secondary"}`}>
            {item}
          </span>
        ))}
      </aside>
      <div className="flex flex-1 flex-col gap-3 p-4">
        <div className="flex flex-wrap items-center justify-between gap-2 rounded-xl bg-brand-soft px-4 py-3">
          <div>
            <p className="text-xs font-bold text-brand-strong">노회 제출 서류 안내</p>
            <p className="mt-0.5 text-text-secondary">필수 제출 서류 8건 중 7건이 자동 완성되었습니다.</p>
          </div>
          <span className="rounded-full bg-brand px-2.5 py-1 text-[10px] font-semibold text-on-brand">진행률 87.5%</span>
        </div>
        <div className="grid grid-cols-1 gap-2 sm:grid-cols-3">
          {STATS.map((s) => (
            <div key={s.label} className="rounded-xl border border-line bg-card p-3">
              <p className="text-[10px] text-text-tertiary">{s.label}</p>
              <p className="mt-1 text-base font-bold text-text">{s.value}</p>
              <p className={`mt-0.5 text-[10px] ${s.up ? "text-success" : "text-text-tertiary"}`}>{s.note}</p>
            </div>
          ))}
        </div>
        <div className="rounded-xl border border-line bg-card p-3">
          <div className="flex items-center justify-between">
            <p className="font-semibold text-text">새가족 양육 현황</p>
            <span className="text-[10px] text-brand-strong">전체 보기</span>
          </div>
          <ul className="mt-2 flex flex-col gap-1.5">
            {[
              ["김○○", "구역 배정 완료"],
              ["이○○", "양육 3주차 진행 중"],
            ].map(([name, state]) => (
              <li key={name} className="flex items-center justify-between rounded-lg bg-page-alt px-2.5 py-1.5">
                <span className="flex items-center gap-2 font-medium text-text">
                  <span className="size-5 rounded-full bg-brand-soft" aria-hidden />
                  {name}
                </span>
                <span className="text-[10px] text-text-secondary">{state}</span>
              </li>
            ))}
          </ul>
        </div>
      </div>
    </div>
  );
}
