// The donation-receipt ledger: reading it and appending one event, recorded
// only from the state the ledger is in (the conditions live inside the
// statements, so two windows can never both issue).
import type { LocalDb } from "../local-db";
import type { ReceiptEventRow } from "../rows";
import { RECEIPT_EVENT_TYPES } from "../schema";
import type { CommittedWrite, DbResult, SqliteWriteStatement } from "../types";
import { nowIso } from "../values";
import { givenOrNewId, toCommittedWrite } from "./common";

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
