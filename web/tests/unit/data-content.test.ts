// Sermons, bulletins, notifications, documents, the gallery and photo upload,
// community, message records, the website and its sections, the push stubs
// and the setup flag, against the real SQL bridge and photo command.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { beforeEach, describe, test } from "node:test";

import { LocalDb } from "../../lib/data/service";
import type { Row } from "../../lib/data/types";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";
import { createPost, createPrayerRequest, deletePost, deletePrayerRequest, getPosts, getPrayerRequests, updatePost, updatePrayerRequest } from "../../lib/outreach/community-data";
import { getBulletinByDate, getBulletins, upsertBulletin } from "../../lib/bulletin/data";
import { createDocumentAuditLog, createLocalDocument, deleteLocalDocument, getLocalDocuments, updateLocalDocument, upsertLocalDocument } from "../../lib/documents/data";
import { createAlbum, createPhoto, deleteAlbum, deleteFile, deletePhoto, getAlbums, getPhotos, updateAlbum, uploadFile } from "../../lib/outreach/gallery-data";
import { getMessageBatch, getMessageBatches } from "../../lib/outreach/messages-data";
import { getNotifications, updateNotification, upsertNotification, upsertNotifications } from "../../lib/reminders/data";
import { createAppNotification, deleteAppNotification, getAppNotifications, getPushSubscriptions, updateAppNotification, upsertPushSubscription } from "../../lib/outreach/app-data";
import { createSermon, deleteSermon, getSermons, updateSermon } from "../../lib/outreach/sermons-data";
import { completeSetup, getSetupStatus, setAppSetting } from "../../lib/data/settings";
import { batchCreateWebsiteSections, batchUpdateSectionOrder, createWebsiteSection, deleteWebsiteSection, deleteWebsiteSectionsByWebsiteId, getWebsite, getWebsiteSections, updateWebsite, updateWebsiteSection } from "../../lib/website/data";

const h = useDataHost();

async function clear(...tables: string[]) {
  for (const t of tables) await bridgeExecute(h.host, `DELETE FROM ${t}`);
}

const BULLETIN_FORMAT = "주보 저장 형식을 확인해 주세요";

describe("sermons", () => {
  test("listed by date, newest first and undated last; update and delete within the tenant", async () => {
    await clear("sermons");
    for (const [title, date] of [["가", "2024-01-07"], ["무날짜", null], ["나", "2024-02-04"]] as const) {
      assert.equal((await createSermon(h.db, { title, sermon_date: date })).error, null);
    }
    const list = (await getSermons(h.db)).data;
    assert.deepEqual(list.map((s) => s.title), ["나", "가", "무날짜"]);
    const id = String(list[0].id);
    assert.equal((await updateSermon(h.db, id, { category: "주일예배" })).data?.category, "주일예배");
    await deleteSermon(new LocalDb("other"), id);
    assert.equal((await getSermons(h.db)).data.length, 3);
    await deleteSermon(h.db, id);
    assert.equal((await getSermons(h.db)).data.length, 2);
  });
});

