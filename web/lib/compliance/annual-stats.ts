// The yearly church statistics report: what the register and the year's
// money can tell (officers, members by age band and baptism, the year's
// baptisms and registrations, church-school departments, income and expense
// groups), counted once by `annualStatistics`, then laid out by
// `annualStatisticsReport` as one editable HTML document whose remaining
// cells are left to fill in by hand.
//
// The counting is one pass over the members and one over the grouped money
// rows, so 10,000 members and the sums of 100,000 gifts make a report well
// within a second. Every profile and record value enters the HTML through
// `text()`; numbers are plain integers, money is grouped Korean style.
import type { ChurchProfile } from "../church-profile";
import { groupKo } from "../format";
import { memberTitle } from "../finance/ledger";
import { bodyNamesFor } from "./catalogue";
import { text } from "./document";

export interface StatsMember {
  name?: string | null;
  gender?: string | null;
  birth_date?: string | null;
  baptism_date?: string | null;
  baptism_type?: string | null;
  registration_date?: string | null;
  role?: string | null;
  church_title?: string | null;
  department?: string | null;
  is_deceased?: number | null;
}

export interface StatsFinance {
  donations: { purpose: string; amount: number }[];
  expenses: { category: string; sub_category: string | null; amount: number }[];
}

export const AGE_BANDS: readonly { label: string; from: number; to: number; group: string }[] = [
  { label: "영유아 (0~6세)", from: 0, to: 6, group: "영유아" },
  { label: "아동/초등 (7~12세)", from: 7, to: 12, group: "아동" },
  { label: "중등 (13~15세)", from: 13, to: 15, group: "중등" },
  { label: "고등 (16~18세)", from: 16, to: 18, group: "고등" },
  { label: "20대", from: 19, to: 29, group: "청장년" },
  { label: "30대", from: 30, to: 39, group: "청장년" },
  { label: "40대", from: 40, to: 49, group: "청장년" },
  { label: "50대", from: 50, to: 59, group: "청장년" },
  { label: "60대", from: 60, to: 69, group: "청장년" },
  { label: "70대", from: 70, to: 79, group: "청장년" },
  { label: "80대", from: 80, to: 89, group: "청장년" },
  { label: "90대 이상", from: 90, to: 999, group: "청장년" },
];

export const SCHOOL_DEPARTMENTS: readonly string[] = [
  "영아부", "유아부", "유치부", "영유아유치(통합)", "초등 1학년", "초등 2학년", "초등 3학년", "초등 4학년", "초등 5학년",
  "초등 6학년", "초등 1~2학년", "초등 3~4학년", "초등 5~6학년", "저학년부(1-3학년)", "고학년부(4-6학년)", "아동부(통합)",
  "중등부", "고등부", "중고등부(통합)", "대학부", "청년부", "대학·청년부(통합)", "장년부(구역, 셀 등)", "노년부(노인학교)",
];

export const INCOME_GROUPS: readonly { label: string; kinds: readonly string[] }[] = [
  { label: "십일조 헌금", kinds: ["십일조"] },
  { label: "주일 헌금", kinds: ["주일헌금"] },
  { label: "절기 헌금", kinds: ["절기헌금", "부활절헌금", "맥추절헌금", "추수절헌금", "성탄절헌금", "신년감사헌금"] },
  { label: "목적 헌금", kinds: ["목적헌금", "건축헌금", "선교헌금"] },
  { label: "기타 헌금", kinds: ["기타헌금", "감사헌금", "생일감사헌금", "구역헌금", "부흥회헌금", "구제헌금"] },
  { label: "잡수입", kinds: [] },
  { label: "지원금", kinds: [] },
];

