// The blank forms a church fills in itself (budget and settlement, the
// donation-receipt ledger, the cashbook, the audit file, the equipment and
// property ledgers) and the minutes of its governing bodies. Each is the
// common header, a body of tables and write-in boxes, and the common
// signature footer (without a person count). They take nothing from the
// member register: only the church profile, the requirement and the year.
//
// Every profile or catalogue value enters through `text()` (escaped); the
// rest is this module's own markup.
import type { ChurchProfile } from "../church-profile";
import { bodyNamesFor, type ComplianceItem } from "./catalogue";
import { documentHeader, signatureFooter, text } from "./document";

type FormItem = Pick<ComplianceItem, "item_key" | "legal_basis">;
export type BlankForm = (profile: ChurchProfile, docNumber: string, item: FormItem, now?: Date) => string;

const ED = `contenteditable="true"`;
const cell = (content = "", attrs = "") => `<td ${ED}${attrs ? ` ${attrs}` : ""}>${content}</td>`;
const cells = (n: number) => Array.from({ length: n }, () => cell()).join("");
const th = (label: string, width?: string) => `<th${width ? ` style="width:${width}"` : ""}>${label}</th>`;
const table = (head: string, body: string) =>
  `<table class="doc-table"><thead><tr>${head}</tr></thead><tbody>\n${body}\n</tbody></table>`;
const heading = (label: string) => `<h4 style="text-align:center;font-size:14px;font-weight:700;margin:16px 0 8px">${label}</h4>`;
const totalRow = (inner: string) => `<tr style="font-weight:700;background:#f5f5f5">${inner}</tr>`;
const note = (content: string, colour = "#888") => `<p style="font-size:11px;color:${colour};margin:8px 0">${content}</p>`;
const box = (minHeight?: number) =>
  `<div class="blank-area" ${ED}${minHeight ? ` style="min-height:${minHeight}px"` : ""}></div>`;
const SEAL = `<span style="display:inline-block;border:1px solid #333;padding:0 6px;font-size:11px">인</span>`;

function frame(profile: ChurchProfile, title: string, basis: string, docNumber: string, body: string, session: boolean, now: Date) {
  return [documentHeader(profile, title, basis, docNumber, now), body, signatureFooter(profile, session, null, now)].join("\n");
}

const numberedRows = (count: number, editable: number) =>
  Array.from({ length: count }, (_, i) => `<tr><td style="text-align:center">${i + 1}</td>${cells(editable)}</tr>`).join("\n");

const BUDGET_BASIS: Readonly<Record<string, string>> = {
  pck_tonghap: "헌법 정치 / 공동의회 결의",
  kehc: "사무총회 결의 관례",
  foursquare: "복음교회 헌법 제59조 1항 (공동의회 예산승인·결산보고)",
};
const INCOME_ITEMS = ["십일조", "감사헌금", "주일헌금", "건축헌금", "선교헌금", "절기헌금", "기타헌금", "이자수입", "전년도 이월금"];
const EXPENSE_ITEMS = [
  "교역자 사례비", "목회활동비", "선교비", "교육부 운영비", "시설유지·보수비", "공과금(전기·수도·가스)", "행사·수련회비",
  "사무·인쇄비", "차량유지비", "기타지출", "차기이월금",
];

function budgetTable(items: readonly string[], total: string): string {
  const head = th("항 목") + th("예산액 (원)", "25%") + th("결산액 (원)", "25%") + th("비 고", "20%");
  const rows = items.map((name) => `<tr>${cell(name)}${cells(3)}</tr>`).join("\n");
  return table(head, `${rows}\n${totalRow(`<td>${total}</td>${cells(2)}<td></td>`)}`);
}

const budget: BlankForm = (profile, docNumber, _item, now = new Date()) => {
  const year = now.getFullYear();
  const basis = BUDGET_BASIS[String(profile.denomination)] ?? "교회 행정 / 공동의회";
  const body = [
    heading("【 수입 부문 】"),
    budgetTable(INCOME_ITEMS, "수입 합계"),
    heading("【 지출 부문 】"),
    budgetTable(EXPENSE_ITEMS, "지출 합계"),
    `<p style="text-align:center;margin-top:16px">위와 같이 ${year}년도 예산(결산)을 보고합니다.</p>`,
  ].join("\n");
  return frame(profile, `${year}년도 예산 및 결산서`, basis, docNumber, body, false, now);
};

