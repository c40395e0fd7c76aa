// The requirement catalogue: which administrative documents a church must
// keep, by denomination and organisation type, with each document's risk when
// missing, its legal basis and whether this system can generate it. Beside the
// lists it holds the church-type vocabulary every screen shares (denomination
// names, governing-body names, organisation labels, default inspection months,
// category labels) and two small computations: checklist summary counts and
// the inspection-due label.
//
// Static data compiled into the front end; nothing here is stored or edited
// at run time. The tables below are written as they are published (names and
// legal bases per list, then each list's order and risk), and the lists are
// assembled from them once at load, so a name is never typed twice.
import type { ChurchProfile } from "../church-profile";

export type DenominationKey = "pck_tonghap" | "pck_hapdong" | "kehc" | "foursquare";
export type OrganizationType = "organized" | "unorganized";
export type ComplianceCategory = "legal_register" | "meeting_minutes" | "finance" | "statistics" | "asset_ledger";
export type RiskLevel = "critical" | "warning" | "info";
export type AutoGenerateType = "people_filter" | "blank_form" | "aggregate_stats";
export type ComplianceStatus = "complete" | "partial" | "missing" | "expired";

export interface ComplianceItem {
  item_key: string;
  item_name: string;
  category: ComplianceCategory;
  risk_level: RiskLevel;
  legal_basis: string;
  can_auto_generate: boolean;
  auto_generate_type?: AutoGenerateType;
  auto_generate_filter?: Readonly<Record<string, string | boolean>>;
  description: string;
}

export interface BodyNames {
  presbytery: string;
  congregationMeeting: string;
  deaconBoard: string;
}

export interface ComplianceSummary {
  critical: number;
  warning: number;
  info: number;
  complete: number;
  total: number;
}

/** Denomination key → name, in the order every picker lists them. */
export const DENOMINATION_LABELS: Readonly<Record<DenominationKey, string>> = {
  pck_tonghap: "대한예수교장로회 통합",
  pck_hapdong: "대한예수교장로회 합동",
  kehc: "기독교대한성결교회",
  foursquare: "대한예수교복음교회",
};

export const DENOMINATION_KEYS = Object.keys(DENOMINATION_LABELS) as DenominationKey[];

/** Organisation labels of every denomination but foursquare. */
export const ORGANIZATION_LABELS: Readonly<Record<OrganizationType, string>> = {
  organized: "조직교회 (장로 有)",
  unorganized: "미조직교회 (장로 無)",
};

const FOURSQUARE_ORGANIZATION_LABELS: Readonly<Record<OrganizationType, string>> = {
  organized: "조직교회 (운영위원회·제직회·공동의회 有)",
  unorganized: "미조직교회",
};

/** Month (1–12) of each denomination's yearly inspection by its supervising body. */
export const DEFAULT_INSPECTION_MONTH: Readonly<Record<DenominationKey, number>> = {
  pck_tonghap: 4,
  pck_hapdong: 4,
  kehc: 2,
  foursquare: 5,
};

const BODY_NAMES: Readonly<Record<DenominationKey, BodyNames>> = {
  pck_tonghap: { presbytery: "노회", congregationMeeting: "공동의회", deaconBoard: "제직회" },
  pck_hapdong: { presbytery: "노회", congregationMeeting: "공동의회", deaconBoard: "제직회" },
  kehc: { presbytery: "지방회", congregationMeeting: "사무총회", deaconBoard: "직원회" },
  foursquare: { presbytery: "지방회", congregationMeeting: "공동의회", deaconBoard: "제직회" },
};

/** Category key → label and emoji icon; the same for every denomination. */
export const COMPLIANCE_CATEGORY_LABELS: Readonly<Record<ComplianceCategory, { label: string; icon: string }>> = {
  legal_register: { label: "법정 명부 (헌법 제71조)", icon: "\u{1F4CB}" },
  meeting_minutes: { label: "회의록", icon: "\u{1F4DD}" },
  finance: { label: "재정 / 세무 장부", icon: "\u{1F4B0}" },
  statistics: { label: "교세 통계", icon: "\u{1F4CA}" },
  asset_ledger: { label: "물적 자산 대장", icon: "\u{1F3E2}" },
};

