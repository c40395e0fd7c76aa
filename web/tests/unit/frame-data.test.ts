// The app lock settings and the reminders against the real data service and
// native write command (through the stdio host).
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { appLockDb, readLockSettings, saveLockSettings, verifyStoredPin, disableAppLock } from "../../lib/app-lock/settings";
import { addDaysIso, todayIso } from "../../lib/dates";
import { generateReminders } from "../../lib/reminders/generate";
import { countUnreadNotifications, dismissNotification, loadNotifications } from "../../lib/reminders/notifications";
import { bridgeExecute, startDataHost, type DataHost } from "../support/data-host";
import { getAppSetting } from "../../lib/data/settings";

let h: DataHost;
before(async () => {
  h = await startDataHost();
  assert.equal((await getAppSetting(h.db, "schema_version")).error, null);
});
after(() => h.dispose());

describe("app lock settings in _meta", () => {
  test("switching on, checking and switching off go through the store", async () => {
    assert.equal(await saveLockSettings(appLockDb(h.db), "314159", 10), null);
    const read = await readLockSettings(appLockDb(h.db));
    assert.equal(read.error, null);
    const on = read.data!;
    assert.equal(on.enabled, true);
    assert.equal(on.timeoutMin, 10);
    assert.match(on.salt, /^[0-9a-f]{32}$/);
    assert.match(on.hash, /^[0-9a-f]{64}$/);
    assert.equal(await verifyStoredPin(appLockDb(h.db), "314159"), true);
    assert.equal(await verifyStoredPin(appLockDb(h.db), "314158"), false);

    assert.deepEqual(await disableAppLock(appLockDb(h.db)), { data: null, error: null });
    assert.equal((await readLockSettings(appLockDb(h.db))).data?.enabled, false);
    assert.equal((await getAppSetting(h.db, "app_lock_timeout_min")).data, "10", "the idle minutes are kept");
  });

  test("a write that fails half way leaves the old salt and hash, so the old PIN still opens", async () => {
    assert.equal(await saveLockSettings(appLockDb(h.db), "111111", 5), null);
    const before = await readLockSettings(appLockDb(h.db));
    await bridgeExecute(
      h.host,
      "CREATE TRIGGER frame_refuse_hash BEFORE INSERT ON _meta WHEN NEW.key = 'app_lock_hash' BEGIN SELECT RAISE(ABORT, 'refused'); END",
    );
    try {
      const error = await saveLockSettings(appLockDb(h.db), "222222", 5);
      assert.equal(error, "SQLite write statement 1 failed");
    } finally {
      await bridgeExecute(h.host, "DROP TRIGGER frame_refuse_hash");
    }
    assert.deepEqual(await readLockSettings(appLockDb(h.db)), before);
    assert.equal(await verifyStoredPin(appLockDb(h.db), "111111"), true);
    await disableAppLock(appLockDb(h.db));
  });
});

describe("reminders", () => {
  test("are written once per member and event, and a dismissed one stays dismissed", async () => {
    const today = todayIso();
    const inThreeDays = addDaysIso(today, 3);
    const member = await h.db.insertRow("people", {
      name: "이영희",
      role: "권사",
      birth_date: `2000-${inThreeDays.slice(5)}`,
      birth_date_is_lunar: 0,
    });
    assert.equal(member.error, null);
    const event = await h.db.insertRow("pastoral_events", {
      title: "구역장 모임",
      event_type: "event",
      start_date: addDaysIso(today, 7),
      end_date: addDaysIso(today, 7),
      is_major_event: 1,
    });
    assert.equal(event.error, null);

    await generateReminders(h.db);
    await generateReminders(h.db);
    const list = await loadNotifications(h.db);
    const titles = list.map((n) => n.title).sort();
    assert.deepEqual(titles, ["⛪ 구역장 모임", "🎂 이영희 권사님 생일"]);
    assert.equal(await countUnreadNotifications(h.db), 2);

    const birthday = list.find((n) => n.type === "birthday")!;
    assert.equal(birthday.target_date, inThreeDays);
    assert.match(birthday.message, /3일 후입니다/);
    await dismissNotification(h.db, birthday.id);
    await generateReminders(h.db);
    assert.deepEqual(
      (await loadNotifications(h.db)).map((n) => n.type),
      ["event_reminder"],
    );
  });
});
