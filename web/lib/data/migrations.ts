// Schema versions after the schema script (version 1). Each migration is safe
// to run again on a file that already has its change: columns are looked for
// before they are added, tables and indexes use IF NOT EXISTS, and the data
// updates match only old values. Table and column names here are constants.
import type { Database } from "../shell/sql";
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
} from "./schema";

/** What migrations need of a database handle. */
export type SqlHandle = Pick<Database, "execute" | "select">;

export interface SchemaMigration {
  version: number;
  description: string;
  up: (db: SqlHandle) => Promise<void>;
}

export const NEWER_SCHEMA_MESSAGE = "현재 앱보다 새로운 버전의 데이터입니다. 라수를 최신 버전으로 설치해 주세요.";

const CREATE_META = "CREATE TABLE IF NOT EXISTS _meta (key TEXT PRIMARY KEY, value TEXT)";

/** Runs statements one after another, stopping at the first failure. */
export async function runStatementsInOrder(db: SqlHandle, statements: readonly string[]): Promise<void> {
  for (const sql of statements) {
    await db.execute(sql);
  }
}

export async function hasColumn(db: SqlHandle, table: string, column: string): Promise<boolean> {
  const rows = await db.select<{ name: string }>(`PRAGMA table_info(${table})`);
  return rows.some((row) => row.name === column);
}

export async function addColumnIfMissing(
  db: SqlHandle,
  table: string,
  column: string,
  declaration: string,
): Promise<void> {
  if (await hasColumn(db, table, column)) return;
  await db.execute(`ALTER TABLE ${table} ADD COLUMN ${column} ${declaration}`);
}

async function addColumnsIfMissing(
  db: SqlHandle,
  table: string,
  columns: ReadonlyArray<readonly [string, string]>,
): Promise<void> {
  for (const [column, declaration] of columns) {
    await addColumnIfMissing(db, table, column, declaration);
  }
}

// Old category names carry a middle dot (U+00B7) between blanks.
const OLD_REGISTER = "교적 \u00b7 명부";
const OLD_MINUTES = "회의록 \u00b7 정관";
const OLD_PROPERTY = "재산 \u00b7 재정";

const ASSET_DOCUMENT_TYPES = ["부동산/임대차 관련 서류", "비품 대장", "유지보수 및 렌탈 계약서", "기타 재산/계약 서류"];

