// Change history of the member register: action labels, the changed-fields
// text stored in `member_audit_logs.changed_fields`. Who performed a change
// comes from the church profile (auditPerformer in lib/church-profile.ts).
import { PERSON_FIELDS } from "./person-fields";

export type MemberAuditAction = "create" | "update" | "delete" | "batch_create";

export const AUDIT_ACTION_LABELS: Record<MemberAuditAction, string> = {
  create: "등록",
  update: "수정",
  delete: "삭제",
  batch_create: "일괄 등록",
};

export interface FieldChange {
  from: string;
  to: string;
}

export type ChangedFields = Record<string, FieldChange>;

const NOT_COMPARED = new Set(["id", "tenant_id", "created_at", "updated_at"]);

function comparableText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "boolean") return value ? "1" : "0";
  return String(value);
}

/**
 * The changed-fields JSON text between two versions of a member row, or null
 * when nothing differs. Values compare as text, so 0 equals false and NULL
 * equals the empty text; bookkeeping columns are not compared.
 */
export function diffChangedFields(
  beforeRow: object | null | undefined,
  afterRow: object | null | undefined,
): string | null {
  if (!afterRow) return null;
  const before = beforeRow as Record<string, unknown> | null | undefined;
  const after = afterRow as Record<string, unknown>;
  const keys = new Set<string>([...Object.keys(before ?? {}), ...Object.keys(after)]);
  const changes: ChangedFields = {};
  let changed = false;
  for (const key of keys) {
    if (NOT_COMPARED.has(key)) continue;
    const from = comparableText(before?.[key]);
    const to = comparableText(after[key]);
    if (from !== to) {
      changes[key] = { from, to };
      changed = true;
    }
  }
  return changed ? JSON.stringify(changes) : null;
}

/** The changed-fields object of a stored text; {} for empty or unreadable text. */
export function parseChangedFields(text: string | null | undefined): ChangedFields {
  if (!text) return {};
  try {
    const parsed: unknown = JSON.parse(text);
    return parsed && typeof parsed === "object" && !Array.isArray(parsed) ? (parsed as ChangedFields) : {};
  } catch {
    return {};
  }
}

const FIELD_LABELS = new Map(PERSON_FIELDS.map((f) => [f.key, f.label.replace(/\s*\([^)]*\)$/, "")]));

/** The short Korean label of a member column ("이름 (필수)" → "이름"); unknown keys unchanged. */
export function auditFieldLabel(key: string): string {
  return FIELD_LABELS.get(key) ?? key;
}
