// The settings page's rules: the start guide's steps and stored display
// state, the church form (opening never overwrites a stored inspection
// month), and the security tab's lock flows over the real settings rows
// through the stdio host (one write transaction per change, nothing written
// when a check fails, recovery from a flag left on without a PIN hash).
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { APP_LOCK_KEYS, verifyStoredPin } from "../../lib/app-lock";
import { appLockDb, type AppLockDb } from "../../lib/app-lock/settings";
import { createMember } from "../../lib/members/data";
import { getAppSetting, getAppSettings, setAppSetting } from "../../lib/data/settings";
import {
  guideHidden,
  isBackupRecorded,
  parseGuideDisplay,
  readGuideProgress,
  saveGuideDisplay,
  stepLinkText,
  stepStatusWord,
  toggleDeferred,
} from "../../lib/onboarding/guide";
import { canSaveChurchForm, openChurchForm, pickDenomination, withSiteTitle } from "../../lib/settings/church-form";
import { changePin, disableLock, enableLock, readSecurityState, securityStateOf } from "../../lib/settings/security";
import { bridgeSelect, useDataHost } from "../support/data-host";

describe("start guide rules", () => {
  test("the stored display state: missing is the default, anything not exactly its shape is invalid", () => {
    const cases: Array<[string | null, ReturnType<typeof parseGuideDisplay>]> = [
      [null, { collapsed: false, deferred: [] }],
      ['{"collapsed":true,"deferred":["people","backup"]}', { collapsed: true, deferred: ["people", "backup"] }],
      ['{"collapsed":false,"deferred":[]}', { collapsed: false, deferred: [] }],
      ['{"collapsed":"true","deferred":[]}', null],
      ['{"collapsed":false}', null],
      ['{"collapsed":false,"deferred":["finance"]}', null],
      ['{"collapsed":false,"deferred":[1]}', null],
      ["[]", null],
      ["null", null],
      ["not json", null],
      ["", null],
    ];
    for (const [text, expected] of cases) assert.deepEqual(parseGuideDisplay(text), expected, String(text));
  });

  test("a backup counts only as a non-empty time that parses", () => {
    const cases: Array<[string | null, boolean]> = [
      ["2026-03-14T00:15:02.000Z", true],
      ["2026-03-14 09:15:02", true],
      ["", false],
      ["  ", false],
      ["어제", false],
      [null, false],
    ];
    for (const [text, expected] of cases) assert.equal(isBackupRecorded(text), expected, String(text));
  });

  test("status words, link texts and when the home card disappears", () => {
    // [done, deferred, trusted] → word
    const words: Array<[boolean, boolean, boolean, string]> = [
      [true, false, true, "완료"],
      [true, true, true, "완료"],
      [false, true, true, "나중에 진행 · 미완료"],
      [false, false, true, "시작 전"],
      [true, false, false, "확인 필요"],
      [false, true, false, "확인 필요"],
    ];
    for (const [done, deferred, trusted, word] of words) assert.equal(stepStatusWord(done, deferred, trusted), word);
    assert.equal(stepLinkText("people", false), "파일 준비·가져오기");
    assert.equal(stepLinkText("church", false), "이어서 하기");
    assert.equal(stepLinkText("people", true), "내용 확인");

    assert.equal(guideHidden(false, true, 3, null), true);
    assert.equal(guideHidden(true, true, 3, null), false, "the guide tab always shows it");
    assert.equal(guideHidden(false, true, 2, null), false);
    assert.equal(guideHidden(false, false, 3, null), false, "not before it is ready");
    assert.equal(guideHidden(false, true, 3, "save"), false, "an error stays visible");
  });

  test("deferring a step and taking it back", () => {
    const once = toggleDeferred({ collapsed: true, deferred: ["church"] }, "people");
    assert.deepEqual(once, { collapsed: true, deferred: ["church", "people"] });
    assert.deepEqual(toggleDeferred(once, "church"), { collapsed: true, deferred: ["people"] });
  });
});

