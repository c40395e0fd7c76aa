// Sermons, bulletins, notifications, members'-app notices, local documents and
// their history, the gallery (with the photo upload), community posts, prayer
// requests, message-preparation records (reading), the push stubs and the
// setup flag.
import { BULLETIN_FORMAT_MESSAGE, decodeBulletin } from "../bulletin-codec";
import { addOperations, type LocalDb } from "../local-db";
import type { DbResult, Row } from "../types";
import { errorText, newId, nowIso } from "../values";
import { normalizeIsoDate } from "../../dates";
import { bytesToBase64 } from "../../shell/base64";
import { invoke } from "../../shell/transport";
import { deleteOwnRow, listOwnRows, ok } from "./common";

export const BULLETIN_DATE_MESSAGE = "주보 날짜를 확인해 주세요";

/** Bulletin fields a save may give, in statement order; the two objects are stored as JSON text. */
const BULLETIN_FIELDS = ["sermon_title", "preacher", "bible_verse", "youtube_id", "news", "offering", "worship_order"] as const;
const BULLETIN_JSON_FIELDS: ReadonlySet<string> = new Set(["offering", "worship_order"]);

export type DecodedBulletin = Row & { offering: Record<string, unknown>; worship_order: Record<string, unknown> };

/** A file the gallery uploads: its bytes, media type and own name. */
export interface UploadFile {
  readonly type: string;
  readonly name?: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export interface MessageBatchWithRecipients extends Row {
  recipients: Row[];
}

async function readDataUrl(file: UploadFile): Promise<string> {
  const bytes = await file.arrayBuffer();
  return `data:${file.type || "application/octet-stream"};base64,${bytesToBase64(bytes)}`;
}

/** Album and file name of an upload path "album/name"; see uploadFile. */
function uploadTarget(path: string, fileName: string): { albumId: string; filename: string } {
  const pieces = path.split("/");
  const last = pieces[pieces.length - 1];
  const album = pieces.length >= 2 ? pieces[pieces.length - 2] : "";
  return { albumId: album || "default", filename: last || `${Date.now()}-${fileName}` };
}

const contentOps = {
  // --- Sermons -------------------------------------------------------------

  async getSermons(this: LocalDb): Promise<DbResult<Row[]>> {
    return listOwnRows(this, "sermons", "sermon_date IS NULL, sermon_date DESC");
  },

  async createSermon(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("sermons", this.withTenant(fields));
  },

  async updateSermon(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("sermons", id, patch, this.tenantId);
  },

  async deleteSermon(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "sermons", id);
  },

  // --- Bulletins -----------------------------------------------------------

  /** All bulletins, newest date first, decoded; one undecodable row fails the whole read. */
  async getBulletins(this: LocalDb): Promise<DbResult<DecodedBulletin[]>> {
    const res = await listOwnRows(this, "bulletins", "date DESC");
    if (res.error) return { data: [], error: res.error };
    try {
      return { data: res.data.map((row) => decodeBulletin(row)), error: null };
    } catch {
      return { data: [], error: BULLETIN_FORMAT_MESSAGE };
    }
  },

  async getBulletinByDate(this: LocalDb, date: string): Promise<DbResult<DecodedBulletin | null>> {
    const res = await this.selectOne("SELECT * FROM bulletins WHERE tenant_id = ? AND date = ?", [this.tenantId, date]);
    if (res.error || !res.data) return { data: null, error: res.error };
    try {
      return { data: decodeBulletin(res.data), error: null };
    } catch {
      return { data: null, error: BULLETIN_FORMAT_MESSAGE };
    }
  },