function isDenomination(value: unknown): value is DenominationKey {
  return typeof value === "string" && Object.prototype.hasOwnProperty.call(DENOMINATION_LABELS, value);
}

/** The governing bodies' names; an empty or unknown denomination gives pck_tonghap's. */
export function bodyNamesFor(denomination: string | null | undefined): BodyNames {
  return isDenomination(denomination) ? BODY_NAMES[denomination] : BODY_NAMES.pck_tonghap;
}

/** The organisation-type labels shown for a denomination. */
export function organizationLabelsFor(denomination: string | null | undefined): Readonly<Record<OrganizationType, string>> {
  return denomination === "foursquare" ? FOURSQUARE_ORGANIZATION_LABELS : ORGANIZATION_LABELS;
}

// ---------------------------------------------------------------------------
// The tables. Lists go by short tags: T = pck_tonghap, H = pck_hapdong,
// K = kehc, F = foursquare; O = organized, U = unorganized.

type ListTag = "TO" | "TU" | "HO" | "HU" | "KO" | "KU" | "FO" | "FU";

const LIST_KEYS: Readonly<Record<ListTag, string>> = {
  TO: "pck_tonghap_organized",
  TU: "pck_tonghap_unorganized",
  HO: "pck_hapdong_organized",
  HU: "pck_hapdong_unorganized",
  KO: "kehc_organized",
  KU: "kehc_unorganized",
  FO: "foursquare_organized",
  FU: "foursquare_unorganized",
};

interface KeySettings {
  category: ComplianceCategory;
  can_auto_generate: boolean;
  auto_generate_type?: AutoGenerateType;
  auto_generate_filter?: Readonly<Record<string, string | boolean>>;
  description: string;
}

const register = (filter: Record<string, string | boolean>, description: string): KeySettings => ({
  category: "legal_register",
  can_auto_generate: true,
  auto_generate_type: "people_filter",
  auto_generate_filter: filter,
  description,
});
const blankForm = (category: ComplianceCategory, description: string): KeySettings => ({
  category,
  can_auto_generate: true,
  auto_generate_type: "blank_form",
  description,
});

/** The 23 keys with what is the same in every list that holds them. */
const KEY_SETTINGS: Readonly<Record<string, KeySettings>> = {
  register_baptized: register({ baptism_type: "adult" }, "세례(침례)를 받은 교인의 명부"),
  register_infant_baptism: register({ baptism_type: "infant" }, "유아세례를 받은 교인의 명부"),
  register_discipline: register({ status: "disciplined" }, "책벌을 받은 교인과 해벌된 교인의 명부"),
  register_missing: register({ status: "missing" }, "6개월 이상 무단결석 교인의 명부"),
  register_transfer: register({ status: "transferred" }, "다른 교회로 옮기거나 옮겨 온 교인의 명부"),
  register_marriage: register({ event_type: "marriage" }, "교회에서 혼인한 교인의 명부"),
  register_deceased: register({ is_deceased: true }, "별세한 교인의 명부"),
  register_suspended: register({ status: "suspended" }, "교인 자격이 정지된 교인의 명부"),
  ledger_equipment: blankForm("asset_ledger", "교회 비품의 취득과 관리 대장"),
  ledger_realestate: blankForm("asset_ledger", "교회 소유 부동산의 대장"),
  minutes_session: blankForm("meeting_minutes", "당회의 회의 기록"),
  minutes_congregation: blankForm("meeting_minutes", "공동의회(사무총회)의 회의 기록"),
  minutes_deacon_board: blankForm("meeting_minutes", "제직회(직원회)의 회의 기록"),
  finance_budget: blankForm("finance", "연간 예산서와 결산서"),
  finance_donation_ledger: blankForm("finance", "발급한 기부금 영수증의 대장"),
  finance_cashbook: blankForm("finance", "교회 재정의 수입과 지출 장부"),
  stats_annual: {
    category: "statistics",
    can_auto_generate: true,
    auto_generate_type: "aggregate_stats",
    description: "상급 기관에 내는 연간 교세 통계",
  },
  register_roster: register({}, "모든 교인의 교적 기록"),
  register_catechumen: register({ status: "catechumen" }, "세례를 준비하는 원입교인의 명부"),
  ledger_property: blankForm("asset_ledger", "교회 재산의 목록"),
  history_archive: { category: "meeting_minutes", can_auto_generate: false, description: "교회의 연혁과 역사 자료철" },
  finance_audit: blankForm("finance", "회계감사에 쓰는 자료"),
  minutes_committee: blankForm("meeting_minutes", "운영위원회의 회의 기록"),
};

