// The yearly church statistics report: what the register and the year's
// money can tell (officers, members by age band and baptism, the year's
// baptisms and registrations, church-school departments, income and expense
// groups), counted once by `annualStatistics`, then laid out by
// components/compliance/documents/annual-statistics.tsx as one editable
// document whose remaining cells are left to fill in by hand.
//
// The counting is one pass over the members and one over the grouped money
// rows, so 10,000 members and the sums of 100,000 gifts make a report well
// within a second.
import { memberTitle } from "../finance/ledger";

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

/** One row of the age-band table: a band's nine figures, or the subtotal of a group of bands. */
export interface AgeBandRow {
  label: string;
  /** All, baptised and not baptised members, each as men, women, both. */
  figures: number[];
  subtotal: boolean;
}

/** The bands in order, each group of bands followed by its subtotal ("청장년 소계"). */
export function ageBandRows(s: AnnualStatistics): AgeBandRow[] {
  const rows: AgeBandRow[] = [];
  let groupSum: number[] = new Array(9).fill(0);
  AGE_BANDS.forEach((band, i) => {
    const flat = s.bands[i].flat();
    groupSum = groupSum.map((v, k) => v + flat[k]);
    rows.push({ label: band.label, figures: flat, subtotal: false });
    const next = AGE_BANDS[i + 1];
    if (!next || next.group !== band.group) {
      rows.push({ label: `${band.group} 소계`, figures: groupSum, subtotal: true });
      groupSum = new Array(9).fill(0);
    }
  });
  return rows;
}
