// The local data store: the data service, its provider and shared helpers.
export { DbContext, DbProvider, useDb } from "./provider";
export { LocalDb, DEFAULT_TENANT } from "./service";
export { addOperations, settingStorageKey } from "./local-db";
export type { CommittedWrite, DbResult, Row, SqliteWriteResult, SqliteWriteStatement } from "./types";
export { SAFE_COLUMN_NAME, errorText, isSafeColumnName, newId, nowIso, sha256Hex, toSqlValue } from "./values";
export { CLOSED_MESSAGE, DATABASE_NAME, closePageDatabase, isDatabaseClosed, openDatabase } from "./connection";
export { LATEST_SCHEMA_VERSION, MIGRATIONS, NEWER_SCHEMA_MESSAGE } from "./migrations";
export type { SchemaMigration } from "./migrations";
export { MESSAGE_STATUSES, PERSON_ROLES, RECEIPT_EVENT_TYPES, TABLE_NAMES } from "./schema";
export type { TableName } from "./schema";
export { PERSON_FIELDS } from "./person-fields";
export type { PersonField } from "./person-fields";
export {
  AUDIT_ACTION_LABELS,
  auditFieldLabel,
  auditPerformer,
  diffChangedFields,
  parseChangedFields,
} from "./audit";
export type { ChangedFields, FieldChange, MemberAuditAction } from "./audit";
export { ASSET_ORIGIN, getFileUrl } from "./file-url";
export { BULLETIN_FORMAT_MESSAGE, decodeBulletin } from "./bulletin-codec";

// Shapes, messages and helpers of the operations.
export { READBACK_NOT_FOUND, toCommittedWrite } from "./ops/common";
export type { BirthdayPerson } from "./ops/members";
export { CARE_SCHEMA_REQUIRED } from "./ops/calendar";
export { FINANCIAL_REPORT_TYPE } from "./ops/finance";
export type { DateRange, DonationReceiptFilter, FinancialReport } from "./ops/finance";
export { BULLETIN_DATE_MESSAGE } from "./ops/content";
export type { DecodedBulletin, MessageBatchWithRecipients, UploadFile } from "./ops/content";
export type { SectionOrder } from "./ops/website";
export { GUARDED_WRITE_MESSAGES } from "./ops/guarded";
export type {
  CareTaskInput,
  FinancialReportInput,
  MessageBatchInput,
  MessageResultInput,
  MessageStatus,
  ReceiptEventInput,
  ReceiptEventType,
  WebsiteDraft,
  WebsiteDraftInput,
  WebsiteDraftSection,
} from "./ops/guarded";
export { IMPORT_COLUMNS, IMPORT_MESSAGES, canonicalImportJson, importKey } from "./ops/import";
export type { ImportRequest, ImportResult, MemberUpdate } from "./ops/import";
export { MAINTENANCE_MESSAGES, RESTORE_FILE_NAME, missingColumnMessage, missingTableMessage } from "./ops/maintenance";
