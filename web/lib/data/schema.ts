// The local database's tables. A new file gets the schema script below (version
// 1 plus the tables and columns that migrations 2 to 7 brought); migrations.ts
// then brings it to the latest version. Statement texts are shared between the
// script and the migrations that create the same tables, so both always agree.

const NOW = "(datetime('now'))";
const GENERATED_ID = "TEXT PRIMARY KEY DEFAULT (lower(hex(randomblob(16))))";
const TENANT = "tenant_id TEXT NOT NULL DEFAULT 'local'";

function checkIn(column: string, values: readonly string[]): string {
  return `CHECK (${column} IN (${values.map((v) => `'${v}'`).join(", ")}))`;
}

/** Standard offices of the `people.role` CHECK list. */
export const MEMBER_ROLES = [
  "목사",
  "전도사",
  "강도사",
  "장로",
  "권사",
  "안수집사",
  "서리집사",
  "성도",
  "청년",
  "학생",
  "어린이",
  "기타",
] as const;

/** Statuses of message batches and their recipients. */
export const MESSAGE_STATUSES = ["PREPARING", "REQUESTED", "REQUEST_FAILED", "REVIEW_REQUIRED"] as const;

/** Event types of the donation-receipt ledger. */
export const RECEIPT_EVENT_TYPES = ["PRINT_OPENED", "ISSUED", "CANCELLED", "REISSUED"] as const;

// ---------------------------------------------------------------------------
// Tables created by migrations as well as by the script.

export const CREATE_EXPENSES = `CREATE TABLE IF NOT EXISTS expenses (
  id ${GENERATED_ID},
  ${TENANT},
  category TEXT NOT NULL,
  sub_category TEXT,
  amount REAL NOT NULL,
  description TEXT,
  vendor TEXT,
  payment_method TEXT,
  payment_date TEXT NOT NULL,
  status TEXT NOT NULL DEFAULT 'completed',
  created_at TEXT NOT NULL DEFAULT ${NOW},
  updated_at TEXT NOT NULL DEFAULT ${NOW}
)`;

export const EXPENSES_INDEXES = [
  "CREATE INDEX IF NOT EXISTS idx_expenses_tenant ON expenses (tenant_id)",
  "CREATE INDEX IF NOT EXISTS idx_expenses_date ON expenses (payment_date)",
  "CREATE INDEX IF NOT EXISTS idx_expenses_category ON expenses (category)",
] as const;

export const CREATE_BUDGETS = `CREATE TABLE IF NOT EXISTS budgets (
  id ${GENERATED_ID},
  ${TENANT},
  fiscal_year INTEGER NOT NULL,
  type TEXT NOT NULL ${checkIn("type", ["income", "expense"])},
  category TEXT NOT NULL,
  sub_category TEXT,
  planned_amount REAL NOT NULL,
  notes TEXT,
  created_at TEXT NOT NULL DEFAULT ${NOW},
  updated_at TEXT NOT NULL DEFAULT ${NOW},
  UNIQUE (tenant_id, fiscal_year, type, category, sub_category)
)`;

export const BUDGETS_INDEXES = [
  "CREATE INDEX IF NOT EXISTS idx_budgets_tenant_year ON budgets (tenant_id, fiscal_year)",
] as const;

export const CREATE_MEMBER_AUDIT_LOGS = `CREATE TABLE IF NOT EXISTS member_audit_logs (
  id ${GENERATED_ID},
  ${TENANT},
  person_id TEXT,
  person_name TEXT NOT NULL,
  action TEXT NOT NULL ${checkIn("action", ["create", "update", "delete", "batch_create"])},
  changed_fields TEXT,
  performed_by TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT ${NOW}
)`;

export const MEMBER_AUDIT_LOGS_INDEXES = [
  "CREATE INDEX IF NOT EXISTS idx_member_audit_person ON member_audit_logs (person_id)",
  "CREATE INDEX IF NOT EXISTS idx_member_audit_created ON member_audit_logs (created_at)",
] as const;

// ---------------------------------------------------------------------------
// Tables that only migrations create.