describe("bulletins", () => {
  beforeEach(() => clear("bulletins"));

  const BAD_DATES: Array<[string, unknown]> = [
    ["a date that does not exist", "2024-02-30"],
    ["a timestamp", "2024-03-03T00:00:00Z"],
    ["the empty text", ""],
    ["no date", undefined],
    ["a short form", "2024-3-3"],
  ];
  for (const [label, date] of BAD_DATES) {
    test(`upsertBulletin refuses ${label} without writing`, async () => {
      assert.deepEqual(await upsertBulletin(h.db, { date: String(date), news: "소식" }), { data: null, error: "주보 날짜를 확인해 주세요" });
      assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM bulletins"), [{ n: 0 }]);
    });
  }

  test("two saves of one date leave one row: fields not given keep their values, the table's defaults on a new date", async () => {
    const first = await upsertBulletin(h.db, { date: "2024-03-03", news: "첫 소식" });
    assert.equal(first.error, null);
    assert.equal(first.data?.sermon_title, "");
    assert.deepEqual(first.data?.offering, {});
    await upsertBulletin(h.db, { date: "2024-03-03", sermon_title: "설교" });
    const second = await upsertBulletin(h.db, { date: "2024-03-03", news: "둘째 소식", updated_at: "무시" } as Parameters<typeof upsertBulletin>[1]);
    assert.equal(second.data?.news, "둘째 소식");
    assert.equal(second.data?.sermon_title, "설교");
    assert.match(String(second.data?.updated_at), /T.*Z$/);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM bulletins"), [{ n: 1 }]);
  });

  test("offering and worship order objects are stored as JSON text and answered as objects", async () => {
    const offering = { 십일조: ["김"], 감사: [] };
    const res = await upsertBulletin(h.db, { date: "2024-03-10", offering, worship_order: { items: [1, 2] } });
    assert.deepEqual(res.data?.offering, offering);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT offering, worship_order FROM bulletins"), [
      { offering: JSON.stringify(offering), worship_order: '{"items":[1,2]}' },
    ]);
    assert.deepEqual((await getBulletins(h.db)).data.map((b) => b.offering), [offering]);
  });

  test("a stored worship order that is a JSON array fails every bulletin read with the format message", async () => {
    await upsertBulletin(h.db, { date: "2024-03-17", news: "정상" });
    await bridgeExecute(h.host, "INSERT INTO bulletins (tenant_id, date, worship_order) VALUES ('local', '2024-03-24', '[1]')");
    assert.deepEqual(await getBulletins(h.db), { data: [], error: BULLETIN_FORMAT });
    assert.deepEqual(await getBulletinByDate(h.db, "2024-03-24"), { data: null, error: BULLETIN_FORMAT });
    assert.equal((await getBulletinByDate(h.db, "2024-03-17")).data?.news, "정상");
    assert.deepEqual(await getBulletinByDate(h.db, "2024-12-25"), { data: null, error: null });
  });

  test("getBulletins lists newest date first and only the tenant's", async () => {
    await upsertBulletin(h.db, { date: "2024-03-03" });
    await upsertBulletin(h.db, { date: "2024-03-10" });
    await upsertBulletin(new LocalDb("other"), { date: "2024-03-17" });
    assert.deepEqual((await getBulletins(h.db)).data.map((b) => b.date), ["2024-03-10", "2024-03-03"]);
  });
});

describe("dashboard notifications", () => {
  beforeEach(() => clear("notifications"));
  const reminder = (extra: Record<string, unknown> = {}) => ({
    type: "birthday",
    title: "생일",
    message: "김 생일",
    related_entity_id: "p1",
    target_date: "2024-05-05",
    ...extra,
  });

  test("a dismissed reminder is answered as it is and not revived", async () => {
    const made = await upsertNotification(h.db, reminder());
    await updateNotification(h.db, String(made.data?.id), { is_dismissed: true });
    const again = await upsertNotification(h.db, reminder({ message: "새 문구" }));
    assert.equal(again.data?.message, "김 생일");
    assert.equal(again.data?.is_dismissed, 1);
    assert.deepEqual((await getNotifications(h.db)).data, []);
  });

  test("an open reminder is refreshed in place and keeps is_read unless given", async () => {
    const made = await upsertNotification(h.db, reminder());
    await updateNotification(h.db, String(made.data?.id), { is_read: true });
    const again = await upsertNotification(h.db, reminder({ message: "새 문구" }));
    assert.equal(again.data?.id, made.data?.id);
    assert.equal(again.data?.message, "새 문구");
    assert.equal(again.data?.is_read, 1);
    assert.equal((await getNotifications(h.db)).data.length, 1);
  });

  test("many reminders at once follow the same rules in one batch, and a second batch adds none", async () => {
    const open = await upsertNotification(h.db, reminder());
    await updateNotification(h.db, String(open.data?.id), { is_read: true });
    const gone = await upsertNotification(h.db, reminder({ related_entity_id: "p2" }));
    await updateNotification(h.db, String(gone.data?.id), { is_dismissed: true });
    const batch = [
      reminder({ message: "새 문구" }),
      reminder({ related_entity_id: "p2", message: "되살리지 않음" }),
      reminder({ related_entity_id: "p3", message: "새 알림" }),
    ].map((r) => ({ ...r, related_entity_type: "person" }));
    for (let round = 0; round < 2; round++) assert.deepEqual(await upsertNotifications(h.db, batch), { data: null, error: null });
    const rows = await bridgeSelect<Row>(h.host, "SELECT related_entity_id, message, is_read, is_dismissed FROM notifications ORDER BY related_entity_id");
    assert.deepEqual(rows, [
      { related_entity_id: "p1", message: "새 문구", is_read: 1, is_dismissed: 0 },
      { related_entity_id: "p2", message: "김 생일", is_read: 0, is_dismissed: 1 },
      { related_entity_id: "p3", message: "새 알림", is_read: 0, is_dismissed: 0 },
    ]);
  });

  test("a reminder without a related entity is inserted anew at every call", async () => {
    await upsertNotification(h.db, reminder({ type: "event_reminder", related_entity_id: null }));
    await upsertNotification(h.db, reminder({ type: "event_reminder", related_entity_id: null }));
    assert.equal((await getNotifications(h.db)).data.length, 2);
  });
});