const donationLedger: BlankForm = (profile, docNumber, _item, now = new Date()) => {
  const year = now.getFullYear();
  const head =
    th("번호", "40px") + th("기부자명") + th("주민등록번호") + th("기부일자") + th("기부금액 (원)") + th("기부금 유형", "60px") +
    th("영수증 발급일") + th("비고");
  const body = [
    note("※ 본 대장은 소득세법 제160조의3에 의거 5년간 보존 의무가 있으며, 미비 시 발급액의 2% 가산세가 부과됩니다.", "#dc2626"),
    table(head, `${numberedRows(15, 7)}\n${totalRow(`<td colspan="4" style="text-align:center">합 계</td>${cell()}<td colspan="3"></td>`)}`),
    note("기부금 유형: 법정(소득세법 제34조 제1항) / 지정(소득세법 제34조 제2항)"),
  ].join("\n");
  return frame(profile, `${year}년도 기부금 영수증 발급 대장`, "소득세법 제160조의3", docNumber, body, false, now);
};

const cashbook: BlankForm = (profile, docNumber, _item, now = new Date()) => {
  const year = now.getFullYear();
  const basis = profile.denomination === "foursquare" ? "복음교회 헌법 제75조 1항 (재정 투명·제반서류 구비)" : "교회 행정 관례";
  const head = th("일 자", "90px") + th("적 요 (내역)") + th("수입 (원)", "100px") + th("지출 (원)", "100px") + th("잔액 (원)", "100px") + th("비 고", "80px");
  const carried = `<tr style="background:#f5f5f5"><td></td><td>전월이월</td><td></td><td></td>${cell()}<td></td></tr>`;
  const rows = Array.from({ length: 20 }, () => `<tr>${cells(6)}</tr>`).join("\n");
  const total = totalRow(`<td colspan="2" style="text-align:center">합 계</td>${cells(3)}<td></td>`);
  return frame(profile, `${year}년도 금전출납부`, basis, docNumber, table(head, `${carried}\n${rows}\n${total}`), false, now);
};

const audit: BlankForm = (profile, docNumber, _item, now = new Date()) => {
  const year = now.getFullYear();
  const label = (content: string, width?: string) => `<td style="font-weight:700${width ? `;width:${width}` : ""}">${content}</td>`;
  const period = `<table class="doc-table"><tbody>
<tr>${label("감사 대상 연도", "140px")}${cell(`${year}년도`)}</tr>
<tr>${label("감사 대상 기간")}${cell(`${year}년   월   일 ~ ${year}년   월   일`)}</tr>
</tbody></table>`;
  const auditors = table(
    th("구분", "60px") + th("성명") + th("서명/날인", "100px"),
    ["감사 1", "감사 2"].map((who) => `<tr><td style="text-align:center">${who}</td>${cell()}<td style="text-align:center">${SEAL}</td></tr>`).join("\n"),
  );
  const attachments = table(
    th("번호", "40px") + th("첨부 서류") + th("첨부 여부", "60px") + th("비고"),
    ["예산서", "결산서", "금전출납 기록"].map((name, i) => `<tr><td style="text-align:center">${i + 1}</td><td>${name}</td>${cells(2)}</tr>`).join("\n"),
  );
  const body = [period, heading("【 감사인 】"), auditors, heading("【 감사 의견 】"), box(100), heading("【 첨부 목록 】"), attachments].join("\n");
  return frame(profile, "회계감사 자료", "기성 헌법 제50조 3항·시행세칙 제10조", docNumber, body, false, now);
};