export const CREATE_MESSAGE_BATCHES = `CREATE TABLE IF NOT EXISTS message_batches (
  id ${GENERATED_ID},
  ${TENANT},
  message_type TEXT NOT NULL ${checkIn("message_type", ["SMS", "LMS"])},
  original_message TEXT NOT NULL,
  recipient_count INTEGER NOT NULL CHECK (recipient_count >= 0),
  status TEXT NOT NULL ${checkIn("status", MESSAGE_STATUSES)},
  error_summary TEXT,
  created_at TEXT NOT NULL DEFAULT ${NOW},
  updated_at TEXT NOT NULL DEFAULT ${NOW}
)`;

export const CREATE_MESSAGE_RECIPIENTS = `CREATE TABLE IF NOT EXISTS message_recipients (
  id ${GENERATED_ID},
  batch_id TEXT NOT NULL REFERENCES message_batches(id) ON DELETE CASCADE,
  person_id TEXT NOT NULL,
  person_name TEXT NOT NULL,
  phone TEXT NOT NULL,
  final_message TEXT NOT NULL,
  status TEXT NOT NULL ${checkIn("status", MESSAGE_STATUSES)},
  solapi_message_id TEXT,
  error_summary TEXT,
  created_at TEXT NOT NULL DEFAULT ${NOW},
  updated_at TEXT NOT NULL DEFAULT ${NOW}
)`;

export const CREATE_DONATION_RECEIPT_EVENTS = `CREATE TABLE IF NOT EXISTS donation_receipt_events (
  id ${GENERATED_ID},
  ${TENANT},
  person_id TEXT NOT NULL,
  person_name TEXT NOT NULL,
  donation_year INTEGER NOT NULL,
  donation_total REAL NOT NULL,
  event_type TEXT NOT NULL ${checkIn("event_type", RECEIPT_EVENT_TYPES)},
  previous_event_id TEXT REFERENCES donation_receipt_events(id),
  created_at TEXT NOT NULL DEFAULT ${NOW}
)`;

export const CREATE_PASTORAL_CARE_TASKS = `CREATE TABLE IF NOT EXISTS pastoral_care_tasks (
  id TEXT PRIMARY KEY,
  ${TENANT},
  person_id TEXT NOT NULL,
  person_name TEXT NOT NULL,
  assignee TEXT NOT NULL,
  due_date TEXT NOT NULL,
  completed_at TEXT,
  result_note TEXT NOT NULL DEFAULT '',
  created_at TEXT NOT NULL
)`;

// ---------------------------------------------------------------------------
// The schema script of a new file. Comment lines begin with "--"; every
// statement ends with ";" and no ";" appears anywhere else.