/** key → [lists, name, legal basis]: one row per distinct pair. */
const NAMES: Readonly<Record<string, readonly (readonly [string, string, string])[]>> = {
  register_baptized: [
    ["TO TU", "세례교인(입교인) 명부", "헌법 정치 제71조 제1항"],
    ["HO", "세례교인(유아) 명부 및 입교인 명부", "예장합동 헌법 제71조"],
    ["HU", "세례교인 명부", "예장합동 헌법 제71조"],
    ["KO KU", "세례교인명부 (서식 제23호)", "기성 헌법 제34조 2항"],
    ["FO FU", "침례교인 명부", "복음교회 헌법 제47조 (교인 자격 — 침례 받은 13세 이상)"],
  ],
  register_infant_baptism: [
    ["TO TU", "유아세례교인 명부", "헌법 정치 제71조 제2항"],
    ["KO KU", "유아세례교인명부", "기성 헌법 제34조 3항"],
  ],
  register_discipline: [["TO", "책벌 및 해벌 교인 명부", "헌법 정치 제71조 제3항"]],
  register_missing: [["TO", "실종교인 명부", "헌법 정치 제71조 제4항"]],
  register_transfer: [
    ["TO TU", "이명교인 명부", "헌법 정치 제71조 제5항"],
    ["KO KU", "전출입교인명부 (서식 제27호)", "교단 공식 서식 제27호"],
    ["FO FU", "전출입교인 명부", "복음교회 헌법 제49조 1항 (교적증서 발행·제출)"],
  ],
  register_marriage: [["TO", "혼인 명부", "헌법 정치 제71조 제6항"]],
  register_deceased: [["TO TU", "별세 명부", "헌법 정치 제71조 제7항"]],
  register_suspended: [
    ["TO", "교인자격정지 명부", "헌법 정치 제71조 제10항 (2024.12.12 신설)"],
    ["TU", "교인자격정지 명부", "헌법시행규정 제14조 (2024.12.12 개정)"],
  ],
  ledger_equipment: [["TO", "비품 대장", "헌법 정치 제71조 제8항"]],
  ledger_realestate: [["TO", "교회의 부동산 대장", "헌법 정치 제71조 제9항"]],
  minutes_session: [
    ["TO", "당회록", "헌법 정치 제70조"],
    ["HO", "당회록", "예장합동 헌법 제71조"],
    ["KO", "당회록", "기성 헌법 제48~50조"],
  ],
  minutes_congregation: [
    ["TO", "공동의회 회의록", "헌법 정치 제91조"],
    ["HO", "공동회의록", "예장합동 헌법 제71조"],
    ["KO KU", "사무총회록", "기성 헌법 제46조"],
    ["FO", "공동의회 회의록", "복음교회 헌법 제58~59조 (정기회의 연 1회 이상)"],
  ],
  minutes_deacon_board: [
    ["TO", "제직회 회의록", "헌법 정치 제79조"],
    ["TU", "제직회 회의록 (행정록)", "헌법 정치 (미조직교회 대체 기준)"],
    ["HO", "제직회의록", "예장합동 헌법 제71조"],
    ["HU", "제직회의록", "예장합동 헌법 (미조직교회 대체 기준)"],
    ["KO", "직원회의록", "기성 헌법 제47조"],
    ["KU", "직원회의록", "기성 헌법 제47조·제78조 9항"],
    ["FO", "제직회 회의록", "복음교회 헌법 제64조 (회의내용 기록·보존 의무)"],
  ],
  finance_budget: [
    ["TO", "예산 및 결산서", "헌법 정치 / 공동의회 결의"],
    ["HO", "예산 및 결산서", "교회 행정 / 공동의회"],
    ["KO KU", "예산 및 결산서", "사무총회 결의 관례"],
    ["FO", "예산 및 결산서", "복음교회 헌법 제59조 1항 (공동의회 예산승인·결산보고)"],
  ],
  finance_donation_ledger: [
    ["TO TU KO KU FO FU", "기부금 영수증 발급 대장", "소득세법 제160조의3 (5년 보존 의무)"],
    ["HO HU", "기부금 영수증 발급 대장", "소득세법 제160조의3"],
  ],
  finance_cashbook: [
    ["TO", "금전출납부 (재정 장부)", "교회 행정 관례"],
    ["TU HU", "간이 금전출납부", "교회 행정 관례"],
    ["FO FU", "금전출납부 (재정 장부)", "복음교회 헌법 제75조 1항 (재정 투명·제반서류 구비)"],
  ],
  stats_annual: [
    ["TO TU", "교세 통계 보고서", "노회 규칙 (정기노회 제출)"],
    ["HO HU", "교세 통계 보고서", "노회 규칙"],
    ["KO KU", "교세 통계 보고서", "지방회 보고 (정기회 2월)"],
    ["FO FU", "교세 통계 보고서", "복음교회 헌법 제33조 2항 5호 (총회 요구 보고서 제출 의무)"],
  ],
  register_roster: [
    ["HO HU", "교적부", "예장합동 헌법 제71조"],
    ["KO KU", "교적부 (서식 제22호)", "기성 교단 공식 서식 제22호 (교적부)"],
    ["FO FU", "교적부", "복음교회 헌법 제40조 5항 (교인 기록 작성·보관)"],
  ],
  register_catechumen: [["HO", "원입교인 명부", "예장합동 헌법 제71조"]],
  ledger_property: [
    ["HO", "교회 재산목록", "예장합동 헌법 제71조"],
    ["FO", "교회 재산목록", "복음교회 헌법 제66~67조 (유지재단 명의 취득·처분 절차)"],
  ],
  history_archive: [["HO", "교회 역사철", "예장합동 헌법 제71조"]],
  finance_audit: [["KO KU", "회계감사 자료", "기성 헌법 제50조 3항·시행세칙 제10조"]],
  minutes_committee: [["FO", "운영위원회 회의록", "복음교회 헌법 제60~62조 (매월 소집·재정 협의)"]],
};