  /**
   * Saves the bulletin of one date: a new date gets a row (the table's
   * defaults for fields not given), an existing one has exactly the given
   * fields and `updated_at` replaced.
   */
  async upsertBulletin(this: LocalDb, bulletin: Record<string, unknown>): Promise<DbResult<DecodedBulletin | null>> {
    const date = bulletin.date;
    if (typeof date !== "string" || normalizeIsoDate(date) !== date) return { data: null, error: BULLETIN_DATE_MESSAGE };
    const given = BULLETIN_FIELDS.filter((f) => bulletin[f] !== undefined);
    const values = given.map((f) => {
      const v = bulletin[f];
      return BULLETIN_JSON_FIELDS.has(f) && v !== null && typeof v !== "string" ? JSON.stringify(v) : v;
    });
    const columns = ["id", "tenant_id", "date", "updated_at", ...given];
    const updates = ["updated_at", ...given].map((c) => `${c} = excluded.${c}`).join(", ");
    const res = await this.executeStatement(
      `INSERT INTO bulletins (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")}) ON CONFLICT (tenant_id, date) DO UPDATE SET ${updates}`,
      [newId(), this.tenantId, date, nowIso(), ...values],
    );
    if (res.error) return { data: null, error: res.error };
    return this.getBulletinByDate(date);
  },

  // --- Dashboard notifications ----------------------------------------------

  async getNotifications(this: LocalDb): Promise<DbResult<Row[]>> {
    return this.selectRows("SELECT * FROM notifications WHERE tenant_id = ? AND is_dismissed = 0 ORDER BY created_at DESC", [
      this.tenantId,
    ]);
  },

  /**
   * Inserts a reminder, or refreshes the one already stored for the same
   * type, entity and date; a dismissed reminder stays as it is.
   */
  async upsertNotification(this: LocalDb, notification: Record<string, unknown>): Promise<DbResult<Row | null>> {
    const found = await this.selectOne(
      "SELECT * FROM notifications WHERE tenant_id = ? AND type = ? AND related_entity_id = ? AND target_date = ?",
      [this.tenantId, notification.type, notification.related_entity_id, notification.target_date],
    );
    const existing = found.data;
    if (existing) {
      if (Number(existing.is_dismissed) !== 0) return { data: existing, error: null };
      return this.updateRow("notifications", String(existing.id), notification);
    }
    return this.insertRow("notifications", this.withTenant(notification));
  },

  async updateNotification(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("notifications", id, patch, this.tenantId);
  },

  // --- Notices of the members' app ------------------------------------------

  async getAppNotifications(this: LocalDb): Promise<DbResult<Row[]>> {
    return listOwnRows(this, "app_notifications", "created_at DESC");
  },

  async createAppNotification(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("app_notifications", this.withTenant(fields));
  },

  async updateAppNotification(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("app_notifications", id, patch, this.tenantId);
  },