export const SCHEMA_SQL = `
-- 동기화 변경 기록: 읽는 곳은 없고 초기화 때만 비운다
CREATE TABLE IF NOT EXISTS _sync_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  table_name TEXT NOT NULL,
  row_id TEXT NOT NULL,
  operation TEXT NOT NULL ${checkIn("operation", ["INSERT", "UPDATE", "DELETE"])},
  data_json TEXT,
  created_at TEXT NOT NULL DEFAULT ${NOW},
  synced_at TEXT
);
CREATE INDEX IF NOT EXISTS idx_sync_log_pending ON _sync_log (synced_at) WHERE synced_at IS NULL;

-- 파일 전체의 설정 값
CREATE TABLE IF NOT EXISTS _meta (
  key TEXT PRIMARY KEY,
  value TEXT
);
INSERT OR IGNORE INTO _meta (key, value) VALUES ('schema_version', '1');
INSERT OR IGNORE INTO _meta (key, value) VALUES ('last_sync_at', NULL);
INSERT OR IGNORE INTO _meta (key, value) VALUES ('is_setup_completed', '0');

-- 교적
CREATE TABLE IF NOT EXISTS people (
  id ${GENERATED_ID},
  ${TENANT},
  name TEXT NOT NULL,
  phone TEXT,
  role TEXT ${checkIn("role", MEMBER_ROLES)},
  gender TEXT ${checkIn("gender", ["M", "F", "기타"])},
  birth_date TEXT,
  birth_date_is_lunar INTEGER DEFAULT 0,
  address TEXT,
  department TEXT,
  small_group TEXT,
  family_id TEXT,
  family_role TEXT,
  registration_date TEXT,
  notes TEXT,
  is_deceased INTEGER DEFAULT 0,
  church_title TEXT,
  group_name TEXT,
  status TEXT,
  baptism_date TEXT,
  baptism_type TEXT,
  occupation TEXT,
  ordination_date TEXT,
  home_phone TEXT,
  vehicle_info TEXT,
  faith_head_name TEXT,
  faith_head_relation TEXT,
  created_at TEXT NOT NULL DEFAULT ${NOW},
  updated_at TEXT NOT NULL DEFAULT ${NOW}
);
CREATE INDEX IF NOT EXISTS idx_people_tenant ON people (tenant_id);
CREATE INDEX IF NOT EXISTS idx_people_family ON people (family_id);
CREATE INDEX IF NOT EXISTS idx_people_birth ON people (birth_date);

-- 애경사
CREATE TABLE IF NOT EXISTS person_events (
  id ${GENERATED_ID},
  person_id TEXT NOT NULL REFERENCES people(id) ON DELETE CASCADE,
  ${TENANT},
  event_type TEXT NOT NULL ${checkIn("event_type", ["birthday", "military", "marriage", "birth", "memorial", "funeral", "other"])},
  event_date TEXT NOT NULL,
  title TEXT NOT NULL,
  description TEXT,
  is_recurring INTEGER DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT ${NOW}
);

-- 헌금
CREATE TABLE IF NOT EXISTS giving_transactions (
  id ${GENERATED_ID},
  ${TENANT},
  person_id TEXT REFERENCES people(id) ON DELETE SET NULL,
  amount REAL NOT NULL,
  currency TEXT NOT NULL DEFAULT 'KRW',
  payment_method TEXT,
  purpose TEXT,
  status TEXT DEFAULT 'completed',
  transaction_date TEXT NOT NULL,
  created_at TEXT NOT NULL DEFAULT ${NOW},
  updated_at TEXT NOT NULL DEFAULT ${NOW}
);
CREATE INDEX IF NOT EXISTS idx_giving_person ON giving_transactions (person_id);
CREATE INDEX IF NOT EXISTS idx_giving_date ON giving_transactions (transaction_date);

-- 교회력과 행사
CREATE TABLE IF NOT EXISTS pastoral_events (
  id ${GENERATED_ID},
  ${TENANT},
  title TEXT NOT NULL,
  description TEXT,
  start_date TEXT NOT NULL,
  end_date TEXT NOT NULL,
  start_time TEXT,
  end_time TEXT,
  is_all_day INTEGER NOT NULL DEFAULT 1,
  location TEXT,
  category TEXT,
  event_type TEXT NOT NULL ${checkIn("event_type", ["event", "liturgical"])},
  color TEXT,
  is_major_event INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT ${NOW},
  updated_at TEXT NOT NULL DEFAULT ${NOW}
);

-- 설교
CREATE TABLE IF NOT EXISTS sermons (
  id ${GENERATED_ID},
  ${TENANT},
  title TEXT NOT NULL,
  preacher TEXT,
  bible_verse TEXT,
  series TEXT,
  category TEXT ${checkIn("category", ["주일예배", "수요예배", "새벽기도", "특별집회", "기타"])},
  youtube_url TEXT NOT NULL DEFAULT '',
  youtube_id TEXT,
  thumbnail_url TEXT,
  sermon_date TEXT,
  description TEXT,
  created_at TEXT NOT NULL DEFAULT ${NOW}
);

-- 주보
CREATE TABLE IF NOT EXISTS bulletins (
  id ${GENERATED_ID},
  ${TENANT},
  date TEXT NOT NULL,
  sermon_title TEXT NOT NULL DEFAULT '',
  preacher TEXT NOT NULL DEFAULT '',
  bible_verse TEXT NOT NULL DEFAULT '',
  youtube_id TEXT,
  news TEXT NOT NULL DEFAULT '',
  offering TEXT NOT NULL DEFAULT '{}',
  worship_order TEXT NOT NULL DEFAULT '{}',
  updated_at TEXT,
  UNIQUE (tenant_id, date)
);

-- 대시보드 알림
CREATE TABLE IF NOT EXISTS notifications (
  id ${GENERATED_ID},
  ${TENANT},
  type TEXT NOT NULL ${checkIn("type", ["birthday", "event_reminder"])},
  title TEXT NOT NULL,
  message TEXT NOT NULL,
  related_entity_type TEXT,
  related_entity_id TEXT,
  target_date TEXT NOT NULL,
  is_read INTEGER NOT NULL DEFAULT 0,
  is_dismissed INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT ${NOW},
  UNIQUE (tenant_id, type, related_entity_id, target_date)
);

-- 앱 알림
CREATE TABLE IF NOT EXISTS app_notifications (
  id ${GENERATED_ID},
  ${TENANT},
  type TEXT NOT NULL ${checkIn("type", ["announcement", "event", "post", "birthday", "general"])},
  title TEXT NOT NULL,
  body TEXT NOT NULL,
  link TEXT,
  is_read INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT ${NOW}
);

-- 로컬 문서
CREATE TABLE IF NOT EXISTS local_documents (
  id ${GENERATED_ID},
  ${TENANT},
  title TEXT NOT NULL,
  category TEXT NOT NULL,
  local_path TEXT NOT NULL,
  file_type TEXT NOT NULL DEFAULT '',
  file_size INTEGER NOT NULL DEFAULT 0,
  document_type TEXT,
  document_date TEXT,
  retention_period TEXT,
  expiration_date TEXT,
  file_hash TEXT,
  uploader_name TEXT,
  content TEXT,
  created_at TEXT NOT NULL DEFAULT ${NOW}
);

-- 갤러리
CREATE TABLE IF NOT EXISTS gallery_albums (
  id TEXT PRIMARY KEY,
  ${TENANT},
  title TEXT NOT NULL,
  description TEXT,
  cover_image_url TEXT,
  event_date TEXT,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT ${NOW}
);
CREATE TABLE IF NOT EXISTS gallery_photos (
  id TEXT PRIMARY KEY,
  album_id TEXT NOT NULL REFERENCES gallery_albums(id) ON DELETE CASCADE,
  ${TENANT},
  image_url TEXT NOT NULL,
  caption TEXT,
  uploaded_by TEXT,
  sort_order INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT ${NOW}
);

-- 커뮤니티와 기도요청
CREATE TABLE IF NOT EXISTS community_posts (
  id ${GENERATED_ID},
  ${TENANT},
  small_group TEXT,
  author_name TEXT,
  author_person_id TEXT REFERENCES people(id) ON DELETE SET NULL,
  title TEXT NOT NULL,
  content TEXT NOT NULL,
  post_type TEXT ${checkIn("post_type", ["나눔", "질문", "공지", "간증", "기도"])},
  created_at TEXT NOT NULL DEFAULT ${NOW}
);
CREATE TABLE IF NOT EXISTS prayer_requests (
  id ${GENERATED_ID},
  ${TENANT},
  author_name TEXT,
  author_person_id TEXT REFERENCES people(id) ON DELETE SET NULL,
  content TEXT NOT NULL,
  is_anonymous INTEGER NOT NULL DEFAULT 0,
  is_answered INTEGER NOT NULL DEFAULT 0,
  pray_count INTEGER NOT NULL DEFAULT 0,
  is_approved INTEGER NOT NULL DEFAULT 0,
  created_at TEXT NOT NULL DEFAULT ${NOW}
);

-- 교회 웹사이트
CREATE TABLE IF NOT EXISTS websites (
  id ${GENERATED_ID},
  ${TENANT},
  site_title TEXT,
  app_name TEXT,
  app_short_name TEXT,
  app_description TEXT,
  theme_color TEXT DEFAULT '#1e3a8a',
  font_family TEXT,
  is_setup_completed INTEGER DEFAULT 0,
  updated_at TEXT
);
CREATE TABLE IF NOT EXISTS website_sections (
  id ${GENERATED_ID},
  website_id TEXT NOT NULL REFERENCES websites(id) ON DELETE CASCADE,
  type TEXT NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  content TEXT NOT NULL DEFAULT '{}',
  settings TEXT NOT NULL DEFAULT '{}'
);

-- 웹 푸시 구독과 문의 양식
CREATE TABLE IF NOT EXISTS push_subscriptions (
  ${TENANT},
  endpoint TEXT NOT NULL UNIQUE,
  keys_p256dh TEXT NOT NULL,
  keys_auth TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS contact_submissions (
  id ${GENERATED_ID},
  ${TENANT},
  type TEXT NOT NULL DEFAULT 'general',
  name TEXT NOT NULL,
  phone TEXT,
  message TEXT,
  age_group TEXT,
  visit_reason TEXT,
  created_at TEXT NOT NULL DEFAULT ${NOW}
);

-- 문서 감사 로그
CREATE TABLE IF NOT EXISTS document_audit_logs (
  id ${GENERATED_ID},
  document_id TEXT NOT NULL REFERENCES local_documents(id) ON DELETE CASCADE,
  action TEXT NOT NULL,
  performed_by TEXT NOT NULL,
  details TEXT,
  created_at TEXT NOT NULL DEFAULT ${NOW}
);

-- 교인 명부 감사 로그
${CREATE_MEMBER_AUDIT_LOGS};
${MEMBER_AUDIT_LOGS_INDEXES.join(";\n")};

-- 지출
${CREATE_EXPENSES};
${EXPENSES_INDEXES.join(";\n")};

-- 예산
${CREATE_BUDGETS};
${BUDGETS_INDEXES.join(";\n")};
`;

