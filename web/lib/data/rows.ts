// The rows of the local database's tables as the SQL bridge answers them,
// declared beside the schema (schema.ts, migrations.ts) at its latest version.
// TEXT columns answer strings, INTEGER and REAL columns numbers (flags are 0
// or 1), and a column without NOT NULL may answer null. A test holds
// ROW_COLUMNS to the columns of a freshly opened file, so a schema change
// without a change here fails.

/** One row of `_sync_log`. */
export interface SyncLogRow {
  id: number;
  table_name: string;
  row_id: string;
  operation: string;
  data_json: string | null;
  created_at: string;
  synced_at: string | null;
}

/** One row of `_meta`. */
export interface MetaRow {
  key: string;
  value: string | null;
}

/** One row of `people`. */
export interface MemberRow {
  id: string;
  tenant_id: string;
  name: string;
  phone: string | null;
  role: string | null;
  gender: string | null;
  birth_date: string | null;
  birth_date_is_lunar: number | null;
  address: string | null;
  department: string | null;
  small_group: string | null;
  family_id: string | null;
  family_role: string | null;
  registration_date: string | null;
  notes: string | null;
  is_deceased: number | null;
  church_title: string | null;
  group_name: string | null;
  status: string | null;
  baptism_date: string | null;
  baptism_type: string | null;
  occupation: string | null;
  ordination_date: string | null;
  home_phone: string | null;
  vehicle_info: string | null;
  faith_head_name: string | null;
  faith_head_relation: string | null;
  created_at: string;
  updated_at: string;
}

/** One row of `person_events`. */
export interface PersonEventRow {
  id: string;
  person_id: string;
  tenant_id: string;
  event_type: string;
  event_date: string;
  title: string;
  description: string | null;
  is_recurring: number | null;
  created_at: string;
}

/** One row of `giving_transactions`. */
export interface DonationRow {
  id: string;
  tenant_id: string;
  person_id: string | null;
  amount: number;
  currency: string;
  payment_method: string | null;
  purpose: string | null;
  status: string | null;
  transaction_date: string;
  created_at: string;
  updated_at: string;
}

/** One row of `pastoral_events`. */
export interface PastoralEventRow {
  id: string;
  tenant_id: string;
  title: string;
  description: string | null;
  start_date: string;
  end_date: string;
  start_time: string | null;
  end_time: string | null;
  is_all_day: number;
  location: string | null;
  category: string | null;
  event_type: string;
  color: string | null;
  is_major_event: number;
  created_at: string;
  updated_at: string;
  recurrence: string | null;
}

/** One row of `sermons`. */
export interface SermonRow {
  id: string;
  tenant_id: string;
  title: string;
  preacher: string | null;
  bible_verse: string | null;
  series: string | null;
  category: string | null;
  youtube_url: string;
  youtube_id: string | null;
  thumbnail_url: string | null;
  sermon_date: string | null;
  description: string | null;
  created_at: string;
}

/** One row of `bulletins`. */
export interface BulletinRow {
  id: string;
  tenant_id: string;
  date: string;
  sermon_title: string;
  preacher: string;
  bible_verse: string;
  youtube_id: string | null;
  news: string;
  offering: string;
  worship_order: string;
  updated_at: string | null;
}

/** One row of `notifications`. */
export interface NotificationRow {
  id: string;
  tenant_id: string;
  type: string;
  title: string;
  message: string;
  related_entity_type: string | null;
  related_entity_id: string | null;
  target_date: string;
  is_read: number;
  is_dismissed: number;
  created_at: string;
}

/** One row of `app_notifications`. */
export interface AppNotificationRow {
  id: string;
  tenant_id: string;
  type: string;
  title: string;
  body: string;
  link: string | null;
  is_read: number;
  created_at: string;
}

/** One row of `local_documents`. */
export interface LocalDocumentRow {
  id: string;
  tenant_id: string;
  title: string;
  category: string;
  local_path: string;
  file_type: string;
  file_size: number;
  document_type: string | null;
  document_date: string | null;
  retention_period: string | null;
  expiration_date: string | null;
  file_hash: string | null;
  uploader_name: string | null;
  content: string | null;
  created_at: string;
}

/** One row of `gallery_albums`. */
export interface AlbumRow {
  id: string;
  tenant_id: string;
  title: string;
  description: string | null;
  cover_image_url: string | null;
  event_date: string | null;
  sort_order: number;
  created_at: string;
}

/** One row of `gallery_photos`. */
export interface PhotoRow {
  id: string;
  album_id: string;
  tenant_id: string;
  image_url: string;
  caption: string | null;
  uploaded_by: string | null;
  sort_order: number;
  created_at: string;
}

