// The donation-receipt ledger: reading it and appending one event, recorded
// only from the state the ledger is in (the conditions live inside the
// statements, so two windows can never both issue).
import type { LocalDb } from "../data/local-db";
import type { ReceiptEventRow } from "../data/rows";
import { RECEIPT_EVENT_TYPES } from "../data/schema";
import type { CommittedWrite, DbResult, SqliteWriteStatement } from "../data/types";
import { nowIso } from "../data/values";
import { givenOrNewId, toCommittedWrite } from "../data/helpers";

export type ReceiptEventType = (typeof RECEIPT_EVENT_TYPES)[number];

export const RECEIPT_MESSAGES = {
  badReceiptType: "잘못된 영수증 사건 유형입니다",
  badReceiptAmount: "영수증 연도 또는 헌금 합계가 올바르지 않습니다",
  printWithPrevious: "출력 기록은 이전 공식 사건을 참조하지 않습니다",
  issueWithPrevious: "최초 발급은 이전 공식 사건을 참조하지 않습니다",
  previousRequired: "취소와 재발급에는 최신 공식 사건 식별자가 필요합니다",
  receiptStateChanged: "최신 영수증 상태가 달라 사건을 기록하지 않았습니다",
} as const;

export interface DonationReceiptFilter {
  personId?: string | null;
  donationYear?: number | null;
}

/** Ledger rows, of one member and one year when given, the last appended first. */
export async function getDonationReceiptEvents(
  db: LocalDb,
  filter: DonationReceiptFilter = {},
): Promise<DbResult<ReceiptEventRow[]>> {
  let sql = "SELECT * FROM donation_receipt_events WHERE tenant_id = ?";
  const values: unknown[] = [db.tenantId];
  if (typeof filter.personId === "string" && filter.personId !== "") {
    sql += " AND person_id = ?";
    values.push(filter.personId);
  }
  if (filter.donationYear !== undefined && filter.donationYear !== null) {
    sql += " AND donation_year = ?";
    values.push(filter.donationYear);
  }
  return db.selectRows<ReceiptEventRow>(`${sql} ORDER BY rowid DESC`, values);
}

/** The year's counted gifts of one member and stored kind, summed by SQLite. */
export interface ReceiptGiftSumRow {
  person_id: string;
  person_name: string | null;
  person_phone: string | null;
  purpose: string | null;
  count: number;
  total: number;
}

export interface ReceiptYearGifts {
  /** Counted gifts per member and kind (see the statement). */
  sums: ReceiptGiftSumRow[];
  /** Every gift of the year, of any status, counted or not. */
  giftCount: number;
}

/**
 * What a receipt counts, inside the statement: status exactly "completed"
 * (no other spelling), a member, and a stored number above 0 that is finite
 * (9e999 is SQLite's infinity). A fraction of a won is rounded before
 * summing, as the page's sums do.
 */
const RECEIPT_COUNTED =
  "g.status = 'completed' AND g.person_id IS NOT NULL AND g.person_id <> '' AND typeof(g.amount) IN ('integer', 'real') AND g.amount > 0 AND g.amount < 9e999";

/** The calendar year's range of `transaction_date`, a time on the last day included. */
function yearRange(year: number): [string, string] {
  const y = String(year).padStart(4, "0");
  return [`${y}-01-01`, `${y}-12-31T23:59:59.999Z`];
}

/**
 * The year's gifts for the receipts: the counted ones summed per member and
 * kind with the member's name and phone, and how many gifts the year has at
 * all. A year of 100,000 gifts answers a few thousand rows.
 */
export async function getReceiptYearGifts(db: LocalDb, year: number): Promise<DbResult<ReceiptYearGifts | null>> {
  if (!Number.isInteger(year)) return { data: null, error: RECEIPT_MESSAGES.badReceiptAmount };
  const range = yearRange(year);
  const sums = await db.selectRows<ReceiptGiftSumRow>(
    `SELECT g.person_id, p.name AS person_name, p.phone AS person_phone, g.purpose, COUNT(*) AS count, SUM(ROUND(g.amount)) AS total FROM giving_transactions g LEFT JOIN people p ON p.id = g.person_id WHERE g.tenant_id = ? AND g.transaction_date >= ? AND g.transaction_date <= ? AND ${RECEIPT_COUNTED} GROUP BY g.person_id, g.purpose`,
    [db.tenantId, ...range],
  );
  if (sums.error) return { data: null, error: sums.error };
  const all = await db.selectOne<{ n: number }>(
    "SELECT COUNT(*) AS n FROM giving_transactions WHERE tenant_id = ? AND transaction_date >= ? AND transaction_date <= ?",
    [db.tenantId, ...range],
  );
  if (all.error) return { data: null, error: all.error };
  return { data: { sums: sums.data, giftCount: Number(all.data?.n ?? 0) }, error: null };
}

export interface ReceiptEventInput {
  id?: string | null;
  personId: string;
  personName: string;
  donationYear: number;
  donationTotal: number;
  eventType: string;
  previousEventId?: string | null;
}

const RECEIPT_COLUMNS =
  "(id, tenant_id, person_id, person_name, donation_year, donation_total, event_type, previous_event_id, created_at)";
