// Schema versions after the schema script (version 1). Each migration is a
// list of statements that is safe to run again on a file that already has its
// change: columns are added only when missing (addColumn), tables and indexes
// use IF NOT EXISTS, and the data updates match only old values. The native
// side runs the script and the migrations a file needs, with the version each
// reaches, in one transaction (plugin:sql|apply_schema); see connection.ts.
// Table and column names here are constants.
import type { SchemaEntry, SchemaStepRequest } from "../shell/sql";
import {
  BUDGETS_INDEXES,
  CREATE_BUDGETS,
  CREATE_DONATION_RECEIPT_EVENTS,
  CREATE_EXPENSES,
  CREATE_MEMBER_AUDIT_LOGS,
  CREATE_MESSAGE_BATCHES,
  CREATE_MESSAGE_RECIPIENTS,
  CREATE_PASTORAL_CARE_TASKS,
  EXPENSES_INDEXES,
  MEMBER_AUDIT_LOGS_INDEXES,
  SCHEMA_SQL,
  splitSchemaScript,
} from "./schema";

export interface SchemaMigration {
  version: number;
  description: string;
  statements: readonly SchemaEntry[];
}

export const NEWER_SCHEMA_MESSAGE = "현재 앱보다 새로운 버전의 데이터입니다. 라수를 최신 버전으로 설치해 주세요.";

// Old category names carry a middle dot (U+00B7) between blanks.
const OLD_REGISTER = "교적 \u00b7 명부";
const OLD_MINUTES = "회의록 \u00b7 정관";
const OLD_PROPERTY = "재산 \u00b7 재정";

const ASSET_DOCUMENT_TYPES = ["부동산/임대차 관련 서류", "비품 대장", "유지보수 및 렌탈 계약서", "기타 재산/계약 서류"];