/**
 * Cuts a script into its statements: lines whose trimmed text begins with "--"
 * are dropped, the rest is cut at every ";", pieces are trimmed and empty ones
 * dropped.
 */
export function splitSchemaScript(script: string): string[] {
  return script
    .split("\n")
    .filter((line) => !line.trim().startsWith("--"))
    .join("\n")
    .split(";")
    .map((piece) => piece.trim())
    .filter((piece) => piece.length > 0);
}

/** Every table of the latest schema, in the order a new file gets them. */
export const TABLE_NAMES = [
  "_sync_log",
  "_meta",
  "people",
  "person_events",
  "giving_transactions",
  "pastoral_events",
  "sermons",
  "bulletins",
  "notifications",
  "app_notifications",
  "local_documents",
  "gallery_albums",
  "gallery_photos",
  "community_posts",
  "prayer_requests",
  "websites",
  "website_sections",
  "push_subscriptions",
  "contact_submissions",
  "document_audit_logs",
  "member_audit_logs",
  "expenses",
  "budgets",
  "message_batches",
  "message_recipients",
  "donation_receipt_events",
  "pastoral_care_tasks",
] as const;

export type TableName = (typeof TABLE_NAMES)[number];

const TABLE_NAME_SET: ReadonlySet<string> = new Set(TABLE_NAMES);