const INSERT_RECEIPT_PRINT = `INSERT INTO donation_receipt_events ${RECEIPT_COLUMNS} VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)`;
const INSERT_RECEIPT_ISSUE = `INSERT INTO donation_receipt_events ${RECEIPT_COLUMNS} SELECT ?, ?, ?, ?, ?, ?, ?, NULL, ? WHERE NOT EXISTS ( SELECT 1 FROM donation_receipt_events WHERE tenant_id = ? AND person_id = ? AND donation_year = ? AND event_type IN ('ISSUED', 'CANCELLED', 'REISSUED') )`;
function insertReceiptFollowUp(allowedPrevious: string): string {
  return `INSERT INTO donation_receipt_events ${RECEIPT_COLUMNS} SELECT ?, ?, ?, ?, ?, ?, ?, previous.id, ? FROM donation_receipt_events previous WHERE previous.id = ? AND previous.tenant_id = ? AND previous.person_id = ? AND previous.donation_year = ? AND previous.event_type IN (${allowedPrevious}) AND previous.id = ( SELECT latest.id FROM donation_receipt_events latest WHERE latest.tenant_id = ? AND latest.person_id = ? AND latest.donation_year = ? AND latest.event_type IN ('ISSUED', 'CANCELLED', 'REISSUED') ORDER BY latest.rowid DESC LIMIT 1 )`;
}
/** The official event types a cancellation or reissue may follow. */
const RECEIPT_FOLLOWS: Record<"CANCELLED" | "REISSUED", readonly ReceiptEventType[]> = {
  CANCELLED: ["ISSUED", "REISSUED"],
  REISSUED: ["CANCELLED"],
};

function isReceiptEventType(value: unknown): value is ReceiptEventType {
  return (RECEIPT_EVENT_TYPES as readonly unknown[]).includes(value);
}

function hasPrevious(id: unknown): boolean {
  return id !== undefined && id !== null && id !== "";
}

/** The checks of a receipt event that need no database; null when it may be written. */
function receiptEventProblem(input: ReceiptEventInput): string | null {
  if (!isReceiptEventType(input.eventType)) return RECEIPT_MESSAGES.badReceiptType;
  if (!Number.isInteger(input.donationYear)) return RECEIPT_MESSAGES.badReceiptAmount;
  if (typeof input.donationTotal !== "number" || !Number.isFinite(input.donationTotal) || input.donationTotal < 0) {
    return RECEIPT_MESSAGES.badReceiptAmount;
  }
  const previous = hasPrevious(input.previousEventId);
  if (input.eventType === "PRINT_OPENED" && previous) return RECEIPT_MESSAGES.printWithPrevious;
  if (input.eventType === "ISSUED" && previous) return RECEIPT_MESSAGES.issueWithPrevious;
  if ((input.eventType === "CANCELLED" || input.eventType === "REISSUED") && !previous) return RECEIPT_MESSAGES.previousRequired;
  return null;
}

function receiptStatement(input: ReceiptEventInput, id: string, tenant: string, now: string): SqliteWriteStatement {
  const row = [id, tenant, input.personId, input.personName, input.donationYear, input.donationTotal, input.eventType];
  const scope = [tenant, input.personId, input.donationYear];
  if (input.eventType === "PRINT_OPENED") return { sql: INSERT_RECEIPT_PRINT, values: [...row, null, now] };
  if (input.eventType === "ISSUED") return { sql: INSERT_RECEIPT_ISSUE, values: [...row, now, ...scope] };
  const allowed = RECEIPT_FOLLOWS[input.eventType as "CANCELLED" | "REISSUED"];
  return {
    sql: insertReceiptFollowUp(allowed.map(() => "?").join(", ")),
    values: [...row, now, input.previousEventId ?? null, ...scope, ...allowed, ...scope],
  };
}

/**
 * Appends one event to the donation-receipt ledger. Issuing, cancelling and
 * reissuing are recorded only from the state the ledger is in (see the
 * statements); printing is always recorded.
 */
export async function appendDonationReceiptEvent(
  db: LocalDb,
  input: ReceiptEventInput,
): Promise<DbResult<CommittedWrite<ReceiptEventRow> | null>> {
  const problem = receiptEventProblem(input);
  if (problem !== null) return { data: null, error: problem };
  const id = givenOrNewId(input.id);
  const now = nowIso();
  const written = await db.runWriteTransaction([receiptStatement(input, id, db.tenantId, now)]);
  if (written.error) return { data: null, error: written.error };
  if (written.data?.[0]?.rowsAffected !== 1) return { data: null, error: RECEIPT_MESSAGES.receiptStateChanged };
  const local: ReceiptEventRow = {
    id,
    tenant_id: db.tenantId,
    person_id: input.personId,
    person_name: input.personName,
    donation_year: input.donationYear,
    donation_total: input.donationTotal,
    event_type: input.eventType,
    previous_event_id: input.eventType === "CANCELLED" || input.eventType === "REISSUED" ? (input.previousEventId ?? null) : null,
    created_at: now,
  };
  const stored = await db.selectOne<ReceiptEventRow>("SELECT * FROM donation_receipt_events WHERE id = ? AND tenant_id = ?", [id, db.tenantId]);
  return toCommittedWrite(local, stored);
}
