// The miniature screens of the product pages, drawn with ordinary elements
// (no screenshots) from fixed sample content: nothing is read, and they
// render the same inside and outside the desktop shell.
import { ComplianceProgressCard } from "./compliance-progress-card";

function Bars({ widths }: { widths: string[] }) {
  return (
    <div className="flex flex-col gap-1" aria-hidden>
      {widths.map((w, i) => (
        <span key={i} className="h-1 rounded-full bg-fill" style={{ width: w }} />
      ))}
    </div>
  );
}

function BrandBar({ text, action }: { text: string; action?: string }) {
  return (
    <div className="flex items-center justify-between gap-2 rounded-lg bg-brand px-3 py-2 text-[11px] font-semibold text-on-brand">
      <span>{text}</span>
      {action && <span className="rounded-md bg-card px-2 py-0.5 text-[10px] text-brand-strong">{action}</span>}
    </div>
  );
}

export function BulletinMock() {
  const fields = [
    ["설교 제목", "함께 지어져 가는 교회"],
    ["본문 말씀", "에베소서 2:19-22"],
    ["찬송", "210장 · 시온성과 같은 교회"],
  ];
  return (
    <div className="grid grid-cols-2 gap-4 bg-page p-4 text-[11px]">
      <div className="flex flex-col gap-2">
        <p className="text-xs font-bold text-text">8월 첫째 주 주보 편집</p>
        {fields.map(([label, value]) => (
          <div key={label} className="rounded-lg border border-line bg-card px-2.5 py-1.5">
            <p className="text-[9px] text-text-tertiary">{label}</p>
            <p className="font-medium text-text">{value}</p>
          </div>
        ))}
        <p className="text-[10px] text-brand-strong">지난주 양식 그대로 불러왔습니다</p>
      </div>
      <div className="flex flex-col gap-2">
        <div className="mx-auto flex aspect-[3/4] w-3/4 flex-col gap-2 rounded-md border border-line bg-card p-3 shadow-elevation-sm">
          <span className="mx-auto h-1.5 w-1/2 rounded-full bg-line" />
          <Bars widths={["90%", "70%", "80%", "60%", "85%", "50%", "75%", "65%"]} />
        </div>
        <p className="text-center text-[9px] text-text-tertiary">A4 인쇄 미리보기</p>
        <BrandBar text="PDF · 모바일 주보 동시 발행" />
      </div>
    </div>
  );
}

const PEOPLE_ROWS = [
  ["김○○", "장로", "1구역", "재적"],
  ["이○○", "권사", "3구역", "재적"],
  ["박○○", "성도", "2구역", "새가족"],
  ["최○○", "집사", "1구역", "재적"],
];