describe("members'-app notices, community and prayer requests", () => {
  test("notices: create, update, list newest first, delete", async () => {
    await clear("app_notifications");
    const a = await createAppNotification(h.db, { type: "general", title: "가", body: "본문", created_at: "2024-01-01T00:00:00.000Z" });
    await createAppNotification(h.db, { type: "event", title: "나", body: "본문", created_at: "2024-01-02T00:00:00.000Z" });
    assert.equal((await updateAppNotification(h.db, String(a.data?.id), { is_read: true })).data?.is_read, 1);
    assert.deepEqual((await getAppNotifications(h.db)).data.map((n) => n.title), ["나", "가"]);
    await deleteAppNotification(h.db, String(a.data?.id));
    assert.deepEqual((await getAppNotifications(h.db)).data.map((n) => n.title), ["나"]);
  });

  test("posts: all, or one small group's when a group is given", async () => {
    await clear("community_posts");
    await createPost(h.db, { small_group: "1구역", title: "가", content: "." });
    const b = await createPost(h.db, { small_group: "2구역", title: "나", content: "." });
    assert.equal((await getPosts(h.db)).data.length, 2);
    assert.equal((await getPosts(h.db, "")).data.length, 2);
    assert.deepEqual((await getPosts(h.db, "2구역")).data.map((p) => p.title), ["나"]);
    assert.equal((await updatePost(h.db, String(b.data?.id), { post_type: "공지" })).data?.post_type, "공지");
    await deletePost(h.db, String(b.data?.id));
    assert.equal((await getPosts(h.db)).data.length, 1);
  });

  test("prayer requests: approval and answered flags stored as 1/0, delete", async () => {
    await clear("prayer_requests");
    const r = await createPrayerRequest(h.db, { content: "기도", is_anonymous: true });
    assert.equal(r.data?.is_anonymous, 1);
    const upd = await updatePrayerRequest(h.db, String(r.data?.id), { is_approved: true, is_answered: false });
    assert.deepEqual([upd.data?.is_approved, upd.data?.is_answered], [1, 0]);
    assert.equal((await getPrayerRequests(h.db)).data.length, 1);
    await deletePrayerRequest(h.db, String(r.data?.id));
    assert.equal((await getPrayerRequests(h.db)).data.length, 0);
  });
});

describe("local documents", () => {
  beforeEach(() => clear("local_documents"));
  const doc = (extra: Record<string, unknown> = {}) => ({ title: "회의록", category: "회의록", local_path: "authored/", ...extra });

  test("upsertLocalDocument updates the row with the given id, or inserts", async () => {
    const inserted = await upsertLocalDocument(h.db, doc({ id: "d1" }));
    assert.equal(inserted.data?.id, "d1");
    const updated = await upsertLocalDocument(h.db, doc({ id: "d1", title: "바뀐 제목" }));
    assert.equal(updated.data?.title, "바뀐 제목");
    const fresh = await upsertLocalDocument(h.db, doc({ title: "새 문서" }));
    assert.notEqual(fresh.data?.id, "d1");
    assert.deepEqual((await getLocalDocuments(h.db)).data.length, 2);
  });

  test("deleteLocalDocument takes the document's history with it; createDocumentAuditLog has no tenant", async () => {
    const d = await createLocalDocument(h.db, doc());
    const id = String(d.data?.id);
    const log = await createDocumentAuditLog(h.db, { document_id: id, action: "created", performed_by: "관리자", details: "처음" });
    assert.equal(log.error, null);
    assert.equal(log.data?.document_id, id);
    assert.equal((await updateLocalDocument(h.db, id, { file_hash: "ab" })).data?.file_hash, "ab");
    await deleteLocalDocument(h.db, id);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM document_audit_logs WHERE document_id = ?", [id]), [{ n: 0 }]);
  });
});

