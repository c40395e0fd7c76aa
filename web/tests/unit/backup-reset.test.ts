// The reset of all registered data through the real stdio host: a backup is
// written first and holds the data, the tables are emptied, the kept
// settings survive, the browser keys of the cleared data go; a failed backup
// or a refused reset deletes nothing and leaves the browser keys alone.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readdir } from "node:fs/promises";
import path from "node:path";
import { afterEach, beforeEach, describe, test } from "node:test";

import { DISK_MESSAGES } from "../../lib/backup/messages";
import { shellBackupPort, type BackupPort } from "../../lib/backup/port";
import { canReset, resetAfterBackup, resetQuestion } from "../../lib/backup/reset";
import { LocalDb } from "../../lib/data/service";
import { RESET_TABLES } from "../../lib/data/schema";
import { createDonation } from "../../lib/finance/data";
import { createMember, getMembers } from "../../lib/members/data";
import { setAppSetting } from "../../lib/data/settings";
import { saveGuideDisplay } from "../../lib/onboarding/guide";
import { bridgeExecute, bridgeSelect, startDataHost, type DataHost } from "../support/data-host";
import { shellRefusal } from "../support/shell-refusal";

const PROFILE = JSON.stringify({ church_name: "라수교회" });
const BROWSER_KEYS: Record<string, string> = {
  rasu_church_profile: PROFILE,
  rasu_compliance_statuses: "{}",
  rasu_risk_alert_dismissed: "1",
  "bulletin-template-id": "classic",
  "rasu:ui:scale": "large",
  rasu_bulletin_bible_version: "개역개정",
  "bulletin-design-hwp": "1",
};

interface TestPort extends BackupPort {
  store: Map<string, string>;
  session: Map<string, string>;
  events: string[];
}

function testPort(overrides: Partial<BackupPort> = {}): TestPort {
  const store = new Map(Object.entries(BROWSER_KEYS));
  const session = new Map([["rasu_sms_preselect", "[\"a\"]"], ["other", "x"]]);
  const events: string[] = [];
  return {
    ...shellBackupPort,
    store,
    session,
    events,
    storageGet: (k) => store.get(k) ?? null,
    storageSet: (k, v) => void store.set(k, v),
    storageRemove: (k) => void store.delete(k),
    dispatch: (e) => void events.push(e.type),
    now: () => new Date(2026, 2, 14, 9, 15, 2),
    ...overrides,
  };
}

const sessionOf = (port: TestPort) => ({ removeItem: (k: string) => void port.session.delete(k) });

let h: DataHost;
beforeEach(async () => {
  h = await startDataHost();
  await createMember(h.db, { name: "김초기" });
  const member = (await getMembers(h.db)).data[0];
  assert.equal((await createDonation(h.db, { person_id: member.id, amount: 50_000, transaction_date: "2026-03-08", purpose: "십일조" })).error, null);
  for (const [key, value] of [
    ["app_lock_enabled", "1"],
    ["app_lock_hash", "ab".repeat(32)],
    ["app_lock_salt", "cd".repeat(16)],
    ["app_lock_timeout_min", "10"],
    ["last_sync_at", "2026-03-01T00:00:00.000Z"],
    ["workqueue:v1:state", "{}"],
    ["import:people:last", "x"],
  ]) {
    assert.equal((await setAppSetting(h.db, key, value)).error, null);
  }
  await saveGuideDisplay(h.db, { collapsed: true, deferred: [] });
});
afterEach(() => h.dispose());

async function rowCounts(): Promise<Record<string, number>> {
  const out: Record<string, number> = {};
  for (const table of RESET_TABLES) {
    const [{ n }] = await bridgeSelect<{ n: number }>(h.host, `SELECT COUNT(*) AS n FROM ${table}`);
    out[table] = n;
  }
  return out;
}

async function metaKeys(): Promise<Record<string, unknown>> {
  const rows = await bridgeSelect<{ key: string; value: unknown }>(h.host, "SELECT key, value FROM _meta ORDER BY key");
  return Object.fromEntries(rows.map((r) => [r.key, r.value]));
}

const backupsDir = () => path.join(h.host.dirs.appDir, "backups");

