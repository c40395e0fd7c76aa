// The finance vocabulary: donation kinds, payment methods, expense
// departments with their items, statuses and the colour tones of the
// chips. Every finance screen (ledger, weekly grid, import, receipts,
// expenses, budgets, reports) reads these lists from here and nowhere else,
// so a kind or a department is spelled one way in the whole program and
// every selector lists them in the same order.
//
// The lists are data, not behaviour: they are frozen, and the helpers
// below only look values up in them.

/** The 17 donation kinds, in the order every kind selector lists them. */
export const DONATION_KINDS = Object.freeze([
  "주일헌금",
  "십일조",
  "감사헌금",
  "건축헌금",
  "선교헌금",
  "절기헌금",
  "부활절헌금",
  "맥추절헌금",
  "추수절헌금",
  "성탄절헌금",
  "신년감사헌금",
  "생일감사헌금",
  "구역헌금",
  "부흥회헌금",
  "구제헌금",
  "목적헌금",
  "기타헌금",
] as const);

export type DonationKind = (typeof DONATION_KINDS)[number];

/** The kind an empty kind counts as in per-kind sums. */
export const OTHER_DONATION_KIND: DonationKind = "기타헌금";

/** The payment methods, in order; "현금" is the preset. */
export const PAYMENT_METHODS = Object.freeze(["현금", "계좌이체", "카드", "자동이체"] as const);

export type PaymentMethod = (typeof PAYMENT_METHODS)[number];

export const DEFAULT_PAYMENT_METHOD: PaymentMethod = "현금";

export interface ExpenseDepartment {
  readonly name: string;
  readonly subItems: readonly string[];
}

/** The 10 expense departments (an expense's `category`) with their items (`sub_category`). */
export const EXPENSE_DEPARTMENTS: readonly ExpenseDepartment[] = Object.freeze(
  [
    {
      name: "서무부",
      subItems: [
        "교역자 사례금",
        "부교역자 사례금",
        "교육전도사 사례금",
        "특별사례금",
        "후생복지비",
        "목회활동비",
        "도서비",
        "총회연금",
        "외래강사비",
        "인쇄및복사비",
        "사무용품비",
      ],
    },
    { name: "친교부", subItems: ["식자재비", "친목비"] },
    { name: "전도부", subItems: ["미자립교회보조", "방송선교비", "기타선교비", "전도활동비"] },
    { name: "교육부", subItems: ["유치부", "아동부", "중고등부", "청년회", "교육비", "상회비"] },
    { name: "관리부", subItems: ["수리비", "전기수도난방비", "통신비", "비품비", "소모품비"] },
    { name: "음악부", subItems: ["찬양대운영비", "찬양사례비"] },
    { name: "봉사부", subItems: ["구제비", "소모품비"] },
    { name: "차량부", subItems: ["차량운영비", "차량보험료", "주유비"] },
    { name: "경조부", subItems: ["위문금", "축하금"] },
    { name: "재정부", subItems: ["부채상환금", "적립금", "총회노회비", "당회운영비", "기관보조비"] },
  ].map((d) => Object.freeze({ name: d.name, subItems: Object.freeze(d.subItems) })),
);

/** Status of every donation and expense this program writes. */
export const COMPLETED_STATUS = "completed";

export function isDonationKind(text: string): text is DonationKind {
  return (DONATION_KINDS as readonly string[]).includes(text);
}

export function isPaymentMethod(text: string): text is PaymentMethod {
  return (PAYMENT_METHODS as readonly string[]).includes(text);
}

export function findExpenseDepartment(name: string): ExpenseDepartment | null {
  return EXPENSE_DEPARTMENTS.find((d) => d.name === name) ?? null;
}

/** The items of a department in order; none for an unknown department. */
export function departmentItems(name: string): readonly string[] {
  return findExpenseDepartment(name)?.subItems ?? [];
}

/**
 * Rows written by earlier versions may be "pending" or "draft", in any case
 * and with blanks around; they wait in the review queues. A missing status
 * is not pending.
 */
export function isPendingStatus(status: unknown): boolean {
  if (typeof status !== "string") return false;
  const s = status.trim().toLowerCase();
  return s === "pending" || s === "draft";
}

/** True when an answered status (trimmed, any case) is "completed". */
export function isCompletedAnswer(status: unknown): boolean {
  return typeof status === "string" && status.trim().toLowerCase() === COMPLETED_STATUS;
}

// --- Labels ---------------------------------------------------------------

/** The donor of a row as listed: the name, or "무기명" without a person. */
export function donorLabel(personId: string | null | undefined, personName: string | null | undefined): string {
  if (!personId) return "무기명";
  return personName?.trim() ? personName : "무기명";
}

/** A payment method cell: the method, or "-" when the row has none. */
export function paymentMethodLabel(method: string | null | undefined): string {
  return method?.trim() ? method : "-";
}

/** A kind as summed per kind: the trimmed kind, an empty one as "기타헌금". */
export function kindOrOther(purpose: string | null | undefined): string {
  const k = (purpose ?? "").trim();
  return k === "" ? OTHER_DONATION_KIND : k;
}