  async deleteAppNotification(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "app_notifications", id);
  },

  // --- Local documents -------------------------------------------------------

  async getLocalDocuments(this: LocalDb): Promise<DbResult<Row[]>> {
    return listOwnRows(this, "local_documents", "created_at DESC");
  },

  async createLocalDocument(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("local_documents", this.withTenant(fields));
  },

  /** Updates the document with the fields' id when it exists, else inserts it. */
  async upsertLocalDocument(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    const id = fields.id;
    if (typeof id === "string" && id !== "") {
      const found = await this.selectOne("SELECT id FROM local_documents WHERE id = ?", [id]);
      if (found.data) return this.updateRow("local_documents", id, fields);
    }
    return this.insertRow("local_documents", this.withTenant(fields));
  },

  async updateLocalDocument(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("local_documents", id, patch, this.tenantId);
  },

  /** Deletes the row and its history; a stored file stays where it is. */
  async deleteLocalDocument(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "local_documents", id);
  },

  async createDocumentAuditLog(
    this: LocalDb,
    entry: { document_id: string; action: string; performed_by: string; details?: string | null },
  ): Promise<DbResult<Row | null>> {
    return this.insertRow("document_audit_logs", { ...entry });
  },

  // --- Gallery ---------------------------------------------------------------

  async getAlbums(this: LocalDb): Promise<DbResult<Row[]>> {
    return listOwnRows(this, "gallery_albums", "sort_order ASC");
  },

  async createAlbum(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("gallery_albums", this.withTenant(fields));
  },

  async updateAlbum(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("gallery_albums", id, patch, this.tenantId);
  },

  /** Deletes the album and its photo rows; the photo files stay. */
  async deleteAlbum(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "gallery_albums", id);
  },

  async getPhotos(this: LocalDb, albumId: string): Promise<DbResult<Row[]>> {
    return this.selectRows("SELECT * FROM gallery_photos WHERE tenant_id = ? AND album_id = ? ORDER BY sort_order ASC", [
      this.tenantId,
      albumId,
    ]);
  },

  async createPhoto(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("gallery_photos", this.withTenant(fields));
  },

  async deletePhoto(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "gallery_photos", id);
  },

  /**
   * Stores a photo file through the native photo command ("album/name" path;
   * the bucket is not used) and answers the stored file's local path.
   */
  async uploadFile(this: LocalDb, _bucket: string, path: string, file: UploadFile): Promise<DbResult<string | null>> {
    try {
      const base64Data = await readDataUrl(file);
      const { albumId, filename } = uploadTarget(path, file.name ?? "");
      const stored = await invoke<string>("upload_local_photo", { base64Data, albumId, filename });
      return { data: stored, error: null };
    } catch (err) {
      return { data: null, error: errorText(err) };
    }
  },

  /** Files stay where they are; there is nothing to delete. */
  async deleteFile(this: LocalDb, _bucket: string, _path: string): Promise<DbResult<null>> {
    return ok();
  },

  // --- Community and prayer requests ----------------------------------------

  async getPosts(this: LocalDb, smallGroup?: string | null): Promise<DbResult<Row[]>> {
    const byGroup = typeof smallGroup === "string" && smallGroup !== "";
    return this.selectRows(
      `SELECT * FROM community_posts WHERE tenant_id = ?${byGroup ? " AND small_group = ?" : ""} ORDER BY created_at DESC`,
      byGroup ? [this.tenantId, smallGroup] : [this.tenantId],
    );
  },

  async createPost(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("community_posts", this.withTenant(fields));
  },

  async updatePost(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("community_posts", id, patch, this.tenantId);
  },

  async deletePost(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "community_posts", id);
  },

  async getPrayerRequests(this: LocalDb): Promise<DbResult<Row[]>> {
    return listOwnRows(this, "prayer_requests", "created_at DESC");
  },

  async createPrayerRequest(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("prayer_requests", this.withTenant(fields));
  },

  async updatePrayerRequest(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("prayer_requests", id, patch, this.tenantId);
  },

  async deletePrayerRequest(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "prayer_requests", id);
  },

  // --- Message preparation records ------------------------------------------

  /** The batch with its recipients in the order they were added; null when absent. */
  async getMessageBatch(this: LocalDb, id: string): Promise<DbResult<MessageBatchWithRecipients | null>> {
    const batch = await this.selectOne("SELECT * FROM message_batches WHERE id = ? AND tenant_id = ?", [id, this.tenantId]);
    if (batch.error || !batch.data) return { data: null, error: batch.error };
    const recipients = await this.selectRows(
      "SELECT r.* FROM message_recipients r INNER JOIN message_batches b ON b.id = r.batch_id WHERE r.batch_id = ? AND b.tenant_id = ? ORDER BY r.created_at ASC, r.rowid ASC",
      [id, this.tenantId],
    );
    if (recipients.error) return { data: null, error: recipients.error };
    return { data: { ...batch.data, recipients: recipients.data }, error: null };
  },

  async getMessageBatches(this: LocalDb): Promise<DbResult<Row[]>> {
    return listOwnRows(this, "message_batches", "created_at DESC");
  },

  // --- Web push (not used on the desktop) ------------------------------------

  async upsertPushSubscription(this: LocalDb, _subscription: unknown): Promise<DbResult<null>> {
    return ok();
  },

  async getPushSubscriptions(this: LocalDb): Promise<DbResult<Row[]>> {
    return { data: [], error: null };
  },

  // --- Setup flag ------------------------------------------------------------

  async getSetupStatus(this: LocalDb): Promise<DbResult<boolean>> {
    const res = await this.getAppSetting("is_setup_completed");
    return { data: res.data === "1", error: res.error };
  },

  async completeSetup(this: LocalDb): Promise<DbResult<null>> {
    return this.setAppSetting("is_setup_completed", "1");
  },
};

addOperations(contentOps);

type ContentOps = typeof contentOps;
declare module "../local-db" {
  interface LocalDb extends ContentOps {}
}
