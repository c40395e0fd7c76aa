// Bulletin records through the real SQL bridge: saving by date, reading back,
// refusing bad dates and unreadable records, the week's donations for the
// donor list, and the archive list.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";

import { LocalDb } from "../../lib/data/service";
import {
  BULLETIN_ARCHIVE_CATEGORY,
  getBulletinByDate,
  getBulletinArchive,
  getBulletins,
  getWeekDonations,
  upsertBulletin,
} from "../../lib/bulletin/data";
import {
  DONOR_MESSAGES,
  EDITOR_MESSAGES,
  createBulletinPort,
  defaultWorkingCopy,
  fetchArchivedRecord,
  fetchDonorList,
  recordToSave,
  saveWorkingCopy,
} from "../../lib/bulletin";
import { captureConsole } from "../support/console-capture";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";

const h = useDataHost();

async function clear(...tables: string[]) {
  for (const t of tables) await bridgeExecute(h.host, `DELETE FROM ${t}`);
}

describe("bulletin records", () => {
  beforeEach(() => clear("bulletins"));

  test("the editor's whole record is stored and read back as given; a second save keeps the id", async () => {
    const copy = { ...defaultWorkingCopy(), date: "2026-06-07", donorList: "[감사] 가" };
    const first = await upsertBulletin(h.db, recordToSave(copy, "우리교회"));
    assert.equal(first.error, null);
    const stored = first.data!;
    assert.equal(stored.sermon_title, copy.sermonTitle);
    assert.deepEqual(stored.offering, copy.offering);
    assert.deepEqual(stored.worship_order.mainWorshipRows, copy.mainWorshipRows);
    assert.equal(stored.worship_order.isV2, true);
    assert.equal(stored.worship_order.churchName, "우리교회");
    assert.match(stored.updated_at ?? "", /Z$/);

    await new Promise((r) => setTimeout(r, 5));
    const second = await upsertBulletin(h.db, recordToSave({ ...copy, news: "다음 소식" }, "우리교회"));
    assert.equal(second.data?.id, stored.id);
    assert.equal(second.data?.news, "다음 소식");
    assert.ok((second.data?.updated_at ?? "") > (stored.updated_at ?? ""));
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM bulletins"), [{ n: 1 }]);
    assert.deepEqual((await getBulletinByDate(h.db, "2026-06-07")).data, second.data);
    assert.deepEqual(await getBulletinByDate(h.db, "2026-06-14"), { data: null, error: null });
  });

  test("fields not given keep their value; another tenant's record is not seen", async () => {
    await upsertBulletin(h.db, { date: "2026-06-07", news: "소식", sermon_title: "제목" });
    const res = await upsertBulletin(h.db, { date: "2026-06-07", sermon_title: "새 제목" });
    assert.deepEqual([res.data?.news, res.data?.sermon_title], ["소식", "새 제목"]);
    assert.deepEqual(await getBulletinByDate(new LocalDb("other"), "2026-06-07"), { data: null, error: null });
  });

  for (const date of ["2026-02-30", "2026-3-1", "2026-03-01T00:00:00Z", ""]) {
    test(`the date ${JSON.stringify(date)} is refused without writing`, async () => {
      assert.deepEqual(await upsertBulletin(h.db, { date, news: "x" }), { data: null, error: "주보 날짜를 확인해 주세요" });
      assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM bulletins"), [{ n: 0 }]);
    });
  }

  test("an offering or order that is no object is refused: it could never be read back", async () => {
    for (const bad of [{ offering: "[1]" }, { worship_order: "not json" }, { worship_order: [] as unknown as Record<string, unknown> }]) {
      assert.deepEqual(await upsertBulletin(h.db, { date: "2026-06-07", ...bad }), { data: null, error: "주보 저장 형식을 확인해 주세요" });
    }
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM bulletins"), [{ n: 0 }]);
  });

  test("a stored record that is not an object fails its read, and the whole list", async () => {
    await upsertBulletin(h.db, { date: "2026-06-07", news: "좋은 기록" });
    await bridgeExecute(h.host, "INSERT INTO bulletins (id, tenant_id, date, worship_order) VALUES ('bad', 'local', '2026-06-14', '[1,2]')");
    assert.deepEqual(await getBulletinByDate(h.db, "2026-06-14"), { data: null, error: "주보 저장 형식을 확인해 주세요" });
    assert.deepEqual(await getBulletins(h.db), { data: [], error: "주보 저장 형식을 확인해 주세요" });
    await bridgeExecute(h.host, "DELETE FROM bulletins WHERE id = 'bad'");
    assert.deepEqual((await getBulletins(h.db)).data.map((b) => b.date), ["2026-06-07"]);
  });

  test("the editor's save reports success, and failure without the store's text", async () => {
    const port = createBulletinPort(h.db);
    const ok = await saveWorkingCopy(port, { ...defaultWorkingCopy(), date: "2026-06-21" }, "");
    assert.deepEqual(ok, { data: EDITOR_MESSAGES.saved, error: null });
    const logged = captureConsole();
    const bad = await saveWorkingCopy(port, { ...defaultWorkingCopy(), date: "2026-06-31" }, "");
    logged.restore();
    assert.deepEqual(bad, { data: null, error: EDITOR_MESSAGES.saveFailed });
    assert.ok(logged.lines("error").some((line) => line.includes("주보 날짜를 확인해 주세요")));
  });
});

