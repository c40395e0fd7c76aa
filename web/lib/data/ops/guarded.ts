// Writes that go through one native write transaction because they change
// several rows at once or must change a row only while a condition still
// holds: care tasks, financial reports, message batches, the donation-receipt
// ledger and the website draft. The conditions live inside the statements
// (INSERT … SELECT … WHERE, UPDATE … WHERE) or in guard statements that make
// the whole transaction fail; user text is always a bound value.
import { normalizeIsoDate } from "../../dates";
import { addOperations, type LocalDb } from "../local-db";
import { MESSAGE_STATUSES, RECEIPT_EVENT_TYPES } from "../schema";
import type { CommittedWrite, DbResult, Row, SqliteWriteStatement } from "../types";
import { newId, nowIso } from "../values";
import { firstRepeat, givenOrNewId, ok, toCommittedWrite } from "./common";
import type { MessageBatchWithRecipients } from "./content";
import { FINANCIAL_REPORT_TYPE, type FinancialReport } from "./finance";

export type MessageStatus = (typeof MESSAGE_STATUSES)[number];
export type ReceiptEventType = (typeof RECEIPT_EVENT_TYPES)[number];

export interface CareTaskInput {
  personId: string;
  assignee: string;
  dueDate: string;
}

export interface FinancialReportInput {
  title: string;
  documentDate: string | null;
  html: string;
  performedBy: string;
  auditDetails: string | null;
}

export interface MessageBatchInput {
  id?: string | null;
  messageType: string;
  originalMessage: string;
  recipients: Array<{ id?: string | null; personId: string; personName: string; phone: string; finalMessage: string }>;
}