/** Each list in checklist order, "key risk" with risk C, W or I. */
const LIST_ORDER: Readonly<Record<ListTag, string>> = {
  TO: `register_baptized C, register_infant_baptism C, register_discipline C, register_missing C,
    register_transfer C, register_marriage W, register_deceased C, register_suspended C, ledger_equipment W,
    ledger_realestate W, minutes_session C, minutes_congregation C, minutes_deacon_board W, finance_budget C,
    finance_donation_ledger C, finance_cashbook W, stats_annual C`,
  TU: `register_baptized C, register_infant_baptism W, register_deceased W, register_suspended C,
    register_transfer W, minutes_deacon_board C, finance_cashbook W, finance_donation_ledger C, stats_annual W`,
  HO: `register_roster C, register_catechumen C, register_baptized C, ledger_property W, minutes_session C,
    minutes_congregation C, minutes_deacon_board C, history_archive I, finance_budget C,
    finance_donation_ledger C, stats_annual C`,
  HU: `register_roster C, register_baptized C, minutes_deacon_board C, finance_cashbook W,
    finance_donation_ledger C, stats_annual W`,
  KO: `register_roster C, register_baptized C, register_infant_baptism W, register_transfer W, minutes_session C,
    minutes_congregation C, minutes_deacon_board W, finance_audit W, finance_budget C, finance_donation_ledger C,
    stats_annual C`,
  KU: `register_roster C, register_baptized C, register_infant_baptism W, register_transfer W,
    minutes_congregation C, minutes_deacon_board C, finance_audit W, finance_budget C, finance_donation_ledger C,
    stats_annual W`,
  FO: `register_roster C, register_baptized C, register_transfer W, minutes_committee C, minutes_congregation C,
    minutes_deacon_board C, finance_budget C, finance_cashbook W, finance_donation_ledger C, ledger_property W,
    stats_annual W`,
  FU: `register_roster C, register_baptized C, register_transfer W, finance_cashbook W, finance_donation_ledger C,
    stats_annual W`,
};

const RISKS: Readonly<Record<string, RiskLevel>> = { C: "critical", W: "warning", I: "info" };