const equipment: BlankForm = (profile, docNumber, _item, now = new Date()) => {
  const basis = profile.denomination === "pck_tonghap" ? "헌법 정치 제71조 제8항" : "예장합동 헌법 제71조";
  const head =
    th("번호", "40px") + th("품 명") + th("수량", "50px") + th("취득일", "80px") + th("취득가액 (원)", "90px") + th("설치장소") +
    th("현재상태", "60px") + th("비 고");
  const body = [table(head, numberedRows(15, 7)), note("현재상태: 양호 / 보통 / 수리필요 / 폐기")].join("\n");
  return frame(profile, "비품 대장", basis, docNumber, body, false, now);
};

const property: BlankForm = (profile, docNumber, _item, now = new Date()) => {
  const d = String(profile.denomination);
  const basis =
    d === "pck_tonghap" ? "헌법 정치 제71조 제9항" : d === "foursquare" ? "복음교회 헌법 제66~67조 (유지재단 명의 취득·처분 절차)" : "예장합동 헌법 제71조";
  const head =
    th("번호", "35px") + th("소재지") + th("지목/용도", "70px") + th("면적 (㎡)", "70px") + th("취득일", "80px") + th("취득가액 (원)", "90px") +
    th("등기여부", "60px") + th("소유형태", "70px") + th("비 고");
  const body = [table(head, numberedRows(8, 8)), note("소유형태: 교회 직접소유 / 재단법인 소유 / 개인명의(신탁) 등 기재")].join("\n");
  return frame(profile, "부동산·재산 대장", basis, docNumber, body, false, now);
};

export const BLANK_FORM_TEMPLATES: Readonly<Record<string, BlankForm>> = {
  finance_budget: budget,
  finance_donation_ledger: donationLedger,
  finance_cashbook: cashbook,
  finance_audit: audit,
  ledger_equipment: equipment,
  ledger_realestate: property,
  ledger_property: property,
};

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

export function minutesTemplate(profile: ChurchProfile, docNumber: string, item: FormItem, now: Date = new Date()): string {
  const year = now.getFullYear();
  const p = minutesParts(item.item_key, item.legal_basis, profile.denomination);
  const label = (content: string, width?: string) => `<td style="font-weight:700${width ? `;width:${width}` : ""}">${content}</td>`;
  const info = `<table class="doc-table"><tbody>
<tr>${label("회의명", "120px")}${cell(`${year}년도 제    회 정기 ${text(p.meeting)}`)}</tr>
<tr>${label("일 시")}${cell(`${year}년   월   일 (  )   시   분`)}</tr>
<tr>${label("장 소")}${cell(`${text(profile.church_name)} `)}</tr>
<tr>${label("사회자")}${cell(`${p.session ? "당회장" : "담임목사"} `)}</tr>
</tbody></table>`;
  const roll = [`참석 ${p.attendee}`, `결석 ${p.attendee}`, ...(p.session ? ["배석자"] : [])]
    .map((who) => `<tr>${label(who, "120px")}${cell("", `colspan="2"`)}</tr>`)
    .join("\n");
  const attendance = `<table class="doc-table" style="margin-top:8px"><thead><tr><th colspan="3">출석 점명</th></tr></thead><tbody>\n${roll}\n</tbody></table>`;
  const section = (title: string) => `<p style="font-weight:700;margin:12px 0 0">${title}</p>`;
  const motion = (n: number) => `<p style="margin:4px 0 0 16px;color:#666">제${n}호 안건:</p>${box()}`;
  const sacraments = p.session
    ? [
        section("4. 성례전 거행 보고"),
        table(th("구분") + th("거행일") + th("분병/분잔 위원") + th("비고"), ["성찬", "세례"].map((k) => `<tr><td>${k}</td>${cells(3)}</tr>`).join("\n")),
      ].join("\n")
    : "";
  const [other, close] = p.session ? ["5", "6"] : ["4", "5"];
  const body = [
    info,
    attendance,
    section("1. 개회 선언 및 개회 기도"),
    box(),
    section("2. 전 회의록 낭독 및 채택"),
    box(),
    section("3. 안건 심의"),
    motion(1),
    motion(2),
    motion(3),
    sacraments,
    section(`${other}. 기타 보고 및 토의 사항`),
    box(),
    section(`${close}. 폐회 기도 및 폐회`),
    box(40),
  ].join("\n");
  return frame(profile, p.title, p.basis, docNumber, body, p.session, now);
}