export const EXPENSE_GROUPS: readonly { label: string; departments: readonly string[] }[] = [
  { label: "예배비", departments: ["음악부"] },
  { label: "국내선교비", departments: ["전도부"] },
  { label: "국외선교비", departments: [] },
  { label: "교육비", departments: ["교육부"] },
  { label: "인건비", departments: ["서무부"] },
  { label: "봉사비", departments: ["봉사부"] },
  { label: "운영관리비", departments: ["관리부"] },
  { label: "노회상회비", departments: ["재정부"] },
  { label: "행사비", departments: ["친교부", "경조부"] },
  { label: "기타비용", departments: ["차량부"] },
];

/** A label's match word: without "(통합)", then without its first parenthesised part, trimmed. */
export function departmentMatchWord(label: string): string {
  return label.replace("(통합)", "").replace(/\([^)]*\)/, "").trim();
}

/** Men, women, and a third figure (men + women, or the number of members, as each row says). */
export type Triple = [number, number, number];

export interface AnnualStatistics {
  year: number;
  ministers: { label: string; counts: Triple }[];
  ministerTotal: Triple;
  officers: { elders: Triple; deaconesses: number; ordainedDeacons: number; deacons: Triple; total: Triple };
  bands: Triple[][]; // per band: [all, baptised, not baptised]
  living: Triple[]; // all, baptised, not baptised over every living member
  baptisms: { infant: Triple; child: Triple; adult: Triple; total: Triple };
  registrations: { newcomers: Triple; transfers: Triple };
  departments: Triple[];
  income: number[];
  expense: number[];
}

const isSet = (flag: unknown) => flag !== null && flag !== undefined && flag !== "" && flag !== false && Number(flag) !== 0;
const present = (value: unknown) => value !== null && value !== undefined && String(value) !== "";

/** Y minus the whole number the birth date starts with; null without one. */
export function ageIn(year: number, birthDate: string | null | undefined): number | null {
  const m = /^(\d+)/.exec(birthDate ?? "");
  return m ? year - Number(m[1]) : null;
}

class Tally {
  m = 0;
  f = 0;
  n = 0;
  add(gender: unknown): void {
    if (gender === "M") this.m += 1;
    else if (gender === "F") this.f += 1;
    this.n += 1;
  }
  /** Men, women, men + women. */
  bySex(): Triple {
    return [this.m, this.f, this.m + this.f];
  }
  /** Men, women, number of members (any gender). */
  withCount(): Triple {
    return [this.m, this.f, this.n];
  }
}

const MINISTER_TITLES: readonly { label: string; titles: readonly string[] }[] = [
  { label: "부목사", titles: ["부목사"] },
  { label: "교육목사", titles: ["교육목사"] },
  { label: "전도사", titles: ["전도사", "전임전도사", "준전임전도사"] },
  { label: "교육전도사", titles: ["교육전도사"] },
];

function firstGroup<T>(groups: readonly T[], words: (g: T) => readonly string[], value: string): number {
  return groups.findIndex((g) => words(g).some((w) => value.includes(w)));
}