export interface MessageResultInput {
  batchId: string;
  status: string;
  errorSummary?: string | null;
  recipients: Array<{ recipientId: string; status: string; solapiMessageId?: string | null; errorSummary?: string | null }>;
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

export interface WebsiteDraftSection {
  id?: string | null;
  type: string;
  content: Record<string, unknown>;
  settings: Record<string, unknown>;
}

export interface WebsiteDraftInput {
  websiteId: string;
  sections: WebsiteDraftSection[];
  completeSetup: boolean;
}

export interface WebsiteDraft {
  websiteId: string;
  updatedAt: string;
  sections: Array<Row & { content: Record<string, unknown>; settings: Record<string, unknown> }>;
}

export const GUARDED_WRITE_MESSAGES = {
  careTaskInput: "담당자와 예정일을 확인해 주세요",
  careTaskPerson: "대상 교인을 확인해 주세요",
  careTaskReadback: "저장은 완료됐지만 재조회에 실패했습니다. 다시 추가하지 말고 목록을 새로 확인해 주세요.",
  careNoteTooLong: "결과 메모는 500자까지 입력해 주세요",
  careTaskNotOpen: "이미 완료됐거나 대상 기록이 없습니다",
  noRecipients: "문자 수신자가 없습니다",
  repeatedRecipient: "문자 수신자 식별자가 중복되었습니다",
  badBatchStatus: "잘못된 문자 요청 상태입니다",
  noResults: "문자 처리 결과가 없습니다",
  repeatedResult: "문자 처리 결과 식별자가 중복되었습니다",
  badRecipientStatus: "잘못된 수신자 요청 상태입니다",
  batchNotFound: "문자 요청 기록을 찾지 못했습니다",
  batchDone: "이미 처리된 문자 요청입니다",
  recipientCount: "저장된 수신자 수와 처리 결과 수가 다릅니다",
  badReceiptType: "잘못된 영수증 사건 유형입니다",
  badReceiptAmount: "영수증 연도 또는 헌금 합계가 올바르지 않습니다",
  printWithPrevious: "출력 기록은 이전 공식 사건을 참조하지 않습니다",
  issueWithPrevious: "최초 발급은 이전 공식 사건을 참조하지 않습니다",
  previousRequired: "취소와 재발급에는 최신 공식 사건 식별자가 필요합니다",
  receiptStateChanged: "최신 영수증 상태가 달라 사건을 기록하지 않았습니다",
  repeatedSection: "홈페이지 섹션 식별자가 중복되었습니다",
  websiteNotFound: "이 교회의 홈페이지를 찾지 못해 저장하지 않았습니다",
} as const;

const CARE_NOTE_LIMIT = 500;
const FINANCE_CATEGORY = "재정 서류";

// --- Statement texts -----------------------------------------------------------

const INSERT_CARE_TASK =
  "INSERT INTO pastoral_care_tasks (id, tenant_id, person_id, person_name, assignee, due_date, result_note, created_at) SELECT ?, ?, id, name, ?, ?, '', ? FROM people WHERE id = ? AND tenant_id = ?";
const COMPLETE_CARE_TASK =
  "UPDATE pastoral_care_tasks SET completed_at = ?, result_note = ? WHERE id = ? AND tenant_id = ? AND completed_at IS NULL";

const INSERT_REPORT_DOCUMENT =
  "INSERT INTO local_documents (id, tenant_id, title, category, local_path, file_type, file_size, document_type, document_date, content, uploader_name, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const INSERT_REPORT_AUDIT =
  "INSERT INTO document_audit_logs (id, document_id, action, performed_by, details, created_at) VALUES (?, ?, ?, ?, ?, ?)";

const INSERT_BATCH =
  "INSERT INTO message_batches (id, tenant_id, message_type, original_message, recipient_count, status, error_summary, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
const INSERT_RECIPIENT =
  "INSERT INTO message_recipients (id, batch_id, person_id, person_name, phone, final_message, status, solapi_message_id, error_summary, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
/** Fails the transaction (status outside the CHECK list) unless the statement before it changed exactly one row. */
const GUARD_ONE_CHANGE =
  "INSERT INTO message_batches (id, tenant_id, message_type, original_message, recipient_count, status, created_at, updated_at) SELECT ?, ?, 'SMS', '', 0, 'INVALID', ?, ? WHERE changes() <> 1";
const UPDATE_BATCH_RESULT =
  "UPDATE message_batches SET status = ?, error_summary = ?, updated_at = ? WHERE id = ? AND tenant_id = ? AND status = 'PREPARING' AND recipient_count = ?";
const UPDATE_RECIPIENT_RESULT =
  "UPDATE message_recipients SET status = ?, solapi_message_id = ?, error_summary = ?, updated_at = ? WHERE id = ? AND batch_id = ? AND status = 'PREPARING' AND EXISTS ( SELECT 1 FROM message_batches b WHERE b.id = message_recipients.batch_id AND b.tenant_id = ? AND b.status = ? )";
/** Fails the transaction unless the batch and every one of its recipients left PREPARING. */
const GUARD_BATCH_COMPLETE =
  "INSERT INTO message_batches (id, tenant_id, message_type, original_message, recipient_count, status, created_at, updated_at) SELECT ?, ?, 'SMS', '', 0, 'INVALID', ?, ? WHERE NOT EXISTS ( SELECT 1 FROM message_batches b WHERE b.id = ? AND b.tenant_id = ? AND b.status = ? AND b.recipient_count = ? AND ( SELECT COUNT(*) FROM message_recipients r WHERE r.batch_id = b.id AND r.status <> 'PREPARING' ) = b.recipient_count )";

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

const DELETE_DRAFT_SECTIONS =
  "DELETE FROM website_sections WHERE website_id = ? AND EXISTS (SELECT 1 FROM websites w WHERE w.id = website_sections.website_id AND w.tenant_id = ?)";
const INSERT_DRAFT_SECTION =
  "INSERT INTO website_sections (id, website_id, type, sort_order, content, settings) SELECT ?, ?, ?, ?, ?, ? WHERE EXISTS (SELECT 1 FROM websites WHERE id = ? AND tenant_id = ?)";
const STAMP_DRAFT_WEBSITE =
  "UPDATE websites SET updated_at = ?, is_setup_completed = CASE WHEN ? THEN 1 ELSE is_setup_completed END WHERE id = ? AND tenant_id = ?";

// --- Helpers -------------------------------------------------------------------

function isMessageStatus(value: unknown): value is MessageStatus {
  return (MESSAGE_STATUSES as readonly unknown[]).includes(value);
}

/** A status a batch or recipient may move to: a known one other than PREPARING. */
function isFinalMessageStatus(value: unknown): boolean {
  return isMessageStatus(value) && value !== "PREPARING";
}

function isReceiptEventType(value: unknown): value is ReceiptEventType {
  return (RECEIPT_EVENT_TYPES as readonly unknown[]).includes(value);
}

function hasPrevious(id: unknown): boolean {
  return id !== undefined && id !== null && id !== "";
}

/** The checks of a receipt event that need no database; null when it may be written. */
function receiptEventProblem(input: ReceiptEventInput): string | null {
  if (!isReceiptEventType(input.eventType)) return GUARDED_WRITE_MESSAGES.badReceiptType;
  if (!Number.isInteger(input.donationYear)) return GUARDED_WRITE_MESSAGES.badReceiptAmount;
  if (typeof input.donationTotal !== "number" || !Number.isFinite(input.donationTotal) || input.donationTotal < 0) {
    return GUARDED_WRITE_MESSAGES.badReceiptAmount;
  }
  const previous = hasPrevious(input.previousEventId);
  if (input.eventType === "PRINT_OPENED" && previous) return GUARDED_WRITE_MESSAGES.printWithPrevious;
  if (input.eventType === "ISSUED" && previous) return GUARDED_WRITE_MESSAGES.issueWithPrevious;
  if ((input.eventType === "CANCELLED" || input.eventType === "REISSUED") && !previous) return GUARDED_WRITE_MESSAGES.previousRequired;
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

function guardOneChange(tenant: string, now: string): SqliteWriteStatement {
  return { sql: GUARD_ONE_CHANGE, values: [newId(), tenant, now, now] };
}

/** A stored JSON text as an object; anything that is not a JSON object becomes {}. */
function jsonObject(value: unknown): Record<string, unknown> {
  if (typeof value !== "string") return {};
  try {
    const parsed: unknown = JSON.parse(value);
    return parsed !== null && typeof parsed === "object" && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

async function readWebsiteDraft(db: LocalDb, websiteId: string): Promise<DbResult<WebsiteDraft | null>> {
  const website = await db.selectOne<{ updated_at: string }>("SELECT updated_at FROM websites WHERE id = ? AND tenant_id = ?", [
    websiteId,
    db.tenantId,
  ]);
  if (website.error || !website.data) return { data: null, error: website.error };
  const rows = await db.selectRows(
    "SELECT s.* FROM website_sections s INNER JOIN websites w ON w.id = s.website_id WHERE s.website_id = ? AND w.tenant_id = ? ORDER BY s.sort_order ASC",
    [websiteId, db.tenantId],
  );
  if (rows.error) return { data: null, error: rows.error };
  const sections = rows.data.map((s) => ({ ...s, content: jsonObject(s.content), settings: jsonObject(s.settings) }));
  return { data: { websiteId, updatedAt: website.data.updated_at, sections }, error: null };
}

// --- Operations -----------------------------------------------------------------

const guardedOps = {
  /**
   * Adds a care task for a member of this tenant (the name is copied from the
   * member inside the statement) and answers the stored row.
   */
  async createCareTask(this: LocalDb, input: CareTaskInput): Promise<DbResult<Row | null>> {
    const assignee = typeof input.assignee === "string" ? input.assignee.trim() : "";
    const dueDate = normalizeIsoDate(input.dueDate);
    if (!assignee || dueDate === null) return { data: null, error: GUARDED_WRITE_MESSAGES.careTaskInput };
    const id = newId();
    const written = await this.runWriteTransaction([
      { sql: INSERT_CARE_TASK, values: [id, this.tenantId, assignee, dueDate, nowIso(), input.personId, this.tenantId] },
    ]);
    if (written.error) return { data: null, error: written.error };
    if (written.data?.[0]?.rowsAffected !== 1) return { data: null, error: GUARDED_WRITE_MESSAGES.careTaskPerson };
    const stored = await this.selectOne("SELECT * FROM pastoral_care_tasks WHERE id = ? AND tenant_id = ?", [id, this.tenantId]);
    if (stored.error) return { data: null, error: GUARDED_WRITE_MESSAGES.careTaskReadback };
    return stored;
  },

  /** Completes an open task once; a second completion changes nothing. */
  async completeCareTask(this: LocalDb, id: string, note: string): Promise<DbResult<null>> {
    const text = typeof note === "string" ? note : "";
    if (text.length > CARE_NOTE_LIMIT) return { data: null, error: GUARDED_WRITE_MESSAGES.careNoteTooLong };
    const written = await this.runWriteTransaction([
      { sql: COMPLETE_CARE_TASK, values: [nowIso(), text.trim(), id, this.tenantId] },
    ]);
    if (written.error) return { data: null, error: written.error };
    return written.data?.[0]?.rowsAffected === 1 ? ok() : { data: null, error: GUARDED_WRITE_MESSAGES.careTaskNotOpen };
  },

  /** Stores a financial report with its "created" audit row, together. */
  async saveFinancialReport(this: LocalDb, input: FinancialReportInput): Promise<DbResult<CommittedWrite<FinancialReport> | null>> {
    const id = newId();
    const auditId = newId();
    const now = nowIso();
    const html = String(input.html ?? "");
    const written = await this.runWriteTransaction([
      {
        sql: INSERT_REPORT_DOCUMENT,
        values: [
          id,
          this.tenantId,
          input.title,
          FINANCE_CATEGORY,
          "",
          "html",
          new TextEncoder().encode(html).length,
          FINANCIAL_REPORT_TYPE,
          input.documentDate,
          html,
          input.performedBy,
          now,
        ],
      },
      { sql: INSERT_REPORT_AUDIT, values: [auditId, id, "created", input.performedBy, input.auditDetails, now] },
    ]);
    if (written.error) return { data: null, error: written.error };
    const local: FinancialReport = {
      id,
      tenant_id: this.tenantId,
      title: input.title,
      document_date: input.documentDate,
      html,
      created_at: now,
      audit_log_id: auditId,
      audit_action: "created",
      audit_performed_by: input.performedBy,
      audit_details: input.auditDetails,
      audit_created_at: now,
    };
    return toCommittedWrite(local, await this.getFinancialReport(id));
  },

  /** Records a message batch and its recipients, all PREPARING, together. */
  async prepareMessageBatch(
    this: LocalDb,
    input: MessageBatchInput,
  ): Promise<DbResult<CommittedWrite<MessageBatchWithRecipients> | null>> {
    const given = Array.isArray(input.recipients) ? input.recipients : [];
    if (given.length === 0) return { data: null, error: GUARDED_WRITE_MESSAGES.noRecipients };
    const batchId = givenOrNewId(input.id);
    const ids = given.map((r) => givenOrNewId(r.id));
    if (firstRepeat(ids) !== undefined) return { data: null, error: GUARDED_WRITE_MESSAGES.repeatedRecipient };
    const now = nowIso();
    const batch: Row = {
      id: batchId,
      tenant_id: this.tenantId,
      message_type: input.messageType,
      original_message: input.originalMessage,
      recipient_count: given.length,
      status: "PREPARING",
      error_summary: null,
      created_at: now,
      updated_at: now,
    };
    const recipients: Row[] = given.map((r, i) => ({
      id: ids[i],
      batch_id: batchId,
      person_id: r.personId,
      person_name: r.personName,
      phone: r.phone,
      final_message: r.finalMessage,
      status: "PREPARING",
      solapi_message_id: null,
      error_summary: null,
      created_at: now,
      updated_at: now,
    }));
    const written = await this.runWriteTransaction([
      {
        sql: INSERT_BATCH,
        values: [batchId, this.tenantId, input.messageType, input.originalMessage, given.length, "PREPARING", null, now, now],
      },
      ...given.map((r, i) => ({
        sql: INSERT_RECIPIENT,
        values: [ids[i], batchId, r.personId, r.personName, r.phone, r.finalMessage, "PREPARING", null, null, now, now],
      })),
    ]);
    if (written.error) return { data: null, error: written.error };
    return toCommittedWrite<MessageBatchWithRecipients>({ ...batch, recipients }, await this.getMessageBatch(batchId));
  },

  /**
   * Moves a PREPARING batch and every one of its recipients to their final
   * statuses in one transaction; any recipient missing, repeated or already
   * moved makes the whole transaction fail.
   */
  async updateMessageRequestResult(
    this: LocalDb,
    input: MessageResultInput,
  ): Promise<DbResult<CommittedWrite<MessageBatchWithRecipients> | null>> {
    if (!isFinalMessageStatus(input.status)) return { data: null, error: GUARDED_WRITE_MESSAGES.badBatchStatus };
    const results = Array.isArray(input.recipients) ? input.recipients : [];
    if (results.length === 0) return { data: null, error: GUARDED_WRITE_MESSAGES.noResults };
    if (firstRepeat(results.map((r) => r.recipientId)) !== undefined) return { data: null, error: GUARDED_WRITE_MESSAGES.repeatedResult };
    if (!results.every((r) => isFinalMessageStatus(r.status))) return { data: null, error: GUARDED_WRITE_MESSAGES.badRecipientStatus };
    const current = await this.getMessageBatch(input.batchId);
    if (current.error) return { data: null, error: current.error };
    if (!current.data) return { data: null, error: GUARDED_WRITE_MESSAGES.batchNotFound };
    if (current.data.status !== "PREPARING") return { data: null, error: GUARDED_WRITE_MESSAGES.batchDone };
    if (current.data.recipients.length !== results.length) return { data: null, error: GUARDED_WRITE_MESSAGES.recipientCount };

    const tenant = this.tenantId;
    const now = nowIso();
    const errorSummary = input.errorSummary ?? null;
    const statements: SqliteWriteStatement[] = [
      { sql: UPDATE_BATCH_RESULT, values: [input.status, errorSummary, now, input.batchId, tenant, results.length] },
      guardOneChange(tenant, now),
    ];
    for (const r of results) {
      statements.push(
        {
          sql: UPDATE_RECIPIENT_RESULT,
          values: [r.status, r.solapiMessageId ?? null, r.errorSummary ?? null, now, r.recipientId, input.batchId, tenant, input.status],
        },
        guardOneChange(tenant, now),
      );
    }
    statements.push({
      sql: GUARD_BATCH_COMPLETE,
      values: [newId(), tenant, now, now, input.batchId, tenant, input.status, results.length],
    });
    const written = await this.runWriteTransaction(statements);
    if (written.error) return { data: null, error: written.error };

    const byId = new Map(results.map((r) => [r.recipientId, r]));
    const local: MessageBatchWithRecipients = {
      ...current.data,
      status: input.status,
      error_summary: errorSummary,
      updated_at: now,
      recipients: current.data.recipients.map((row) => {
        const r = byId.get(String(row.id));
        if (!r) return row;
        return { ...row, status: r.status, solapi_message_id: r.solapiMessageId ?? null, error_summary: r.errorSummary ?? null, updated_at: now };
      }),
    };
    return toCommittedWrite(local, await this.getMessageBatch(input.batchId));
  },

  /**
   * Appends one event to the donation-receipt ledger. Issuing, cancelling and
   * reissuing are recorded only from the state the ledger is in (see the
   * statements); printing is always recorded.
   */
  async appendDonationReceiptEvent(this: LocalDb, input: ReceiptEventInput): Promise<DbResult<CommittedWrite<Row> | null>> {
    const problem = receiptEventProblem(input);
    if (problem !== null) return { data: null, error: problem };
    const id = givenOrNewId(input.id);
    const now = nowIso();
    const written = await this.runWriteTransaction([receiptStatement(input, id, this.tenantId, now)]);
    if (written.error) return { data: null, error: written.error };
    if (written.data?.[0]?.rowsAffected !== 1) return { data: null, error: GUARDED_WRITE_MESSAGES.receiptStateChanged };
    const local: Row = {
      id,
      tenant_id: this.tenantId,
      person_id: input.personId,
      person_name: input.personName,
      donation_year: input.donationYear,
      donation_total: input.donationTotal,
      event_type: input.eventType,
      previous_event_id: input.eventType === "CANCELLED" || input.eventType === "REISSUED" ? input.previousEventId : null,
      created_at: now,
    };
    const stored = await this.selectOne("SELECT * FROM donation_receipt_events WHERE id = ? AND tenant_id = ?", [id, this.tenantId]);
    return toCommittedWrite(local, stored);
  },

  /** Replaces all sections of the tenant's website and stamps it, together. */
  async saveWebsiteDraft(this: LocalDb, input: WebsiteDraftInput): Promise<DbResult<CommittedWrite<WebsiteDraft> | null>> {
    const given = Array.isArray(input.sections) ? input.sections : [];
    const ids = given.map((s) => givenOrNewId(s.id));
    if (firstRepeat(ids) !== undefined) return { data: null, error: GUARDED_WRITE_MESSAGES.repeatedSection };
    const tenant = this.tenantId;
    const now = nowIso();
    const sections = given.map((s, i) => ({
      id: ids[i],
      website_id: input.websiteId,
      type: s.type,
      sort_order: i,
      content: s.content,
      settings: s.settings,
    }));
    const written = await this.runWriteTransaction([
      { sql: DELETE_DRAFT_SECTIONS, values: [input.websiteId, tenant] },
      ...sections.map((s) => ({
        sql: INSERT_DRAFT_SECTION,
        values: [s.id, s.website_id, s.type, s.sort_order, JSON.stringify(s.content), JSON.stringify(s.settings), input.websiteId, tenant],
      })),
      { sql: STAMP_DRAFT_WEBSITE, values: [now, input.completeSetup === true ? 1 : 0, input.websiteId, tenant] },
    ]);
    if (written.error) return { data: null, error: written.error };
    if (written.data?.[written.data.length - 1]?.rowsAffected !== 1) return { data: null, error: GUARDED_WRITE_MESSAGES.websiteNotFound };
    const local: WebsiteDraft = { websiteId: input.websiteId, updatedAt: now, sections };
    return toCommittedWrite(local, await readWebsiteDraft(this, input.websiteId));
  },
};

addOperations(guardedOps);

type GuardedOps = typeof guardedOps;
declare module "../local-db" {
  interface LocalDb extends GuardedOps {}
}