function buildItem(tag: ListTag, entry: string): ComplianceItem {
  const [key, risk] = entry.trim().split(/\s+/);
  const settings = KEY_SETTINGS[key];
  const naming = NAMES[key]?.find(([tags]) => tags.split(" ").includes(tag));
  if (!settings || !naming || !RISKS[risk]) throw new Error(`catalogue row ${tag} ${entry} is incomplete`);
  // The fields in the row's own order: the two optional ones sit before the description.
  const item: ComplianceItem = {
    item_key: key,
    item_name: naming[1],
    category: settings.category,
    risk_level: RISKS[risk],
    legal_basis: naming[2],
    can_auto_generate: settings.can_auto_generate,
    ...(settings.auto_generate_type ? { auto_generate_type: settings.auto_generate_type } : {}),
    ...(settings.auto_generate_filter ? { auto_generate_filter: Object.freeze({ ...settings.auto_generate_filter }) } : {}),
    description: settings.description,
  };
  return Object.freeze(item);
}

/** List key ("{denomination}_{organization_type}") → its requirements in checklist order. */
export const REQUIREMENT_LISTS: Readonly<Record<string, readonly ComplianceItem[]>> = Object.freeze(
  Object.fromEntries(
    (Object.keys(LIST_KEYS) as ListTag[]).map((tag) => [
      LIST_KEYS[tag],
      Object.freeze(LIST_ORDER[tag].split(",").map((entry) => buildItem(tag, entry))),
    ]),
  ),
);

// ---------------------------------------------------------------------------
// Computations.

/** The requirement list of a church; empty for an unknown denomination or type. */
export function requirementsFor(profile: ChurchProfile | null | undefined): readonly ComplianceItem[] {
  if (!profile) return [];
  const key = `${String(profile.denomination ?? "")}_${String(profile.organization_type ?? "")}`;
  return Object.prototype.hasOwnProperty.call(REQUIREMENT_LISTS, key) ? REQUIREMENT_LISTS[key] : [];
}

/** Counts of open items by risk, done items and all items. Only "complete" is done. */
export function summarizeCompliance(
  items: readonly ComplianceItem[],
  statuses: Readonly<Record<string, ComplianceStatus | string>>,
): ComplianceSummary {
  const summary: ComplianceSummary = { critical: 0, warning: 0, info: 0, complete: 0, total: items.length };
  for (const item of items) {
    const status = Object.prototype.hasOwnProperty.call(statuses, item.item_key) ? statuses[item.item_key] : "missing";
    if (status === "complete") summary.complete += 1;
    else if (item.risk_level === "critical") summary.critical += 1;
    else if (item.risk_level === "warning") summary.warning += 1;
    else summary.info += 1;
  }
  return summary;
}

function isMonth(value: unknown): value is number {
  return typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 12;
}

/**
 * Whole months (0–11) from the current local month to the inspection month.
 * A profile without a usable month (absent, not 1–12) falls back to the
 * denomination's default month, and an unknown denomination to pck_tonghap's,
 * so the label never reads "NaN개월".
 */
export function monthsUntilInspection(
  month: number | null | undefined,
  denomination?: string | null,
  now: Date = new Date(),
): number {
  const target = isMonth(month)
    ? month
    : DEFAULT_INSPECTION_MONTH[isDenomination(denomination) ? denomination : "pck_tonghap"];
  const diff = target - (now.getMonth() + 1);
  return diff < 0 ? diff + 12 : diff;
}

/** "{B} 검사 임박" (0–1 months), "{B} 검사 {N}개월 전" (2–3), "{B} 검사 {N}개월 후" (4+). */
export function inspectionDueLabel(months: number, bodyName = "노회"): { label: string } {
  if (months <= 1) return { label: `${bodyName} 검사 임박` };
  if (months <= 3) return { label: `${bodyName} 검사 ${months}개월 전` };
  return { label: `${bodyName} 검사 ${months}개월 후` };
}

/** The inspection month a profile shows: its own, else the denomination's default. */
export function inspectionMonthOf(profile: ChurchProfile | null | undefined): number {
  const month = profile?.presbytery_inspection_month;
  if (isMonth(month)) return month;
  const d = profile?.denomination;
  return DEFAULT_INSPECTION_MONTH[isDenomination(d) ? d : "pck_tonghap"];
}