export function annualStatistics(people: readonly StatsMember[], finance: StatsFinance, year: number): AnnualStatistics {
  const y = String(year);
  const ministers = MINISTER_TITLES.map(() => new Tally());
  const elders = new Tally();
  const deaconesses = new Tally();
  const ordained = new Tally();
  const deacons = new Tally();
  const officers = new Tally();
  const bands = AGE_BANDS.map(() => [new Tally(), new Tally()]);
  const living = [new Tally(), new Tally()];
  const infant = new Tally();
  const child = new Tally();
  const adult = new Tally();
  const newcomers = new Tally();
  const transfers = new Tally();
  const words = SCHOOL_DEPARTMENTS.map(departmentMatchWord);
  const departments = SCHOOL_DEPARTMENTS.map(() => new Tally());

  for (const p of people) {
    const title = memberTitle(p);
    const role = p.role ?? "";
    const mi = MINISTER_TITLES.findIndex((t) => t.titles.includes(title));
    if (mi >= 0) ministers[mi].add(p.gender);
    let officer = true;
    if (role === "장로" && (title === "장로" || title === "시무장로")) elders.add(p.gender);
    else if (role === "권사" && (title === "권사" || title === "시무권사")) deaconesses.add(p.gender);
    else if (role === "안수집사" && title === "안수집사") ordained.add(p.gender);
    else if (role === "서리집사" || role === "성도") deacons.add(p.gender);
    else officer = false;
    if (officer) officers.add(p.gender);

    if (isSet(p.is_deceased)) continue;
    const baptised = present(p.baptism_date);
    const age = ageIn(year, p.birth_date);
    living[0].add(p.gender);
    if (baptised) living[1].add(p.gender);
    if (age !== null) {
      const b = AGE_BANDS.findIndex((band) => age >= band.from && age <= band.to);
      if (b >= 0) {
        bands[b][0].add(p.gender);
        if (baptised) bands[b][1].add(p.gender);
      }
    }
    const baptisedThisYear = baptised && String(p.baptism_date).startsWith(y);
    if (baptisedThisYear) {
      if (p.baptism_type === "infant") infant.add(p.gender);
      else if (age !== null && age >= 7 && age <= 12) child.add(p.gender);
      else adult.add(p.gender);
    }
    if (String(p.registration_date ?? "").startsWith(y)) {
      if (!baptised || baptisedThisYear) newcomers.add(p.gender);
      else transfers.add(p.gender);
    }
    const dept = p.department ?? "";
    if (dept) words.forEach((w, i) => dept.includes(w) && departments[i].add(p.gender));
  }

  const minus = (a: Triple, b: Triple): Triple => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
  const bandTriples = bands.map(([all, bap]) => {
    const a = all.bySex();
    const b = bap.bySex();
    return [a, b, minus(a, b)];
  });
  const livingAll = living[0].bySex();
  const livingBap = living[1].bySex();
  const ministerCounts = ministers.map((t) => t.bySex());
  const mm = ministerCounts.reduce((s, c) => s + c[0], 0);
  const mf = ministerCounts.reduce((s, c) => s + c[1], 0);

  const income = INCOME_GROUPS.map(() => 0);
  for (const d of finance.donations) {
    const g = firstGroup(INCOME_GROUPS, (x) => x.kinds, d.purpose ?? "");
    if (g >= 0) income[g] += Number(d.amount) || 0;
  }
  const expense = EXPENSE_GROUPS.map(() => 0);
  for (const e of finance.expenses) {
    const g = firstGroup(EXPENSE_GROUPS, (x) => x.departments, e.category ?? "");
    if (g >= 0) expense[g] += Number(e.amount) || 0;
  }

  const sumTriples = (ts: Tally[]): Triple => {
    const t = new Tally();
    for (const x of ts) [t.m, t.f, t.n] = [t.m + x.m, t.f + x.f, t.n + x.n];
    return t.withCount();
  };
  return {
    year,
    ministers: MINISTER_TITLES.map((t, i) => ({ label: t.label, counts: ministerCounts[i] })),
    ministerTotal: [mm, mf, mm + mf],
    officers: {
      elders: elders.withCount(),
      deaconesses: deaconesses.n,
      ordainedDeacons: ordained.n,
      deacons: deacons.withCount(),
      total: officers.bySex(),
    },
    bands: bandTriples,
    living: [livingAll, livingBap, minus(livingAll, livingBap)],
    baptisms: { infant: infant.withCount(), child: child.withCount(), adult: adult.withCount(), total: sumTriples([infant, child, adult]) },
    registrations: { newcomers: newcomers.withCount(), transfers: transfers.withCount() },
    departments: departments.map((t) => t.withCount()),
    income,
    expense,
  };
}

// ---------------------------------------------------------------------------
// Layout.