describe("donor list and archive", () => {
  beforeEach(() => clear("giving_transactions", "people", "local_documents", "bulletins"));

  async function person(id: string, name: string) {
    await bridgeExecute(h.host, "INSERT INTO people (id, tenant_id, name) VALUES (?, 'local', ?)", [id, name]);
  }
  async function gift(personId: string | null, purpose: string | null, date: string, tenant = "local") {
    await bridgeExecute(
      h.host,
      "INSERT INTO giving_transactions (tenant_id, person_id, amount, purpose, transaction_date) VALUES (?, ?, 10000, ?, ?)",
      [tenant, personId, purpose, date],
    );
  }

  test("the week is read inclusive on both ends, newest first, a timestamp counting on its day", async () => {
    await person("p1", "김가");
    await person("p2", "이나");
    await gift("p1", "감사헌금", "2026-02-22");
    await gift("p1", "감사헌금", "2026-02-23");
    await gift("p2", "십일조", "2026-03-01T10:30:00Z");
    await gift(null, "감사헌금", "2026-02-25");
    await gift("p2", "십일조", "2026-03-02");
    await gift("p1", "십일조", "2026-02-26", "other");
    const res = await getWeekDonations(h.db, "2026-02-23", "2026-03-01");
    assert.equal(res.error, null);
    assert.deepEqual(
      res.data.map((d) => [d.person_name, d.purpose, d.transaction_date.slice(0, 10)]),
      [["이나", "십일조", "2026-03-01"], [null, "감사헌금", "2026-02-25"], ["김가", "감사헌금", "2026-02-23"]],
    );
  });

  test("fetchDonorList: the list, no donations, anonymous only, an unusable date", async () => {
    const port = createBulletinPort(h.db);
    assert.deepEqual(await fetchDonorList(port, "2026-03-01"), { data: null, error: DONOR_MESSAGES.none("2026-02-23", "2026-03-01") });
    await gift(null, "감사헌금", "2026-02-28");
    assert.deepEqual(await fetchDonorList(port, "2026-03-01"), { data: null, error: DONOR_MESSAGES.anonymousOnly });
    await person("p1", "김가");
    await gift("p1", null, "2026-02-27");
    await gift("p1", "감사헌금", "2026-03-01");
    assert.deepEqual(await fetchDonorList(port, "2026-03-01"), { data: "[감사헌금] 김가\n[기타] 김가", error: null });
    assert.deepEqual(await fetchDonorList(port, "3월 1일"), { data: null, error: DONOR_MESSAGES.badDate });
  });

  test("the archive lists only its category; a document's date finds the stored record", async () => {
    for (const [id, title, category, at] of [
      ["d1", "2026-06-07 주보", BULLETIN_ARCHIVE_CATEGORY, "2026-06-08T00:00:00Z"],
      ["d2", "회의록", "회의록", "2026-06-09T00:00:00Z"],
      ["d3", "주보 (날짜 없음)", BULLETIN_ARCHIVE_CATEGORY, "2026-06-10T00:00:00Z"],
    ]) {
      await bridgeExecute(
        h.host,
        "INSERT INTO local_documents (id, tenant_id, title, category, local_path, file_type, file_size, created_at) VALUES (?, 'local', ?, ?, 'x', 'text/html', 2048, ?)",
        [id, title, category, at],
      );
    }
    const list = await getBulletinArchive(h.db);
    assert.deepEqual(list.data.map((d) => d.id), ["d3", "d1"]);
    const port = createBulletinPort(h.db);
    assert.deepEqual(await fetchArchivedRecord(port, "주보 (날짜 없음)"), {
      data: null,
      error: EDITOR_MESSAGES.archivePrefix + EDITOR_MESSAGES.archiveNoDate,
    });
    assert.deepEqual(await fetchArchivedRecord(port, "2026-06-07 주보"), {
      data: null,
      error: EDITOR_MESSAGES.archivePrefix + EDITOR_MESSAGES.archiveMissing,
    });
    await upsertBulletin(h.db, { date: "2026-06-07", news: "보관된 소식" });
    const found = await fetchArchivedRecord(port, "2026-06-07 주보");
    assert.equal(found.data?.news, "보관된 소식");
  });
});
