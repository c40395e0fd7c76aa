// The blank forms a church fills in itself (budget and settlement, the
// donation-receipt ledger, the cashbook, the audit file, the equipment and
// property ledgers) and the minutes of its governing bodies, as plain data:
// which keys are forms, each form's title and legal basis by denomination,
// the budget's items, and the minutes' parts. They take nothing from the
// member register: only the church profile, the requirement and the year.
// The documents themselves are laid out by
// components/compliance/documents/forms.tsx and minutes.tsx.
import { bodyNamesFor } from "./catalogue";

export const BLANK_FORM_KEYS = [
  "finance_budget",
  "finance_donation_ledger",
  "finance_cashbook",
  "finance_audit",
  "ledger_equipment",
  "ledger_realestate",
  "ledger_property",
] as const;

export type BlankFormKey = (typeof BLANK_FORM_KEYS)[number];

export function isBlankForm(itemKey: string): itemKey is BlankFormKey {
  return (BLANK_FORM_KEYS as readonly string[]).includes(itemKey);
}

const BUDGET_BASIS: Readonly<Record<string, string>> = {
  pck_tonghap: "헌법 정치 / 공동의회 결의",
  kehc: "사무총회 결의 관례",
  foursquare: "복음교회 헌법 제59조 1항 (공동의회 예산승인·결산보고)",
};

/** A blank form's title (of the year) and legal basis for a denomination. */
export function blankFormHeading(key: BlankFormKey, denomination: unknown, year: number): { title: string; basis: string } {
  const d = String(denomination);
  switch (key) {
    case "finance_budget":
      return {
        title: `${year}년도 예산 및 결산서`,
        basis: Object.prototype.hasOwnProperty.call(BUDGET_BASIS, d) ? BUDGET_BASIS[d] : "교회 행정 / 공동의회",
      };
    case "finance_donation_ledger":
      return { title: `${year}년도 기부금 영수증 발급 대장`, basis: "소득세법 제160조의3" };
    case "finance_cashbook":
      return { title: `${year}년도 금전출납부`, basis: d === "foursquare" ? "복음교회 헌법 제75조 1항 (재정 투명·제반서류 구비)" : "교회 행정 관례" };
    case "finance_audit":
      return { title: "회계감사 자료", basis: "기성 헌법 제50조 3항·시행세칙 제10조" };
    case "ledger_equipment":
      return { title: "비품 대장", basis: d === "pck_tonghap" ? "헌법 정치 제71조 제8항" : "예장합동 헌법 제71조" };
    case "ledger_realestate":
    case "ledger_property":
      return {
        title: "부동산·재산 대장",
        basis:
          d === "pck_tonghap" ? "헌법 정치 제71조 제9항" : d === "foursquare" ? "복음교회 헌법 제66~67조 (유지재단 명의 취득·처분 절차)" : "예장합동 헌법 제71조",
      };
  }
}

export const BUDGET_INCOME_ITEMS: readonly string[] = ["십일조", "감사헌금", "주일헌금", "건축헌금", "선교헌금", "절기헌금", "기타헌금", "이자수입", "전년도 이월금"];
export const BUDGET_EXPENSE_ITEMS: readonly string[] = [
  "교역자 사례비", "목회활동비", "선교비", "교육부 운영비", "시설유지·보수비", "공과금(전기·수도·가스)", "행사·수련회비",
  "사무·인쇄비", "차량유지비", "기타지출", "차기이월금",
];

/** Title, legal basis, attendee word and meeting name of a minutes key for a denomination. */
export function minutesParts(itemKey: string, itemBasis: string, denomination: unknown) {
  const d = String(denomination ?? "");
  const bodies = bodyNamesFor(d);
  const session = itemKey === "minutes_session";
  const congregation = itemKey === "minutes_congregation";
  const committee = itemKey === "minutes_committee";
  let title = "제직회 회의록";
  let basis = "헌법 정치 (미조직교회 대체 기준)";
  if (session) [title, basis] = ["당회록", "헌법 정치 제70조"];
  else if (congregation) [title, basis] = ["공동의회 회의록", "헌법 정치 제91조"];
  else if (committee) [title, basis] = ["운영위원회 회의록", "복음교회 헌법 제60~62조"];
  if (d === "kehc" && !session) title = congregation ? `${bodies.congregationMeeting}록` : `${bodies.deaconBoard}의록`;
  if (d === "kehc" || d === "foursquare") basis = itemBasis;
  const attendee = session
    ? "장로"
    : committee
      ? "운영위원"
      : congregation
        ? d === "kehc" ? "정회원" : d === "foursquare" ? "활동교인" : "입교인"
        : d === "kehc" ? "직원" : "제직";
  const meeting =
    d === "kehc"
      ? session ? "당회" : congregation ? bodies.congregationMeeting : bodies.deaconBoard
      : title.replace(" 회의록", "").replace("록", "");
  return { title, basis, attendee, meeting, session };
}