const ED = `contenteditable="true"`;
const STYLE = `<style>
.stats-report .doc-table td { font-size: 11px; text-align: center; }
.stats-report .doc-table th { background: #f5f5f5; font-weight: 600; text-align: center; font-size: 11px; }
.stats-report .doc-table td.l { text-align: left; }
.stats-report .doc-table td.r { text-align: right; }
.stats-report .doc-table tr.sub td { background: #f5f5f5; font-weight: 700; }
.stats-report .doc-table tr.b td { font-weight: 700; }
.stats-report h4 { font-size: 13px; font-weight: 700; border-bottom: 1px solid #333; padding-bottom: 4px; margin: 18px 0 8px; }
.stats-report .page-break { break-before: page; page-break-before: always; }
</style>`;

const td = (content: string | number, cls = "", attrs = "") =>
  `<td${cls ? ` class="${cls}"` : ""}${attrs ? ` ${attrs}` : ""}>${content}</td>`;
const edit = (content = "", cls = "", attrs = "") => td(content, cls, `${ED}${attrs ? ` ${attrs}` : ""}`);
const th = (label: string, attrs = "") => `<th${attrs ? ` ${attrs}` : ""}>${label}</th>`;
const tr = (cells: string, cls = "") => `<tr${cls ? ` class="${cls}"` : ""}>${cells}</tr>`;
const nums = (t: readonly (number | string)[]) => t.map((n) => td(n)).join("");
const section = (n: number, title: string, pageBreak = false) =>
  `${pageBreak ? `<div class="page-break"></div>` : ""}<h4>${n}. ${title}</h4>`;
const tbl = (rows: string[], style = "") => `<table class="doc-table"${style ? ` style="${style}"` : ""}>${rows.join("\n")}</table>`;
const orDash = (value: unknown) => (present(value) ? text(value) : "-");
const money = (n: number) => groupKo(Math.round(n));

