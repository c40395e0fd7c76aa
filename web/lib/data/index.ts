// The local data store: the data service's core, its provider and shared
// helpers. The operations are imported from ./ops/<domain> (e.g.
// `import { getMembers } from "@/lib/data/ops/members"`); they are not
// re-exported here, so a page loads only the domains it uses.
export { LocalDb, DEFAULT_TENANT } from "./local-db";
export type { CommittedWrite, DbResult, Row, SqliteWriteResult, SqliteWriteStatement } from "./types";
export type * from "./rows";
export { ROW_COLUMNS } from "./rows";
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
  diffChangedFields,
  parseChangedFields,
} from "./audit";
export type { ChangedFields, FieldChange, MemberAuditAction } from "./audit";
export { ASSET_ORIGIN, getFileUrl } from "./file-url";