/** One row of `community_posts`. */
export interface PostRow {
  id: string;
  tenant_id: string;
  small_group: string | null;
  author_name: string | null;
  author_person_id: string | null;
  title: string;
  content: string;
  post_type: string | null;
  created_at: string;
}

/** One row of `prayer_requests`. */
export interface PrayerRequestRow {
  id: string;
  tenant_id: string;
  author_name: string | null;
  author_person_id: string | null;
  content: string;
  is_anonymous: number;
  is_answered: number;
  pray_count: number;
  is_approved: number;
  created_at: string;
}

/** One row of `websites`. */
export interface WebsiteRow {
  id: string;
  tenant_id: string;
  site_title: string | null;
  app_name: string | null;
  app_short_name: string | null;
  app_description: string | null;
  theme_color: string | null;
  font_family: string | null;
  is_setup_completed: number | null;
  updated_at: string | null;
}

/** One row of `website_sections`. */
export interface WebsiteSectionRow {
  id: string;
  website_id: string;
  type: string;
  sort_order: number;
  content: string;
  settings: string;
}

/** One row of `push_subscriptions`. */
export interface PushSubscriptionRow {
  tenant_id: string;
  endpoint: string;
  keys_p256dh: string;
  keys_auth: string;
}

/** One row of `contact_submissions`. */
export interface ContactSubmissionRow {
  id: string;
  tenant_id: string;
  type: string;
  name: string;
  phone: string | null;
  message: string | null;
  age_group: string | null;
  visit_reason: string | null;
  created_at: string;
}

/** One row of `document_audit_logs`. */
export interface DocumentAuditLogRow {
  id: string;
  document_id: string;
  action: string;
  performed_by: string;
  details: string | null;
  created_at: string;
}

/** One row of `member_audit_logs`. */
export interface MemberAuditLogRow {
  id: string;
  tenant_id: string;
  person_id: string | null;
  person_name: string;
  action: string;
  changed_fields: string | null;
  performed_by: string;
  created_at: string;
}

/** One row of `expenses`. */
export interface ExpenseRow {
  id: string;
  tenant_id: string;
  category: string;
  sub_category: string | null;
  amount: number;
  description: string | null;
  vendor: string | null;
  payment_method: string | null;
  payment_date: string;
  status: string;
  created_at: string;
  updated_at: string;
}

/** One row of `budgets`. */
export interface BudgetRow {
  id: string;
  tenant_id: string;
  fiscal_year: number;
  type: string;
  category: string;
  sub_category: string | null;
  planned_amount: number;
  notes: string | null;
  created_at: string;
  updated_at: string;
}

/** One row of `message_batches`. */
export interface MessageBatchRow {
  id: string;
  tenant_id: string;
  message_type: string;
  original_message: string;
  recipient_count: number;
  status: string;
  error_summary: string | null;
  created_at: string;
  updated_at: string;
}

/** One row of `message_recipients`. */
export interface MessageRecipientRow {
  id: string;
  batch_id: string;
  person_id: string;
  person_name: string;
  phone: string;
  final_message: string;
  status: string;
  solapi_message_id: string | null;
  error_summary: string | null;
  created_at: string;
  updated_at: string;
}

/** One row of `donation_receipt_events`. */
export interface ReceiptEventRow {
  id: string;
  tenant_id: string;
  person_id: string;
  person_name: string;
  donation_year: number;
  donation_total: number;
  event_type: string;
  previous_event_id: string | null;
  created_at: string;
}

/** One row of `pastoral_care_tasks`. */
export interface CareTaskRow {
  id: string;
  tenant_id: string;
  person_id: string;
  person_name: string;
  assignee: string;
  due_date: string;
  completed_at: string | null;
  result_note: string;
  created_at: string;
}