export const MIGRATIONS: readonly SchemaMigration[] = [
  {
    version: 2,
    description: "local_documents.content",
    statements: [{ addColumn: ["local_documents", "content", "TEXT"] }],
  },
  {
    version: 3,
    description: "expenses, budgets",
    statements: [CREATE_EXPENSES, ...EXPENSES_INDEXES, CREATE_BUDGETS, ...BUDGETS_INDEXES],
  },
  {
    version: 4,
    description: "people 추가 열",
    statements: [
      { addColumn: ["people", "occupation", "TEXT"] },
      { addColumn: ["people", "ordination_date", "TEXT"] },
      { addColumn: ["people", "home_phone", "TEXT"] },
      { addColumn: ["people", "vehicle_info", "TEXT"] },
      { addColumn: ["people", "faith_head_name", "TEXT"] },
      { addColumn: ["people", "faith_head_relation", "TEXT"] },
    ],
  },
  {
    version: 5,
    description: "pastoral_events 시간\u00b7장소\u00b7분류",
    statements: [
      { addColumn: ["pastoral_events", "start_time", "TEXT"] },
      { addColumn: ["pastoral_events", "end_time", "TEXT"] },
      { addColumn: ["pastoral_events", "is_all_day", "INTEGER NOT NULL DEFAULT 1"] },
      { addColumn: ["pastoral_events", "location", "TEXT"] },
      { addColumn: ["pastoral_events", "category", "TEXT"] },
    ],
  },
  {
    version: 6,
    description: "member_audit_logs",
    statements: [CREATE_MEMBER_AUDIT_LOGS, ...MEMBER_AUDIT_LOGS_INDEXES],
  },
  {
    version: 7,
    description: "people.birth_date_is_lunar",
    statements: [{ addColumn: ["people", "birth_date_is_lunar", "INTEGER DEFAULT 0"] }],
  },
  {
    version: 8,
    description: "문자 준비 기록\u00b7기부금영수증 발급대장",
    statements: [
      CREATE_MESSAGE_BATCHES,
      "CREATE INDEX IF NOT EXISTS idx_message_batches_tenant_created ON message_batches (tenant_id, created_at)",
      CREATE_MESSAGE_RECIPIENTS,
      "CREATE INDEX IF NOT EXISTS idx_message_recipients_batch ON message_recipients (batch_id)",
      CREATE_DONATION_RECEIPT_EVENTS,
      "CREATE INDEX IF NOT EXISTS idx_receipt_events_tenant_year ON donation_receipt_events (tenant_id, donation_year, created_at)",
      "CREATE INDEX IF NOT EXISTS idx_receipt_events_person_year ON donation_receipt_events (person_id, donation_year, created_at)",
    ],
  },
  {
    version: 9,
    description: "목회 케어 할 일",
    statements: [
      CREATE_PASTORAL_CARE_TASKS,
      "CREATE INDEX IF NOT EXISTS idx_care_tenant_due ON pastoral_care_tasks (tenant_id, completed_at, due_date)",
      "CREATE INDEX IF NOT EXISTS idx_care_person ON pastoral_care_tasks (tenant_id, person_id)",
    ],
  },
  {
    version: 10,
    description: "목회 일정 반복 규칙",
    statements: [{ addColumn: ["pastoral_events", "recurrence", "TEXT"] }],
  },
  {
    version: 11,
    description: "헌금\u00b7지출 날짜를 YYYY-MM-DD로 통일",
    statements: [
      "UPDATE giving_transactions SET transaction_date = substr(transaction_date, 1, 10) WHERE transaction_date LIKE '____-__-__T%'",
      "UPDATE expenses SET payment_date = substr(payment_date, 1, 10) WHERE payment_date LIKE '____-__-__T%'",
    ],
  },
  {
    version: 12,
    description: "문서함 분류 이름 통일",
    // instr(...) = 1 is a case-sensitive "begins with", where "_" is itself.
    statements: [
      {
        sql: "UPDATE local_documents SET category = ? WHERE category = ? AND instr(local_path, ?) = 1",
        values: ["통계 보고서", OLD_REGISTER, "auto-generated/stats_"],
      },
      { sql: "UPDATE local_documents SET category = ? WHERE category = ?", values: ["교적 명부", OLD_REGISTER] },
      { sql: "UPDATE local_documents SET category = ? WHERE category = ?", values: ["회의록", OLD_MINUTES] },
      {
        sql: "UPDATE local_documents SET category = ? WHERE category = ? AND (instr(local_path, ?) = 1 OR document_type IN (?, ?, ?, ?))",
        values: ["자산 대장", OLD_PROPERTY, "auto-generated/ledger_", ...ASSET_DOCUMENT_TYPES],
      },
      { sql: "UPDATE local_documents SET category = ? WHERE category = ?", values: ["재정 서류", OLD_PROPERTY] },
      // The register lists members newest first (created_at, then rowid, which
      // every index carries): with this index its first page is read from the
      // index's end instead of sorting the whole table. It belongs to this
      // version, so the schema stays at 12: a version-12 file made before the
      // index existed lacks an object of its version, and the opening's repair
      // runs every step again (each is safe to repeat) and makes it.
      "CREATE INDEX IF NOT EXISTS idx_people_tenant_created ON people (tenant_id, created_at)",
    ],
  },
];

export const LATEST_SCHEMA_VERSION = MIGRATIONS[MIGRATIONS.length - 1].version;

const CREATED_OBJECT = /^CREATE\s+(?:UNIQUE\s+)?(?:TABLE|INDEX|TRIGGER)\s+IF\s+NOT\s+EXISTS\s+(\w+)/i;

function createdBy(statements: readonly SchemaEntry[]): string[] {
  return statements.flatMap((entry) => {
    const match = typeof entry === "string" ? CREATED_OBJECT.exec(entry.trim()) : null;
    return match ? [match[1]] : [];
  });
}

/**
 * Every step a file may need, in version order: the schema script (1), then
 * the migrations. Each names the objects it creates; an object the script and
 * a migration both create belongs to the migration (the last step creating
 * it), since a file of a version before it never had it.
 */
export const SCHEMA_STEPS: readonly SchemaStepRequest[] = (() => {
  const raw = [
    { version: 1, statements: splitSchemaScript(SCHEMA_SQL) as SchemaEntry[] },
    ...MIGRATIONS.map((m) => ({ version: m.version, statements: [...m.statements] })),
  ];
  const owner = new Map<string, number>();
  for (const step of raw) for (const name of createdBy(step.statements)) owner.set(name, step.version);
  return raw.map((step) => ({
    ...step,
    creates: Array.from(new Set(createdBy(step.statements))).filter((name) => owner.get(name) === step.version),
  }));
})();

/** The description of a step's version, for the log. */
export function stepDescription(version: number): string {
  return version === 1 ? "schema" : (MIGRATIONS.find((m) => m.version === version)?.description ?? "");
}