/** True for one of the schema's own table names (the only ones put into statement text). */
export function isTableName(name: string): name is TableName {
  return TABLE_NAME_SET.has(name);
}

// ---------------------------------------------------------------------------
// Reset of all local data. Not part of the script: the first reset creates the
// trigger, and inserting the `_meta` key 'rasu_reset_request' (value "1" keeps
// the setup flag, "0" clears it) then empties everything in that one statement.

/** Tables the reset empties, dependent rows before the rows they point to. */
export const RESET_TABLES = [
  "message_recipients",
  "message_batches",
  "donation_receipt_events",
  "pastoral_care_tasks",
  "document_audit_logs",
  "person_events",
  "giving_transactions",
  "community_posts",
  "prayer_requests",
  "gallery_photos",
  "gallery_albums",
  "website_sections",
  "websites",
  "local_documents",
  "pastoral_events",
  "sermons",
  "bulletins",
  "notifications",
  "app_notifications",
  "push_subscriptions",
  "contact_submissions",
  "expenses",
  "budgets",
  "people",
  "member_audit_logs",
  "_sync_log",
] as const satisfies readonly TableName[];

/** `_meta` keys that survive a reset. */
export const RESET_KEPT_META_KEYS = [
  "schema_version",
  "last_sync_at",
  "is_setup_completed",
  "last_backup_at",
  "app_lock_enabled",
  "app_lock_hash",
  "app_lock_salt",
  "app_lock_timeout_min",
] as const;

export const RESET_REQUEST_KEY = "rasu_reset_request";

export const CREATE_RESET_TRIGGER = `CREATE TRIGGER IF NOT EXISTS rasu_reset_data
AFTER INSERT ON _meta
WHEN NEW.key = '${RESET_REQUEST_KEY}'
BEGIN
${RESET_TABLES.map((t) => `  DELETE FROM ${t};`).join("\n")}
  UPDATE _meta SET value = NULL WHERE key = 'last_sync_at';
  INSERT OR REPLACE INTO _meta (key, value) VALUES ('is_setup_completed', NEW.value);
  DELETE FROM _meta WHERE key NOT IN (${RESET_KEPT_META_KEYS.map((k) => `'${k}'`).join(", ")});
END`;