export const MIGRATIONS: readonly SchemaMigration[] = [
  {
    version: 2,
    description: "local_documents.content",
    up: (db) => addColumnIfMissing(db, "local_documents", "content", "TEXT"),
  },
  {
    version: 3,
    description: "expenses, budgets",
    up: (db) => runStatementsInOrder(db, [CREATE_EXPENSES, ...EXPENSES_INDEXES, CREATE_BUDGETS, ...BUDGETS_INDEXES]),
  },
  {
    version: 4,
    description: "people 추가 열",
    up: (db) =>
      addColumnsIfMissing(db, "people", [
        ["occupation", "TEXT"],
        ["ordination_date", "TEXT"],
        ["home_phone", "TEXT"],
        ["vehicle_info", "TEXT"],
        ["faith_head_name", "TEXT"],
        ["faith_head_relation", "TEXT"],
      ]),
  },
  {
    version: 5,
    description: "pastoral_events 시간\u00b7장소\u00b7분류",
    up: (db) =>
      addColumnsIfMissing(db, "pastoral_events", [
        ["start_time", "TEXT"],
        ["end_time", "TEXT"],
        ["is_all_day", "INTEGER NOT NULL DEFAULT 1"],
        ["location", "TEXT"],
        ["category", "TEXT"],
      ]),
  },
  {
    version: 6,
    description: "member_audit_logs",
    up: (db) => runStatementsInOrder(db, [CREATE_MEMBER_AUDIT_LOGS, ...MEMBER_AUDIT_LOGS_INDEXES]),
  },
  {
    version: 7,
    description: "people.birth_date_is_lunar",
    up: (db) => addColumnIfMissing(db, "people", "birth_date_is_lunar", "INTEGER DEFAULT 0"),
  },
  {
    version: 8,
    description: "문자 준비 기록\u00b7기부금영수증 발급대장",
    up: (db) =>
      runStatementsInOrder(db, [
        CREATE_MESSAGE_BATCHES,
        "CREATE INDEX IF NOT EXISTS idx_message_batches_tenant_created ON message_batches (tenant_id, created_at)",
        CREATE_MESSAGE_RECIPIENTS,
        "CREATE INDEX IF NOT EXISTS idx_message_recipients_batch ON message_recipients (batch_id)",
        CREATE_DONATION_RECEIPT_EVENTS,
        "CREATE INDEX IF NOT EXISTS idx_receipt_events_tenant_year ON donation_receipt_events (tenant_id, donation_year, created_at)",
        "CREATE INDEX IF NOT EXISTS idx_receipt_events_person_year ON donation_receipt_events (person_id, donation_year, created_at)",
      ]),
  },
  {
    version: 9,
    description: "목회 케어 할 일",
    up: (db) =>
      runStatementsInOrder(db, [
        CREATE_PASTORAL_CARE_TASKS,
        "CREATE INDEX IF NOT EXISTS idx_care_tenant_due ON pastoral_care_tasks (tenant_id, completed_at, due_date)",
        "CREATE INDEX IF NOT EXISTS idx_care_person ON pastoral_care_tasks (tenant_id, person_id)",
      ]),
  },
  {
    version: 10,
    description: "목회 일정 반복 규칙",
    up: (db) => addColumnIfMissing(db, "pastoral_events", "recurrence", "TEXT"),
  },
  {
    version: 11,
    description: "헌금\u00b7지출 날짜를 YYYY-MM-DD로 통일",
    up: (db) =>
      runStatementsInOrder(db, [
        "UPDATE giving_transactions SET transaction_date = substr(transaction_date, 1, 10) WHERE transaction_date LIKE '____-__-__T%'",
        "UPDATE expenses SET payment_date = substr(payment_date, 1, 10) WHERE payment_date LIKE '____-__-__T%'",
      ]),
  },
  {
    version: 12,
    description: "문서함 분류 이름 통일",
    up: async (db) => {
      // instr(...) = 1 is a case-sensitive "begins with", where "_" is itself.
      const steps: Array<[string, unknown[]]> = [
        [
          "UPDATE local_documents SET category = ? WHERE category = ? AND instr(local_path, ?) = 1",
          ["통계 보고서", OLD_REGISTER, "auto-generated/stats_"],
        ],
        ["UPDATE local_documents SET category = ? WHERE category = ?", ["교적 명부", OLD_REGISTER]],
        ["UPDATE local_documents SET category = ? WHERE category = ?", ["회의록", OLD_MINUTES]],
        [
          "UPDATE local_documents SET category = ? WHERE category = ? AND (instr(local_path, ?) = 1 OR document_type IN (?, ?, ?, ?))",
          ["자산 대장", OLD_PROPERTY, "auto-generated/ledger_", ...ASSET_DOCUMENT_TYPES],
        ],
        ["UPDATE local_documents SET category = ? WHERE category = ?", ["재정 서류", OLD_PROPERTY]],
      ];
      for (const [sql, values] of steps) {
        await db.execute(sql, values as string[]);
      }
    },
  },
];

export const LATEST_SCHEMA_VERSION = MIGRATIONS[MIGRATIONS.length - 1].version;

/** The stored schema version; anything but a whole number above 0 counts as 1. */
export async function readSchemaVersion(db: SqlHandle): Promise<number> {
  const rows = await db.select<{ value: unknown }>("SELECT value FROM _meta WHERE key = 'schema_version'");
  const raw = rows[0]?.value;
  if (raw === undefined || raw === null) return 1;
  const version = Number(raw);
  return Number.isInteger(version) && version > 0 ? version : 1;
}

/**
 * Brings a handle to LATEST_SCHEMA_VERSION, recording and logging each version
 * as it is applied. A file of a newer version is refused and left as it is.
 */
export async function runMigrations(db: SqlHandle): Promise<void> {
  await db.execute(CREATE_META);
  const stored = await readSchemaVersion(db);
  if (stored > LATEST_SCHEMA_VERSION) {
    throw new Error(NEWER_SCHEMA_MESSAGE);
  }
  for (const migration of MIGRATIONS) {
    if (migration.version <= stored) continue;
    await migration.up(db);
    await db.execute("INSERT OR REPLACE INTO _meta (key, value) VALUES ('schema_version', ?)", [
      String(migration.version),
    ]);
    console.info(`SQLite migration v${migration.version}: ${migration.description}`);
  }
}
