// Message-preparation records: a batch with its recipients, recorded
// together, and their results, moved together or not at all.
import type { LocalDb } from "../data/local-db";
import type { MessageBatchRow, MessageRecipientRow } from "../data/rows";
import { MESSAGE_STATUSES } from "../data/schema";
import type { CommittedWrite, DbResult, SqliteWriteStatement } from "../data/types";
import { newId, nowIso } from "../data/values";
import { firstRepeat, givenOrNewId, listOwnRows, toCommittedWrite } from "../data/helpers";

export const MESSAGE_BATCH_MESSAGES = {
  noRecipients: "문자 수신자가 없습니다",
  repeatedRecipient: "문자 수신자 식별자가 중복되었습니다",
  badBatchStatus: "잘못된 문자 요청 상태입니다",
  noResults: "문자 처리 결과가 없습니다",
  repeatedResult: "문자 처리 결과 식별자가 중복되었습니다",
  badRecipientStatus: "잘못된 수신자 요청 상태입니다",
  batchNotFound: "문자 요청 기록을 찾지 못했습니다",
  batchDone: "이미 처리된 문자 요청입니다",
  recipientCount: "저장된 수신자 수와 처리 결과 수가 다릅니다",
} as const;

export interface MessageBatchWithRecipients extends MessageBatchRow {
  recipients: MessageRecipientRow[];
}

/** The batch with its recipients in the order they were added; null when absent. */
export async function getMessageBatch(db: LocalDb, id: string): Promise<DbResult<MessageBatchWithRecipients | null>> {
  const batch = await db.selectOne<MessageBatchRow>("SELECT * FROM message_batches WHERE id = ? AND tenant_id = ?", [id, db.tenantId]);
  if (batch.error || !batch.data) return { data: null, error: batch.error };
  const recipients = await db.selectRows<MessageRecipientRow>(
    "SELECT r.* FROM message_recipients r INNER JOIN message_batches b ON b.id = r.batch_id WHERE r.batch_id = ? AND b.tenant_id = ? ORDER BY r.created_at ASC, r.rowid ASC",
    [id, db.tenantId],
  );
  if (recipients.error) return { data: null, error: recipients.error };
  return { data: { ...batch.data, recipients: recipients.data }, error: null };
}

export async function getMessageBatches(db: LocalDb): Promise<DbResult<MessageBatchRow[]>> {
  return listOwnRows(db, "message_batches", "created_at DESC");
}

export type MessageStatus = (typeof MESSAGE_STATUSES)[number];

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

function isMessageStatus(value: unknown): value is MessageStatus {
  return (MESSAGE_STATUSES as readonly unknown[]).includes(value);
}

/** A status a batch or recipient may move to: a known one other than PREPARING. */
function isFinalMessageStatus(value: unknown): boolean {
  return isMessageStatus(value) && value !== "PREPARING";
}

function guardOneChange(tenant: string, now: string): SqliteWriteStatement {
  return { sql: GUARD_ONE_CHANGE, values: [newId(), tenant, now, now] };
}

/** Records a message batch and its recipients, all PREPARING, together. */
export async function prepareMessageBatch(
  db: LocalDb,
  input: MessageBatchInput,
): Promise<DbResult<CommittedWrite<MessageBatchWithRecipients> | null>> {
  const given = Array.isArray(input.recipients) ? input.recipients : [];
  if (given.length === 0) return { data: null, error: MESSAGE_BATCH_MESSAGES.noRecipients };
  const batchId = givenOrNewId(input.id);
  const ids = given.map((r) => givenOrNewId(r.id));
  if (firstRepeat(ids) !== undefined) return { data: null, error: MESSAGE_BATCH_MESSAGES.repeatedRecipient };
  const now = nowIso();
  const batch: MessageBatchRow = {
    id: batchId,
    tenant_id: db.tenantId,
    message_type: input.messageType,
    original_message: input.originalMessage,
    recipient_count: given.length,
    status: "PREPARING",
    error_summary: null,
    created_at: now,
    updated_at: now,
  };
  const recipients: MessageRecipientRow[] = given.map((r, i) => ({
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
  const written = await db.runWriteTransaction([
    {
      sql: INSERT_BATCH,
      values: [batchId, db.tenantId, input.messageType, input.originalMessage, given.length, "PREPARING", null, now, now],
    },
    ...given.map((r, i) => ({
      sql: INSERT_RECIPIENT,
      values: [ids[i], batchId, r.personId, r.personName, r.phone, r.finalMessage, "PREPARING", null, null, now, now],
    })),
  ]);
  if (written.error) return { data: null, error: written.error };
  return toCommittedWrite<MessageBatchWithRecipients>({ ...batch, recipients }, await getMessageBatch(db, batchId));
}

/**
 * Moves a PREPARING batch and every one of its recipients to their final
 * statuses in one transaction; any recipient missing, repeated or already
 * moved makes the whole transaction fail.
 */
export async function updateMessageRequestResult(
  db: LocalDb,
  input: MessageResultInput,
): Promise<DbResult<CommittedWrite<MessageBatchWithRecipients> | null>> {
  if (!isFinalMessageStatus(input.status)) return { data: null, error: MESSAGE_BATCH_MESSAGES.badBatchStatus };
  const results = Array.isArray(input.recipients) ? input.recipients : [];
  if (results.length === 0) return { data: null, error: MESSAGE_BATCH_MESSAGES.noResults };
  if (firstRepeat(results.map((r) => r.recipientId)) !== undefined) return { data: null, error: MESSAGE_BATCH_MESSAGES.repeatedResult };
  if (!results.every((r) => isFinalMessageStatus(r.status))) return { data: null, error: MESSAGE_BATCH_MESSAGES.badRecipientStatus };
  const current = await getMessageBatch(db, input.batchId);
  if (current.error) return { data: null, error: current.error };
  if (!current.data) return { data: null, error: MESSAGE_BATCH_MESSAGES.batchNotFound };
  if (current.data.status !== "PREPARING") return { data: null, error: MESSAGE_BATCH_MESSAGES.batchDone };
  if (current.data.recipients.length !== results.length) return { data: null, error: MESSAGE_BATCH_MESSAGES.recipientCount };

  const tenant = db.tenantId;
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
  const written = await db.runWriteTransaction(statements);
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
  return toCommittedWrite(local, await getMessageBatch(db, input.batchId));
}