describe("data reset after a backup", () => {
  for (const keepSetup of [true, false]) {
    test(`${keepSetup ? "keeping" : "clearing"} the church information: backup first, then every table empty and only the kept settings left`, async () => {
      const port = testPort();
      assert.deepEqual(await resetAfterBackup(h.db, keepSetup, port, sessionOf(port)), { data: null, error: null });

      // The copy taken just before holds the data that is now gone.
      const files = await readdir(backupsDir());
      assert.deepEqual(files, ["rasu-20260314-091502.db"]);
      const inCopy = execFileSync("python3", [
        "-c",
        "import sqlite3,sys;c=sqlite3.connect(sys.argv[1]);print(c.execute('select count(*) from people').fetchone()[0], c.execute('select count(*) from giving_transactions').fetchone()[0])",
        path.join(backupsDir(), files[0]),
      ]).toString();
      assert.equal(inCopy, "1 1\n");

      assert.deepEqual(Object.values(await rowCounts()).filter((n) => n > 0), []);
      const meta = await metaKeys();
      assert.deepEqual(Object.keys(meta).sort(), [
        "app_lock_enabled",
        "app_lock_hash",
        "app_lock_salt",
        "app_lock_timeout_min",
        "is_setup_completed",
        "last_backup_at",
        "last_sync_at",
        "schema_version",
      ]);
      assert.equal(meta.is_setup_completed, keepSetup ? "1" : "0");
      assert.equal(meta.last_sync_at, null);
      assert.equal(meta.app_lock_hash, "ab".repeat(32));
      assert.equal(meta.app_lock_timeout_min, "10");

      const kept = ["rasu:ui:scale", "rasu_bulletin_bible_version", "bulletin-design-hwp", ...(keepSetup ? ["rasu_church_profile"] : [])];
      assert.deepEqual([...port.store.keys()].sort(), kept.sort());
      assert.deepEqual([...port.session.keys()], ["other"]);
      assert.deepEqual(port.events, ["rasu:profile-changed"]);
    });
  }

  test("a failed backup stops the reset before anything is deleted", async () => {
    const port = testPort({
      mkdir: () => shellRefusal("Permission denied (os error 13)"),
    });
    const before = await rowCounts();
    const meta = await metaKeys();
    assert.deepEqual(await resetAfterBackup(h.db, true, port, sessionOf(port)), {
      data: null,
      error: `백업 실패로 초기화를 중단했습니다: ${DISK_MESSAGES.denied} (Permission denied (os error 13))`,
    });
    assert.deepEqual(await rowCounts(), before);
    assert.equal(before.people, 1);
    assert.deepEqual(await metaKeys(), meta);
    assert.deepEqual(Object.fromEntries(port.store), BROWSER_KEYS);
    assert.equal(port.session.size, 2);
    assert.deepEqual(port.events, []);
  });

  test("a refused reset deletes nothing and leaves the browser keys, though its backup was taken", async () => {
    const port = testPort();
    const other = new LocalDb("branch");
    const res = await resetAfterBackup(other, true, port, sessionOf(port));
    assert.deepEqual(res, { data: null, error: "기본 로컬 교회에서만 초기화할 수 있습니다." });
    assert.equal((await rowCounts()).people, 1);
    assert.deepEqual(Object.fromEntries(port.store), BROWSER_KEYS);
    assert.equal((await readdir(backupsDir())).length, 1);
  });

  test("a reset statement that fails leaves every row", async () => {
    // A trigger of the database refusing the request row: the whole statement rolls back.
    await bridgeExecute(
      h.host,
      "CREATE TRIGGER refuse_reset BEFORE INSERT ON _meta WHEN NEW.key = 'rasu_reset_request' BEGIN SELECT RAISE(ABORT, 'refused'); END",
    );
    const port = testPort();
    const res = await resetAfterBackup(h.db, true, port, sessionOf(port));
    assert.equal(res.data, null);
    assert.match(String(res.error), /refused/);
    assert.equal((await rowCounts()).people, 1);
    assert.equal((await rowCounts()).giving_transactions, 1);
    assert.deepEqual(Object.fromEntries(port.store), BROWSER_KEYS);
  });

  test("the button needs exactly the word, and the question says what stays", () => {
    const cases: Array<[string, boolean, boolean]> = [
      ["초기화", false, true],
      ["초기화 ", false, false],
      [" 초기화", false, false],
      ["초기", false, false],
      ["초기화", true, false],
    ];
    for (const [typed, busy, expected] of cases) assert.equal(canReset(typed, busy), expected, JSON.stringify([typed, busy]));
    assert.deepEqual(resetQuestion(true).split("\n").slice(0, 2), ["성도·헌금·문서·주보·행사·홈페이지 등 등록 기록을 모두 삭제합니다.", "교회 기본정보는 남깁니다."]);
    assert.equal(resetQuestion(false).split("\n")[1], "교회 기본정보도 삭제합니다.");
    assert.match(resetQuestion(true), /계속할까요\?$/);
  });
});