describe("gallery and photo files", () => {
  test("albums by sort order; deleting an album deletes its photo rows", async () => {
    await clear("gallery_albums");
    await createAlbum(h.db, { id: "al-2", title: "둘", sort_order: 2 });
    const a = await createAlbum(h.db, { id: "al-1", title: "하나", sort_order: 1 });
    assert.equal(a.error, null);
    assert.deepEqual((await getAlbums(h.db)).data.map((x) => x.id), ["al-1", "al-2"]);
    assert.equal((await updateAlbum(h.db, "al-1", { title: "첫" })).data?.title, "첫");
    await createPhoto(h.db, { id: "ph-2", album_id: "al-1", image_url: "/b.jpg", sort_order: 2 });
    await createPhoto(h.db, { id: "ph-1", album_id: "al-1", image_url: "/a.jpg", sort_order: 1 });
    assert.deepEqual((await getPhotos(h.db, "al-1")).data.map((p) => p.id), ["ph-1", "ph-2"]);
    await deletePhoto(h.db, "ph-2");
    assert.deepEqual((await getPhotos(h.db, "al-1")).data.map((p) => p.id), ["ph-1"]);
    await deleteAlbum(h.db, "al-1");
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM gallery_photos"), [{ n: 0 }]);
  });

  const UPLOADS: Array<[string, string, RegExp]> = [
    ["album-1/abc.jpg", "album-1", /^abc\.jpg$/],
    ["abc.jpg", "default", /^abc\.jpg$/],
    ["/abc.jpg", "default", /^abc\.jpg$/],
    ["album-1/", "album-1", /^\d+-own\.png$/],
  ];
  for (const [target, album, fileName] of UPLOADS) {
    test(`uploadFile of ${JSON.stringify(target)} stores the bytes in album ${album}`, async () => {
      const bytes = new Uint8Array([137, 80, 78, 71, 0, 255]);
      const file = new File([bytes], "own.png", { type: "image/png" });
      const res = await uploadFile(h.db, "gallery", target, file);
      assert.equal(res.error, null);
      const stored = String(res.data);
      assert.equal(path.basename(path.dirname(stored)), album);
      assert.match(path.basename(stored), fileName);
      assert.deepEqual(new Uint8Array(await readFile(stored)), bytes);
    });
  }

  test("uploadFile answers the photo command's refusal; deleteFile and the push stubs always succeed", async () => {
    const res = await uploadFile(h.db, "gallery", "album-1/...", new File([new Uint8Array([1])], "x"));
    assert.equal(res.data, null);
    assert.equal(typeof res.error, "string");
    assert.deepEqual(await deleteFile(h.db, "gallery", "album-1/abc.jpg"), { data: null, error: null });
    assert.deepEqual(await upsertPushSubscription(h.db, { endpoint: "x" }), { data: null, error: null });
    assert.deepEqual(await getPushSubscriptions(h.db), { data: [], error: null });
  });
});

describe("message records", () => {
  test("getMessageBatch answers the batch with its recipients in insertion order; another tenant sees null", async () => {
    await clear("message_batches");
    await bridgeExecute(h.host, "INSERT INTO message_batches (id, tenant_id, message_type, original_message, recipient_count, status, created_at) VALUES ('b1', 'local', 'SMS', '안녕', 2, 'PREPARING', '2024-01-01')");
    await bridgeExecute(h.host, "INSERT INTO message_batches (id, tenant_id, message_type, original_message, recipient_count, status, created_at) VALUES ('b2', 'local', 'LMS', '긴 글', 0, 'REQUESTED', '2024-01-02')");
    for (const id of ["r-z", "r-a"]) {
      await bridgeExecute(h.host, "INSERT INTO message_recipients (id, batch_id, person_id, person_name, phone, final_message, status, created_at) VALUES (?, 'b1', 'p', '이름', '010', '안녕', 'PREPARING', '2024-01-01')", [id]);
    }
    const batch = await getMessageBatch(h.db, "b1");
    assert.equal(batch.data?.original_message, "안녕");
    assert.deepEqual(batch.data?.recipients.map((r) => r.id), ["r-z", "r-a"]);
    assert.deepEqual(await getMessageBatch(new LocalDb("other"), "b1"), { data: null, error: null });
    assert.deepEqual(await getMessageBatch(h.db, "none"), { data: null, error: null });
    assert.deepEqual((await getMessageBatches(h.db)).data.map((b) => b.id), ["b2", "b1"]);
  });
});