/** The columns of every table, in table order; a test holds them to the live schema. */
export const ROW_COLUMNS = {
  _sync_log: ["id", "table_name", "row_id", "operation", "data_json", "created_at", "synced_at"],
  _meta: ["key", "value"],
  people: ["id", "tenant_id", "name", "phone", "role", "gender", "birth_date", "birth_date_is_lunar", "address", "department", "small_group", "family_id", "family_role", "registration_date", "notes", "is_deceased", "church_title", "group_name", "status", "baptism_date", "baptism_type", "occupation", "ordination_date", "home_phone", "vehicle_info", "faith_head_name", "faith_head_relation", "created_at", "updated_at"],
  person_events: ["id", "person_id", "tenant_id", "event_type", "event_date", "title", "description", "is_recurring", "created_at"],
  giving_transactions: ["id", "tenant_id", "person_id", "amount", "currency", "payment_method", "purpose", "status", "transaction_date", "created_at", "updated_at"],
  pastoral_events: ["id", "tenant_id", "title", "description", "start_date", "end_date", "start_time", "end_time", "is_all_day", "location", "category", "event_type", "color", "is_major_event", "created_at", "updated_at", "recurrence"],
  sermons: ["id", "tenant_id", "title", "preacher", "bible_verse", "series", "category", "youtube_url", "youtube_id", "thumbnail_url", "sermon_date", "description", "created_at"],
  bulletins: ["id", "tenant_id", "date", "sermon_title", "preacher", "bible_verse", "youtube_id", "news", "offering", "worship_order", "updated_at"],
  notifications: ["id", "tenant_id", "type", "title", "message", "related_entity_type", "related_entity_id", "target_date", "is_read", "is_dismissed", "created_at"],
  app_notifications: ["id", "tenant_id", "type", "title", "body", "link", "is_read", "created_at"],
  local_documents: ["id", "tenant_id", "title", "category", "local_path", "file_type", "file_size", "document_type", "document_date", "retention_period", "expiration_date", "file_hash", "uploader_name", "content", "created_at"],
  gallery_albums: ["id", "tenant_id", "title", "description", "cover_image_url", "event_date", "sort_order", "created_at"],
  gallery_photos: ["id", "album_id", "tenant_id", "image_url", "caption", "uploaded_by", "sort_order", "created_at"],
  community_posts: ["id", "tenant_id", "small_group", "author_name", "author_person_id", "title", "content", "post_type", "created_at"],
  prayer_requests: ["id", "tenant_id", "author_name", "author_person_id", "content", "is_anonymous", "is_answered", "pray_count", "is_approved", "created_at"],
  websites: ["id", "tenant_id", "site_title", "app_name", "app_short_name", "app_description", "theme_color", "font_family", "is_setup_completed", "updated_at"],
  website_sections: ["id", "website_id", "type", "sort_order", "content", "settings"],
  push_subscriptions: ["tenant_id", "endpoint", "keys_p256dh", "keys_auth"],
  contact_submissions: ["id", "tenant_id", "type", "name", "phone", "message", "age_group", "visit_reason", "created_at"],
  document_audit_logs: ["id", "document_id", "action", "performed_by", "details", "created_at"],
  member_audit_logs: ["id", "tenant_id", "person_id", "person_name", "action", "changed_fields", "performed_by", "created_at"],
  expenses: ["id", "tenant_id", "category", "sub_category", "amount", "description", "vendor", "payment_method", "payment_date", "status", "created_at", "updated_at"],
  budgets: ["id", "tenant_id", "fiscal_year", "type", "category", "sub_category", "planned_amount", "notes", "created_at", "updated_at"],
  message_batches: ["id", "tenant_id", "message_type", "original_message", "recipient_count", "status", "error_summary", "created_at", "updated_at"],
  message_recipients: ["id", "batch_id", "person_id", "person_name", "phone", "final_message", "status", "solapi_message_id", "error_summary", "created_at", "updated_at"],
  donation_receipt_events: ["id", "tenant_id", "person_id", "person_name", "donation_year", "donation_total", "event_type", "previous_event_id", "created_at"],
  pastoral_care_tasks: ["id", "tenant_id", "person_id", "person_name", "assignee", "due_date", "completed_at", "result_note", "created_at"],
} as const;

/** The row type of each table. */
export interface TableRows {
  _sync_log: SyncLogRow;
  _meta: MetaRow;
  people: MemberRow;
  person_events: PersonEventRow;
  giving_transactions: DonationRow;
  pastoral_events: PastoralEventRow;
  sermons: SermonRow;
  bulletins: BulletinRow;
  notifications: NotificationRow;
  app_notifications: AppNotificationRow;
  local_documents: LocalDocumentRow;
  gallery_albums: AlbumRow;
  gallery_photos: PhotoRow;
  community_posts: PostRow;
  prayer_requests: PrayerRequestRow;
  websites: WebsiteRow;
  website_sections: WebsiteSectionRow;
  push_subscriptions: PushSubscriptionRow;
  contact_submissions: ContactSubmissionRow;
  document_audit_logs: DocumentAuditLogRow;
  member_audit_logs: MemberAuditLogRow;
  expenses: ExpenseRow;
  budgets: BudgetRow;
  message_batches: MessageBatchRow;
  message_recipients: MessageRecipientRow;
  donation_receipt_events: ReceiptEventRow;
  pastoral_care_tasks: CareTaskRow;
}

export type TableWithRow = keyof TableRows;

/**
 * The fields a create or update of a row may give: any of its columns, flags
 * also as booleans (stored as 1 or 0).
 */
export type RowInput<R> = { [K in keyof R]?: R[K] extends number | null ? R[K] | boolean : R[K] };