describe("church form", () => {
  test("opening lays the stored profile over the defaults and keeps every stored field", () => {
    assert.deepEqual(openChurchForm(null), {
      tenant_id: "local",
      church_name: "",
      denomination: "pck_tonghap",
      organization_type: "organized",
      has_elders: true,
      member_count: 0,
      presbytery_inspection_month: 4,
    });
    for (const bad of ["not json", "[1]", "null", '"text"']) assert.equal(openChurchForm(bad).denomination, "pck_tonghap", bad);
    const opened = openChurchForm(JSON.stringify({ church_name: "라수교회", member_count: 120, website_theme: "green", has_elders: false }));
    assert.equal(opened.member_count, 120);
    assert.equal(opened.website_theme, "green");
    assert.equal(opened.has_elders, false);
  });

  test("opening never overwrites a stored inspection month; a profile without one shows its denomination's default", () => {
    const cases: Array<[object, number]> = [
      [{ denomination: "kehc", presbytery_inspection_month: 9 }, 9],
      [{ denomination: "foursquare", presbytery_inspection_month: 11 }, 11],
      [{ denomination: "kehc" }, 2],
      [{ denomination: "foursquare", presbytery_inspection_month: 13 }, 5],
      [{ denomination: "pck_hapdong", presbytery_inspection_month: "7" }, 4],
    ];
    for (const [stored, month] of cases) {
      assert.equal(openChurchForm(JSON.stringify(stored)).presbytery_inspection_month, month, JSON.stringify(stored));
    }
  });

  test("a denomination the user picks brings its default month", () => {
    const form = openChurchForm(JSON.stringify({ denomination: "pck_tonghap", presbytery_inspection_month: 9 }));
    assert.equal(pickDenomination(form, "kehc").presbytery_inspection_month, 2);
    assert.equal(pickDenomination(form, "foursquare").presbytery_inspection_month, 5);
    assert.equal(pickDenomination(form, "pck_hapdong").presbytery_inspection_month, 4);
    assert.equal(pickDenomination(form, "unknown").presbytery_inspection_month, 9);
    assert.equal(pickDenomination(form, "kehc").organization_type, "organized");
  });

  test("the website title fills only an empty name; a name of blanks cannot be saved", () => {
    const empty = openChurchForm(null);
    assert.equal(withSiteTitle(empty, "새벽교회").church_name, "새벽교회");
    assert.equal(withSiteTitle(openChurchForm('{"church_name":"라수교회"}'), "새벽교회").church_name, "라수교회");
    assert.equal(withSiteTitle(empty, "  ").church_name, "");
    assert.equal(withSiteTitle(empty, null).church_name, "");
    assert.equal(canSaveChurchForm({ ...empty, church_name: "   " }), false);
    assert.equal(canSaveChurchForm({ ...empty, church_name: " 라수교회" }), true);
  });
});

describe("start guide progress, stored", () => {
  const h = useDataHost();

  test("a new installation has no step done; a member and a backup time complete theirs; the display state is per tenant", async () => {
    const first = await readGuideProgress(h.db);
    assert.deepEqual(first, { data: { status: { people: false, backup: false }, display: { collapsed: false, deferred: [] } }, error: null });

    await createMember(h.db, { name: "첫교인" });
    await setAppSetting(h.db, "last_backup_at", "2026-03-14T00:15:02.000Z");
    assert.deepEqual(await saveGuideDisplay(h.db, { collapsed: true, deferred: ["church"] }), { data: null, error: null });
    const after = await readGuideProgress(h.db);
    assert.deepEqual(after.data, { status: { people: true, backup: true }, display: { collapsed: true, deferred: ["church"] } });
    const [row] = await bridgeSelect<{ value: string }>(h.host, "SELECT value FROM _meta WHERE key = 'tenant:local:onboarding:v1:display'");
    assert.equal(row.value, '{"collapsed":true,"deferred":["church"]}');
  });

  test("a stored display state of the wrong shape is a read failure and stays as it is", async () => {
    const bad = '{"collapsed":"yes","deferred":[]}';
    await setAppSetting(h.db, "onboarding:v1:display", bad);
    const res = await readGuideProgress(h.db);
    assert.equal(res.data, null);
    assert.notEqual(res.error, null);
    assert.equal((await getAppSetting(h.db, "onboarding:v1:display")).data, bad);
  });
});

