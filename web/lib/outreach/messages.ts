// Message preparation's rules: byte counting, personalisation, phone
// normalisation, the hand-over of members from the member list, the
// finder, and the records a save makes. Pure; the page and the tests share
// them.
//
// The byte count is the carriers' rough rule for Korean text: every UTF-16
// unit above 128 counts 2, so a syllable counts 2 and a character outside
// the Basic Multilingual Plane (two units) counts 4. More than 90 bytes is a
// long message (LMS).

export const SMS_BYTE_LIMIT = 90;
export const COST_SMS = 20;
export const COST_LMS = 50;

export type MessageType = "SMS" | "LMS";

export const MESSAGE_STATUS_LABELS: Record<string, string> = {
  PREPARING: "준비 기록 · 미전송",
  REQUESTED: "발송 요청 접수",
  REQUEST_FAILED: "요청 실패",
  REVIEW_REQUIRED: "확인 필요 · 재발송 금지",
};

export function countMessageBytes(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i++) bytes += text.charCodeAt(i) > 128 ? 2 : 1;
  return bytes;
}

export function messageTypeOf(text: string): MessageType {
  return countMessageBytes(text) > SMS_BYTE_LIMIT ? "LMS" : "SMS";
}

export function referenceCost(recipients: number, type: MessageType): number {
  return recipients * (type === "LMS" ? COST_LMS : COST_SMS);
}

/** The member fields a text is personalised with. */
export interface MessageMember {
  id: string;
  name: string;
  phone: string | null;
  role: string | null;
  department: string | null;
}

/** The template with #{이름}, #{직분} and #{소속} replaced; values go in literally. */
export function personalizeMessage(template: string, member: Pick<MessageMember, "name" | "role" | "department">): string {
  return template
    .split("#{이름}")
    .join(member.name ?? "")
    .split("#{직분}")
    .join(member.role || "성도")
    .split("#{소속}")
    .join(member.department || "");
}

/** The phone without "-" and blanks, or null when it is no domestic number (0 and 9 to 11 digits). */
export function normalizePhone(phone: string | null | undefined): string | null {
  const digits = (phone ?? "").replace(/[-\s]/g, "");
  return /^0\d{8,10}$/.test(digits) ? digits : null;
}

export function isEligible(member: Pick<MessageMember, "phone">): boolean {
  return typeof member.phone === "string" && member.phone !== "";
}

/**
 * The selection handed over by the member list: the ids of the eligible
 * members the stored JSON array names. Unreadable text, a value that is no
 * array and ids of members without a phone select nothing.
 */
export function readPreselection(stored: string | null, members: readonly MessageMember[]): Set<string> {
  if (stored === null) return new Set();
  let parsed: unknown;
  try {
    parsed = JSON.parse(stored);
  } catch {
    return new Set();
  }
  if (!Array.isArray(parsed)) return new Set();
  const wanted = new Set(parsed.filter((v): v is string => typeof v === "string"));
  return new Set(members.filter((m) => isEligible(m) && wanted.has(m.id)).map((m) => m.id));
}

/** Distinct non-empty values in order of first appearance. */
export function firstSeen(values: Iterable<string | null | undefined>): string[] {
  const seen = new Set<string>();
  for (const v of values) if (v) seen.add(v);
  return [...seen];
}

export interface FinderFilter {
  search: string;
  department: string;
  role: string;
}

/** The finder's results over the eligible members, in list order. */
export function findMembers<T extends MessageMember>(eligible: readonly T[], filter: FinderFilter): T[] {
  const needle = filter.search.toLowerCase();
  return eligible.filter((m) => {
    if (filter.department && m.department !== filter.department) return false;
    if (filter.role && m.role !== filter.role) return false;
    if (!needle) return true;
    return (
      (m.name ?? "").toLowerCase().includes(needle) ||
      (m.phone ?? "").includes(needle) ||
      (m.department ?? "").toLowerCase().includes(needle)
    );
  });
}

export interface PreparedRecipient {
  personId: string;
  personName: string;
  phone: string;
  finalMessage: string;
}

export type PreparedBatch =
  | { ok: true; messageType: MessageType; recipients: PreparedRecipient[]; key: string }
  | { ok: false; alert: string };

export const MESSAGE_ALERTS = {
  nothing: "대상자와 메시지 내용을 확인해 주세요.",
  badPhone: "전화번호 형식이 올바르지 않은 대상자가 있습니다. 교적에서 수정해 주세요.",
  duplicate: "이미 준비 기록을 저장했습니다. 발송 내역에서 확인해 주세요.",
  failedPrefix: "준비 기록 저장 실패: ",
  noResult: "저장 결과 없음",
  unverified: "준비 기록은 저장됐지만 재조회에 실패했습니다. 다시 저장하지 말고 발송 내역에서 확인해 주세요.",
  unknown: "저장 결과를 확인하지 못했습니다. 발송 내역을 먼저 확인해 주세요.",
} as const;

/**
 * The batch a save stores, or the alert that stops it. `lastKey` is the key
 * of the batch this compose tab saved last: the same recipients with the
 * same texts are not stored twice.
 */
export function prepareBatch(template: string, recipients: readonly MessageMember[], lastKey: string | null): PreparedBatch {
  if (recipients.length === 0 || template.trim() === "") return { ok: false, alert: MESSAGE_ALERTS.nothing };
  const prepared: PreparedRecipient[] = [];
  for (const m of recipients) {
    const phone = normalizePhone(m.phone);
    if (phone === null) return { ok: false, alert: MESSAGE_ALERTS.badPhone };
    prepared.push({ personId: m.id, personName: m.name, phone, finalMessage: personalizeMessage(template, m) });
  }
  const key = JSON.stringify(prepared);
  if (key === lastKey) return { ok: false, alert: MESSAGE_ALERTS.duplicate };
  const messageType: MessageType = prepared.some((r) => countMessageBytes(r.finalMessage) > SMS_BYTE_LIMIT) ? "LMS" : "SMS";
  return { ok: true, messageType, recipients: prepared, key };
}

export const PREVIEW_SAMPLE_NAME = "홍길동";

/** The phone preview's text for the first recipient (or a sample when none is chosen). */
export function previewMessage(template: string, first: MessageMember | null): string {
  return template
    .split("#{이름}")
    .join(first ? first.name : PREVIEW_SAMPLE_NAME)
    .split("#{직분}")
    .join(first?.role || "성도")
    .split("#{소속}")
    .join(first ? first.department || "소속없음" : "청년부");
}