export function annualStatisticsReport(
  profile: ChurchProfile,
  people: readonly StatsMember[],
  finance: StatsFinance,
  now: Date = new Date(),
): string {
  const Y = now.getFullYear();
  const s = annualStatistics(people, finance, Y);
  const presbytery = bodyNamesFor(String(profile.denomination ?? "")).presbytery;
  const out: string[] = [STYLE, `<div class="stats-report">`];

  out.push(`<div style="text-align:center;border-bottom:2px solid #111;padding-bottom:10px;margin-bottom:12px">
<h2 style="font-size:18px;font-weight:800">${text(profile.church_name)} 교회 교세 통계보고표</h2>
<div style="font-size:12px">— ${Y}년 12월 31일 현재 —</div></div>`);

  // 1. Basic information
  const organised = profile.organization_type === "organized";
  const dependent = profile.independence_type === "자립대상";
  const address = present(profile.church_address) ? td(text(profile.church_address), "l") : edit("-", "l");
  out.push(
    section(1, "교회 기본정보"),
    tbl([
      tr(th(text(presbytery), `style="width:80px"`) + td(orDash(profile.presbytery), "l") + th("교회", `style="width:80px"`) + td(`<b>${text(profile.church_name)}</b>`, "l")),
      tr(th("지역구분") + td(present(profile.region_type) ? text(profile.region_type) : "소도시") + th("당회조직") + td(organised ? "조직 ■ / 미조직 □" : "조직 □ / 미조직 ■")),
      tr(th("자립구분") + td(dependent ? "자립 □ / 자립대상 ■" : "자립 ■ / 자립대상 □") + th("교회창립") + td(orDash(profile.founding_date))),
      tr(th("교회주소") + address + td("", "", `colspan="2"`)),
      tr(th("전화") + td(orDash(profile.church_phone)) + th("FAX") + td(orDash(profile.church_fax))),
      tr(th("이메일") + td(orDash(profile.church_email)) + th("홈페이지") + edit("-")),
    ]),
  );

  // 2. Ministers and officers (every member, deceased included)
  const sexHead = tr(th("구분") + th("남") + th("여") + th("계"));
  const pastor = tbl([
    tr(th("담임교역자 정보", `colspan="3"`)),
    tr(th("성명") + td(orDash(profile.pastor_name), "", `colspan="2"`)),
    tr(th("M.P") + td(orDash(profile.pastor_phone), "", `colspan="2"`)),
    tr(th("구분") + td(present(profile.pastor_title) ? text(profile.pastor_title) : "위임목사(남)", "", `colspan="2"`)),
  ], "margin-bottom:8px");
  const ministers = tbl([
    tr(th("교역자", `colspan="4"`)),
    sexHead,
    ...s.ministers.map((m) => tr(td(`${m.label} 수`) + nums(m.counts))),
    tr(td("본교단 교역자 합계") + nums(s.ministerTotal), "b"),
  ]);
  const o = s.officers;
  const officers = tbl([
    tr(th("제직", `colspan="4"`)),
    sexHead,
    tr(td("시무 장로") + nums(o.elders)),
    tr(td("시무 권사") + td("") + nums([o.deaconesses, o.deaconesses])),
    tr(td("시무 안수집사") + nums([o.ordainedDeacons]) + td("") + nums([o.ordainedDeacons])),
    tr(td("집사") + nums(o.deacons)),
    tr(td("제직 합계") + nums(o.total), "b"),
  ]);
  out.push(
    section(2, "교역자 및 제직 현황"),
    `<div style="display:flex;gap:12px;align-items:flex-start"><div style="flex:1">${pastor}${ministers}</div><div style="flex:1">${officers}</div></div>`,
  );

  // 3. Members by age band (living members)
  const rows3: string[] = [
    tr(th("구분(연령대)", `rowspan="2" style="width:140px"`) + th("총합계", `colspan="3"`) + th("세례교인<br/>(유아·아동·입교)", `colspan="3"`) + th("원입교인", `colspan="3"`)),
    tr(["남", "여", "계", "남", "여", "소계", "남", "여", "합계"].map((l) => th(l)).join("")),
  ];
  let groupSum: number[] = new Array(9).fill(0);
  AGE_BANDS.forEach((band, i) => {
    const flat = s.bands[i].flat();
    groupSum = groupSum.map((v, k) => v + flat[k]);
    rows3.push(tr(td(band.label, "l") + nums(flat)));
    const next = AGE_BANDS[i + 1];
    if (!next || next.group !== band.group) {
      rows3.push(tr(td(`${band.group} 소계`, "l") + nums(groupSum), "sub"));
      groupSum = new Array(9).fill(0);
    }
  });
  rows3.push(tr(td("전체 교인수 총계", "l") + nums(s.living.flat()), "b"));
  rows3.push(tr(td("교인 세대 수", "l") + edit("-") + td("세대", "l", `colspan="8"`)));
  out.push(section(3, "교인수 및 신급 현황", true), tbl(rows3));

  // 4. Baptisms of the year; 5. registrations of the year
  const b = s.baptisms;
  out.push(
    section(4, `${Y}년도 신급변동 현황`),
    tbl([
      tr(th("구분") + th("남") + th("여") + th("합계")),
      tr(td("유아 세례") + nums(b.infant)),
      tr(td("아동 세례") + nums(b.child)),
      tr(td("세례(입교)") + nums(b.adult)),
      tr(td("합계") + nums(b.total), "b"),
    ]),
  );
  const handRows = ["주일장년예배 평균 출석 인원", "장애 교인 수", "외국 교인 수(다문화, 이민자 등)", "1인 가구 수"];
  out.push(
    section(5, `${Y}년도 등록 현황`),
    tbl([
      sexHead,
      tr(td("초신자(새신자) 등록 수") + nums(s.registrations.newcomers)),
      tr(td("타 교인(및 이명) 등록 수") + nums(s.registrations.transfers)),
      ...handRows.map((label) => tr(td(label) + edit() + edit() + edit())),
    ]),
  );

  // 6. Church school
  out.push(
    section(6, "교회학교", true),
    tbl([
      tr(th("구분", `style="width:180px"`) + th("교회학교 설치", `colspan="2"`) + th("교사수", `colspan="3"`)),
      tr(th("") + th("있음") + th("없음") + th("남") + th("여") + th("계")),
      ...SCHOOL_DEPARTMENTS.map((label, i) => {
        const c = s.departments[i];
        return tr(td(text(label), "l") + (c[2] > 0 ? td("■") + td("□") + nums(c) : td("□") + td("■") + nums([0, 0, 0])));
      }),
    ]),
  );

  // 7. Finance
  const incomeTotal = s.income.reduce((a, v) => a + v, 0);
  const expenseTotal = s.expense.reduce((a, v) => a + v, 0);
  const moneyRows = EXPENSE_GROUPS.map((eg, k) => {
    const inc = k < INCOME_GROUPS.length ? td(INCOME_GROUPS[k].label, "l") + td(money(s.income[k]), "r") : td("") + td("");
    return tr(inc + td(eg.label, "l") + td(money(s.expense[k]), "r"));
  });
  const capital = [["차입금", "토지"], ["건축헌금", "건물"], ["전기이월금", "차입금 반환"], ["자산처분수입", "차기이월금"]];
  out.push(
    section(7, "재정결산"),
    tbl([
      tr(th("경상 수입", `colspan="2"`) + th("경상 지출", `colspan="2"`)),
      ...moneyRows,
      tr(td("소계") + td(money(incomeTotal), "r") + td("소계") + td(money(expenseTotal), "r"), "sub"),
    ], "margin-bottom:8px"),
    tbl([
      tr(th("자본 수입", `colspan="2"`) + th("자본 지출", `colspan="2"`)),
      ...capital.map(([i, e]) => tr(td(i, "l") + edit("", "r") + td(e, "l") + edit("", "r"))),
      tr(td("소계") + edit("", "r") + td("소계") + edit("", "r"), "sub"),
    ]),
  );

  // 8. Facilities; 9.–10. missions
  out.push(
    section(8, "시설현황 및 교회부동산"),
    tbl([
      tr(th("교회 부동산", `colspan="3"`)),
      tr(th("구분") + th("기초면적 (㎡)") + th("연면적 (㎡)")),
      ...["교회본당", "부속건물", "대지"].map((l) => tr(td(l) + edit() + edit())),
    ]),
    `<p style="font-size:12px;margin-top:8px">개척교회 : <span ${ED} style="display:inline-block;min-width:120px;border-bottom:1px solid #333">입력값 없음</span></p>`,
    section(9, "국내선교 지원현황", true),
    tbl([
      tr(th("번호", `style="width:40px"`) + th("분류") + th("사역자") + th("사역지") + th("금액")),
      ...[1, 2, 3, 4, 5].map((n) => tr(td(n) + edit() + edit() + edit() + edit())),
    ]),
    section(10, "해외선교 지원현황"),
    tbl([
      tr(th("번호", `style="width:40px"`) + th("선교국") + th("선교사(기관)") + th("금액")),
      ...[1, 2, 3, 4, 5].map((n) => tr(td(n) + edit() + edit() + edit())),
    ]),
  );

  // Signature block
  const pastorName = present(profile.pastor_name) ? text(profile.pastor_name) : "_______________";
  out.push(`<div style="text-align:right;font-size:12px;line-height:2;margin-top:24px">
<div>${Y + 1}년 ____월 ____일</div>
<div>${text(profile.church_name)}</div>
<div>담임목사 ${pastorName} <span style="display:inline-block;border:1px solid #333;padding:0 6px">인</span></div>
</div>`);
  if (profile.denomination === "kehc" || profile.denomination === "foursquare") {
    out.push(`<p style="text-align:center;color:#888;font-size:11px;margin-top:12px">본 양식은 예장 표준 교세통계 양식 기반이며 ${text(presbytery)} 제출 전 양식 확인이 필요합니다.</p>`);
  }
  out.push(`</div>`);
  return out.join("\n");
}