describe("security tab flows", () => {
  const h = useDataHost();
  const lockRows = async () => (await getAppSettings(h.db, Object.values(APP_LOCK_KEYS))).data;

  /** The settings port, counting write transactions and failing them on request. */
  function countingDb(fail = false): AppLockDb & { transactions: number } {
    const real = appLockDb(h.db);
    const port = {
      ...real,
      transactions: 0,
      runWriteTransaction: async (statements: Parameters<AppLockDb["runWriteTransaction"]>[0]) => {
        port.transactions += 1;
        return fail ? { data: null, error: "디스크가 가득 찼습니다" } : real.runWriteTransaction(statements);
      },
    };
    return port;
  }

  test("switching on: a bad or mismatching PIN writes nothing; a good one writes the four rows in one transaction", async () => {
    const db = countingDb();
    assert.deepEqual(await enableLock(db, "12345", "12345", 5), { data: null, error: "PIN은 숫자 6자리여야 합니다." });
    assert.deepEqual(await enableLock(db, "123456", "123457", 5), { data: null, error: "PIN이 서로 일치하지 않습니다." });
    assert.equal(db.transactions, 0);
    assert.equal((await lockRows())[APP_LOCK_KEYS.enabled], null);

    assert.deepEqual(await enableLock(db, "123456", "123456", 10), { data: "앱 잠금이 설정되었습니다.", error: null });
    assert.equal(db.transactions, 1);
    assert.deepEqual((await readSecurityState(db)).data, { enabled: true, timeoutMin: 10, incomplete: false });
    assert.equal(await verifyStoredPin(db, "123456"), true);
  });

  test("changing: a wrong current PIN writes nothing; a right one stores a new salt and hash", async () => {
    const db = countingDb();
    const before = await lockRows();
    assert.deepEqual(await changePin(db, "111111", "654321", "654321", 10), { data: null, error: "현재 PIN이 올바르지 않습니다." });
    assert.deepEqual(await changePin(db, "123456", "65432", "65432", 10), { data: null, error: "새 PIN은 숫자 6자리여야 합니다." });
    assert.deepEqual(await changePin(db, "123456", "654321", "654320", 10), { data: null, error: "새 PIN이 서로 일치하지 않습니다." });
    assert.deepEqual(await lockRows(), before);
    assert.equal(db.transactions, 0);

    assert.deepEqual(await changePin(db, "123456", "654321", "654321", 10), { data: "PIN이 변경되었습니다.", error: null });
    const after = await lockRows();
    assert.notEqual(after[APP_LOCK_KEYS.salt], before[APP_LOCK_KEYS.salt]);
    assert.equal(await verifyStoredPin(db, "654321"), true);
    assert.equal(await verifyStoredPin(db, "123456"), false);
  });

  test("a failed write reports its text and leaves the old PIN working", async () => {
    const failing = countingDb(true);
    assert.deepEqual(await changePin(failing, "654321", "222222", "222222", 10), { data: null, error: "저장에 실패했습니다: 디스크가 가득 찼습니다" });
    assert.equal(await verifyStoredPin(failing, "654321"), true);
  });

  test("switching off needs the current PIN and keeps the idle time for the next switch-on", async () => {
    const db = countingDb();
    assert.deepEqual(await disableLock(db, "000000"), { data: null, error: "현재 PIN이 올바르지 않습니다." });
    assert.equal((await readSecurityState(db)).data?.enabled, true);
    assert.deepEqual(await disableLock(db, "654321"), { data: "앱 잠금이 해제되었습니다.", error: null });
    assert.equal(db.transactions, 1);
    const rows = await lockRows();
    assert.deepEqual(
      [rows[APP_LOCK_KEYS.enabled], rows[APP_LOCK_KEYS.hash], rows[APP_LOCK_KEYS.salt], rows[APP_LOCK_KEYS.timeoutMin]],
      ["0", "", "", "10"],
    );
    assert.deepEqual((await readSecurityState(db)).data, { enabled: false, timeoutMin: 10, incomplete: false });
  });

  test("a flag left on without a hash shows as off and incomplete, and a new PIN switches the lock on properly", async () => {
    const db = countingDb();
    await setAppSetting(h.db, APP_LOCK_KEYS.enabled, "1");
    assert.deepEqual((await readSecurityState(db)).data, { enabled: false, timeoutMin: 10, incomplete: true });
    assert.deepEqual(await enableLock(db, "135790", "135790", 10), { data: "앱 잠금이 설정되었습니다.", error: null });
    assert.deepEqual((await readSecurityState(db)).data, { enabled: true, timeoutMin: 10, incomplete: false });
    assert.equal(await verifyStoredPin(db, "135790"), true);
  });

  test("the tab's view of stored rows", () => {
    const rows = (enabled: string | null, hash: string | null, salt: string | null, timeout: string | null) => ({
      [APP_LOCK_KEYS.enabled]: enabled,
      [APP_LOCK_KEYS.hash]: hash,
      [APP_LOCK_KEYS.salt]: salt,
      [APP_LOCK_KEYS.timeoutMin]: timeout,
    });
    const cases: Array<[Record<string, string | null>, ReturnType<typeof securityStateOf>]> = [
      [rows(null, null, null, null), { enabled: false, timeoutMin: 5, incomplete: false }],
      [rows("1", "ab", "cd", "0"), { enabled: true, timeoutMin: 0, incomplete: false }],
      [rows("1", "", "cd", "3"), { enabled: false, timeoutMin: 3, incomplete: true }],
      [rows("1", "ab", "", "x"), { enabled: false, timeoutMin: 5, incomplete: true }],
      [rows("0", "ab", "cd", "30"), { enabled: false, timeoutMin: 30, incomplete: false }],
    ];
    for (const [stored, expected] of cases) assert.deepEqual(securityStateOf(stored), expected);
  });
});