/** "지출" label of an expense department or "미분류" for none. */
export function expenseCategoryLabel(category: string | null | undefined): string {
  const c = (category ?? "").trim();
  return c === "" ? "미분류" : c;
}

// --- The finance page's tabs ------------------------------------------------

export const FINANCE_TABS = Object.freeze([
  { key: "transactions", label: "헌금 내역" },
  { key: "expenses", label: "지출 관리" },
  { key: "budget", label: "예산 관리" },
  { key: "reports", label: "재정 보고서" },
  { key: "receipts", label: "기부금 영수증" },
] as const);

export type FinanceTab = (typeof FINANCE_TABS)[number]["key"];

// --- Tones ------------------------------------------------------------------

export type Tone = "blue" | "neutral" | "green" | "violet" | "orange" | "cyan" | "red";

export interface ToneTokens {
  background: string;
  text: string;
  dot: string;
}

/** The design tokens (background, text, dot) of each tone. */
export const TONE_TOKENS: Readonly<Record<Tone, ToneTokens>> = Object.freeze({
  blue: { background: "--blue-95", text: "--color-brand-primary", dot: "--color-brand-primary" },
  neutral: { background: "--fill-default", text: "--text-secondary", dot: "--text-tertiary" },
  green: { background: "--status-success-soft", text: "--status-success", dot: "--status-success" },
  violet: { background: "--violet-95", text: "--violet-50", dot: "--violet-50" },
  orange: { background: "--status-warning-soft", text: "--status-warning", dot: "--status-warning" },
  cyan: { background: "--status-cyan-soft", text: "--status-cyan", dot: "--status-cyan" },
  red: { background: "--red-95", text: "--status-danger", dot: "--status-danger" },
});

const KIND_TONES: Readonly<Record<string, Tone>> = Object.freeze({
  십일조: "blue",
  주일헌금: "neutral",
  구역헌금: "neutral",
  감사헌금: "green",
  신년감사헌금: "green",
  생일감사헌금: "green",
  선교헌금: "violet",
  부흥회헌금: "violet",
  구제헌금: "violet",
  건축헌금: "orange",
  절기헌금: "cyan",
  부활절헌금: "cyan",
  맥추절헌금: "cyan",
  추수절헌금: "cyan",
  성탄절헌금: "cyan",
});

/** The tone of a kind chip; unknown and empty kinds are neutral. */
export function kindTone(kind: string | null | undefined): Tone {
  return (kind && Object.hasOwn(KIND_TONES, kind) ? KIND_TONES[kind] : undefined) ?? "neutral";
}

const EXPENSE_CATEGORY_TONES: Readonly<Record<string, Tone>> = Object.freeze({
  운영비: "violet",
  사역비: "violet",
  시설비: "orange",
  식비: "red",
  선교비: "cyan",
  교육비: "green",
  공과금: "blue",
});

/** The tone of an expense category chip; the ten departments are neutral. */
export function expenseCategoryTone(category: string | null | undefined): Tone {
  return (category && Object.hasOwn(EXPENSE_CATEGORY_TONES, category) ? EXPENSE_CATEGORY_TONES[category] : undefined) ?? "neutral";
}

const BUDGET_COLORS: Readonly<Record<string, string>> = Object.freeze({
  운영비: "--status-warning",
  사역비: "--color-brand-primary",
  시설비: "--chart-amber",
  선교비: "--status-cyan",
  교육비: "--status-success",
  식비: "--status-danger",
  행정비: "--violet-50",
  관리비: "--text-tertiary",
  공과금: "--color-brand-primary",
  십일조: "--color-brand-primary",
  주일헌금: "--text-tertiary",
  감사헌금: "--status-success",
  건축헌금: "--status-warning",
  선교헌금: "--violet-50",
});

/** The bar colour token of a budget category. */
export function budgetColor(category: string | null | undefined): string {
  return (category && Object.hasOwn(BUDGET_COLORS, category) ? BUDGET_COLORS[category] : undefined) ?? "--text-tertiary";
}

// --- The round initial badge of a person ------------------------------------

const BADGE_PAIRS: ReadonlyArray<readonly [string, string]> = [
  ["--blue-95", "--color-brand-primary"],
  ["--violet-95", "--violet-50"],
  ["--status-success-soft", "--status-success"],
  ["--status-warning-soft", "--status-warning"],
  ["--red-95", "--status-danger"],
];

export interface InitialBadge {
  initial: string;
  background: string;
  text: string;
}

/** First character of the trimmed name, upper-cased ("?" without one), coloured by the name. */
export function initialBadge(name: string | null | undefined): InitialBadge {
  const text = name ?? "";
  const first = Array.from(text.trim())[0];
  let sum = 0;
  for (let i = 0; i < text.length; i += 1) sum += text.charCodeAt(i);
  const [background, fg] = BADGE_PAIRS[sum % BADGE_PAIRS.length];
  return { initial: first ? first.toUpperCase() : "?", background, text: fg };
}
