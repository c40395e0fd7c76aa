// The local data store's core: the data service, its rows and shared
// helpers. It names no area. The operations live in their areas'
// lib/<area>/data.ts (e.g. `import { getMembers } from "@/lib/members/data"`),
// so a page loads only the areas it uses; the provider and `useDb` are
// components/common/db-provider.tsx.
export { LocalDb, DEFAULT_TENANT } from "./local-db";
export type { CommittedWrite, DbResult, Row, SqliteWriteResult, SqliteWriteStatement } from "./types";
export type * from "./rows";
export { ROW_COLUMNS } from "./rows";
export { SAFE_COLUMN_NAME, errorText, isSafeColumnName, newId, nowIso, sha256Hex, toSqlValue } from "./values";
export { CLOSED_MESSAGE, DATABASE_NAME, closePageDatabase, isDatabaseClosed, openDatabase } from "./connection";
export { LATEST_SCHEMA_VERSION, MIGRATIONS, NEWER_SCHEMA_MESSAGE } from "./migrations";
export type { SchemaMigration } from "./migrations";
export { MESSAGE_STATUSES, MEMBER_ROLES, RECEIPT_EVENT_TYPES, TABLE_NAMES } from "./schema";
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