describe("website and sections", () => {
  beforeEach(() => clear("websites"));

  test("updateWebsite of an unknown id creates the row (false stored as 0, default theme); a known id is updated", async () => {
    const made = await updateWebsite(h.db, "w1", { site_title: "우리교회", is_setup_completed: false });
    assert.equal(made.error, null);
    assert.deepEqual([made.data?.tenant_id, made.data?.is_setup_completed, made.data?.theme_color], ["local", 0, "#1e3a8a"]);
    const upd = await updateWebsite(h.db, "w1", { app_name: "앱" });
    assert.deepEqual([upd.data?.site_title, upd.data?.app_name], ["우리교회", "앱"]);
    assert.equal((await getWebsite(h.db)).data?.id, "w1");
    assert.deepEqual(await getWebsite(new LocalDb("other")), { data: null, error: null });
  });

  test("another tenant cannot update a website by its id", async () => {
    await updateWebsite(h.db, "w1", { site_title: "우리교회" });
    const res = await updateWebsite(new LocalDb("other"), "w1", { site_title: "남의 교회" });
    assert.equal(res.data, null);
    assert.match(String(res.error), /UNIQUE|PRIMARY/);
    assert.equal((await getWebsite(h.db)).data?.site_title, "우리교회");
  });

  test("createWebsiteSection stores a content object as JSON text and leaves settings at '{}'", async () => {
    await updateWebsite(h.db, "w1", {});
    const s = await createWebsiteSection(h.db, { website_id: "w1", type: "hero", content: { title: "환영" } });
    assert.equal(s.error, null);
    assert.deepEqual([s.data?.content, s.data?.settings], ['{"title":"환영"}', "{}"]);
    assert.match(String(s.data?.id), /^[0-9a-f-]{36}$/);
  });

  test("batchCreateWebsiteSections stores all sections or none, and answers them as stored in the given order", async () => {
    await updateWebsite(h.db, "w1", {});
    const res = await batchCreateWebsiteSections(h.db, [
      { id: "s1", website_id: "w1", type: "hero", content: {} },
      { id: "s2", website_id: "w1" },
      { id: "s3", website_id: "w1", type: "footer", sort_order: 3 },
    ]);
    assert.deepEqual(res, { data: [], error: "SQLite write statement 1 failed" });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT id FROM website_sections WHERE website_id = 'w1'"), []);
    const ok = await batchCreateWebsiteSections(h.db, [
      { id: "s5", website_id: "w1", type: "y", settings: { a: 1 } },
      { id: "s4", website_id: "w1", type: "x" },
    ]);
    assert.deepEqual([ok.data.map((s) => [s.id, s.settings]), ok.error], [[["s5", '{"a":1}'], ["s4", "{}"]], null]);
  });

  test("section order (all or none), update and deletes", async () => {
    await updateWebsite(h.db, "w1", {});
    for (const id of ["a", "b", "c"]) await createWebsiteSection(h.db, { id, website_id: "w1", type: "t" });
    const order = await batchUpdateSectionOrder(h.db, [
      { id: "c", sort_order: 5 },
      { id: "a", sort_order: null as unknown as number },
      { id: "b", sort_order: 1 },
    ]);
    assert.equal(order.error, "SQLite write statement 1 failed");
    const rows = await bridgeSelect<Row>(h.host, "SELECT id, sort_order FROM website_sections ORDER BY id");
    assert.deepEqual(rows, [
      { id: "a", sort_order: 0 },
      { id: "b", sort_order: 0 },
      { id: "c", sort_order: 0 },
    ]);
    assert.deepEqual(await batchUpdateSectionOrder(h.db, [{ id: "a", sort_order: 2 }, { id: "b", sort_order: 1 }]), { data: null, error: null });
    assert.equal((await updateWebsiteSection(h.db, "c", { type: "u" })).data?.type, "u");
    assert.deepEqual((await getWebsiteSections(h.db, "w1")).data.map((s) => s.id), ["c", "b", "a"]);
    await deleteWebsiteSection(h.db, "c");
    assert.deepEqual((await getWebsiteSections(h.db, "w1")).data.map((s) => s.id), ["b", "a"]);
    await deleteWebsiteSectionsByWebsiteId(h.db, "w1");
    assert.deepEqual((await getWebsiteSections(h.db, "w1")).data, []);
  });
});

describe("setup flag", () => {
  test("getSetupStatus is false until completeSetup stores '1'", async () => {
    await setAppSetting(h.db, "is_setup_completed", "0");
    assert.deepEqual(await getSetupStatus(h.db), { data: false, error: null });
    assert.deepEqual(await completeSetup(h.db), { data: null, error: null });
    assert.deepEqual(await getSetupStatus(h.db), { data: true, error: null });
  });
});