export function PeopleMock() {
  return (
    <div className="flex flex-col gap-3 bg-page p-4 text-[11px]">
      <div className="flex items-center gap-2">
        <span className="flex-1 rounded-lg border border-line bg-card px-2.5 py-1.5 text-text-tertiary">이름·직분·구역으로 검색</span>
        <span className="rounded-lg bg-brand px-2.5 py-1.5 font-semibold text-on-brand">새가족 등록</span>
      </div>
      <div className="grid grid-cols-3 gap-2">
        {[
          ["전체 교인", "128명"],
          ["이번 달 새가족", "3명"],
          ["심방 예정", "5건"],
        ].map(([label, value]) => (
          <div key={label} className="rounded-lg border border-line bg-card px-2.5 py-2">
            <p className="text-[9px] text-text-tertiary">{label}</p>
            <p className="text-sm font-bold text-text">{value}</p>
          </div>
        ))}
      </div>
      <table className="w-full overflow-hidden rounded-lg border border-line bg-card text-left">
        <thead className="bg-page-alt text-[10px] text-text-tertiary">
          <tr>
            {["이름", "직분", "구역", "상태"].map((h) => (
              <th key={h} className="px-2.5 py-1.5 font-medium">
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {PEOPLE_ROWS.map(([name, title, district, status]) => (
            <tr key={name} className="border-t border-line">
              <td className="px-2.5 py-1.5 font-medium text-text">{name}</td>
              <td className="px-2.5 py-1.5 text-text-secondary">{title}</td>
              <td className="px-2.5 py-1.5 text-text-secondary">{district}</td>
              <td className="px-2.5 py-1.5">
                <span className={`rounded-full px-1.5 py-0.5 text-[10px] ${status === "새가족" ? "bg-brand-soft font-semibold text-brand-strong" : "bg-fill text-text-secondary"}`}>
                  {status}
                </span>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

const WEEKLY_BARS = [42, 65, 50, 78, 58, 88, 70];

export function FinanceMock() {
  return (
    <div className="flex flex-col gap-3 bg-page p-4 text-[11px]">
      <div className="grid grid-cols-3 gap-2">
        {[
          ["이번 주 십일조", "42건"],
          ["감사헌금", "17건"],
          ["선교헌금", "9건"],
        ].map(([label, value]) => (
          <div key={label} className="rounded-lg border border-line bg-card px-2.5 py-2">
            <p className="text-[9px] text-text-tertiary">{label}</p>
            <p className="text-sm font-bold text-text">{value}</p>
            <p className="text-[9px] text-success">기록 완료</p>
          </div>
        ))}
      </div>
      <div className="rounded-lg border border-line bg-card p-3">
        <div className="flex items-center justify-between">
          <p className="font-semibold text-text">주간 헌금 기록 추이</p>
          <span className="text-[9px] text-text-tertiary">최근 7주</span>
        </div>
        <div className="mt-2 flex h-20 items-end gap-2" aria-hidden>
          {WEEKLY_BARS.map((h, i) => (
            <span key={i} className={`flex-1 rounded-t ${i === WEEKLY_BARS.length - 2 ? "bg-brand" : "bg-brand-soft"}`} style={{ height: `${h}%` }} />
          ))}
        </div>
      </div>
      <BrandBar text="연말 기부금 영수증, 클릭 한 번으로" action="일괄 발급" />
    </div>
  );
}

export function WebsiteMock() {
  const rows = ["교회 소개 히어로", "예배 시간 안내", "이번 주 주보", "오시는 길"];
  return (
    <div className="grid grid-cols-[2fr_3fr] gap-3 bg-page p-4 text-[11px]">
      <div className="flex flex-col gap-1.5">
        <p className="text-xs font-bold text-text">홈페이지 섹션 구성</p>
        {rows.map((row, i) => (
          <span
            key={row}
            className={`rounded-lg border px-2.5 py-1.5 ${i === 0 ? "border-brand bg-brand-soft font-semibold text-brand-strong" : "border-line bg-card text-text-secondary"}`}
          >
            {row}
          </span>
        ))}
        <span className="rounded-lg border border-dashed border-line px-2.5 py-1.5 text-center text-text-tertiary">섹션 추가</span>
      </div>
      <div className="flex flex-col gap-2">
        <div className="overflow-hidden rounded-lg border border-line bg-card">
          <div className="flex items-center gap-1.5 border-b border-line bg-page-alt px-2 py-1">
            <span className="rounded-full bg-card px-2 py-0.5 font-mono text-[9px] text-text-tertiary">uri-church.rasu.app</span>
          </div>
          <div className="flex flex-col gap-2 p-2">
            <div className="flex h-14 flex-col justify-end rounded-md bg-brand-soft p-2">
              <span className="h-1.5 w-1/2 rounded-full bg-brand" />
              <span className="mt-1 h-1 w-1/3 rounded-full bg-brand/40" />
            </div>
            <div className="grid grid-cols-2 gap-2">
              <span className="h-8 rounded-md bg-fill" />
              <span className="h-8 rounded-md bg-fill" />
            </div>
          </div>
        </div>
        <BrandBar text="홈페이지 + 성도 앱(PWA) 발행" />
      </div>
    </div>
  );
}

export function MessagesMock() {
  const chips: Array<[string, boolean]> = [
    ["청년부", true],
    ["여전도회", true],
    ["1구역", false],
    ["제직회", false],
    ["전체 교인", false],
  ];
  return (
    <div className="flex flex-col gap-3 bg-page p-4 text-[11px]">
      <div>
        <p className="font-semibold text-text">수신 대상 선택</p>
        <div className="mt-1.5 flex flex-wrap gap-1.5">
          {chips.map(([chip, on]) => (
            <span key={chip} className={`rounded-full border px-2.5 py-1 ${on ? "border-brand bg-brand-soft font-semibold text-brand-strong" : "border-line bg-card text-text-secondary"}`}>
              {chip}
            </span>
          ))}
        </div>
      </div>
      <div className="rounded-lg border border-line bg-card p-3">
        <p className="font-semibold text-text">메시지 내용</p>
        <p className="mt-1.5 leading-relaxed text-text-secondary">[우리교회] 이번 주 토요일 오전 10시, 교회 대청소가 있습니다. 함께해 주세요.</p>
        <p className="mt-2 text-right text-[9px] text-text-tertiary">68자 · 단문(SMS)</p>
      </div>
      <BrandBar text="교적 명단 기준 128명에게 발송됩니다" action="발송하기" />
    </div>
  );
}

export function MobileAppMock() {
  return (
    <div className="flex justify-center bg-page p-4">
      <div className="w-[220px] rounded-[2rem] border-4 border-text bg-card p-3 text-[10px] shadow-elevation-lg">
        <div className="flex items-start gap-2 rounded-xl bg-page-alt p-2 shadow-elevation-sm">
          <img src="/images/logo.png" alt="" className="size-5 rounded" />
          <div className="flex-1">
            <div className="flex justify-between text-[9px] text-text-tertiary">
              <span>우리교회</span>
              <span>방금</span>
            </div>
            <p className="font-semibold text-text">이번 주 주보가 도착했어요</p>
          </div>
        </div>
        <div className="mt-2 flex h-16 flex-col justify-end rounded-xl bg-brand p-2">
          <span className="h-1.5 w-2/3 rounded-full bg-card/80" />
          <span className="mt-1 h-1 w-1/3 rounded-full bg-card/60" />
        </div>
        <div className="mt-2 rounded-xl border border-line p-2">
          <p className="font-semibold text-text">오늘의 말씀</p>
          <div className="mt-1.5">
            <Bars widths={["95%", "80%", "60%"]} />
          </div>
        </div>
        <div className="mt-2 grid grid-cols-2 gap-2">
          {["예배 안내", "교회 소식"].map((tile) => (
            <span key={tile} className="rounded-xl bg-brand-soft px-2 py-3 text-center font-semibold text-brand-strong">
              {tile}
            </span>
          ))}
        </div>
      </div>
    </div>
  );
}

export function ComplianceMock() {
  return (
    <div className="bg-page p-4">
      <ComplianceProgressCard />
    </div>
  );
}
