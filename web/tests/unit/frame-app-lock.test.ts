import assert from "node:assert/strict";
import { pbkdf2Sync } from "node:crypto";
import { describe, it } from "node:test";

import {
  clearLockAttempts,
  LOCK_ATTEMPTS_KEY,
  lockFailureMessage,
  readLockAttempts,
  recordLockFailure,
  secondsLeft,
  type KeyValueStore,
} from "../../lib/app-lock/attempts";
import {
  isDashboardPath,
  readLockSettingsEarly,
  settledEarlyLockSettings,
  takeEarlyLockSettings,
} from "../../lib/app-lock/early-read";
import { resetEarlyLockRead } from "../support/page-database";
import { watchIdle } from "../../lib/app-lock/idle";
import { hashPin, isValidPin, lockBackoffSeconds, newPinSalt, sanitizePinInput, verifyPin } from "../../lib/app-lock/pin";
import {
  disableAppLock,
  parseLockTimeout,
  readLockSettings,
  saveLockSettings,
  verifyStoredPin,
  type AppLockDb,
  type LockSettingsRead,
  type WriteStatement,
} from "../../lib/app-lock/settings";
import { afterLoad, afterLoadFailure, INITIAL_LOCK_CORE, isCovered } from "../../lib/app-lock/state";

describe("PIN hash", () => {
  const cases: Array<[pin: string, salt: string]> = [
    ["123456", "00112233445566778899aabbccddeeff"],
    ["000000", "ffffffffffffffffffffffffffffffff"],
    ["987654", "0123456789ABCDEF0123456789abcdef"],
  ];
  for (const [pin, salt] of cases) {
    it(`matches PBKDF2-HMAC-SHA-256 × 600,000 of ${pin}`, async () => {
      const expected = pbkdf2Sync(pin, Buffer.from(salt, "hex"), 600_000, 32, "sha256").toString("hex");
      const hash = await hashPin(pin, salt);
      assert.equal(hash, expected);
      assert.match(hash, /^[0-9a-f]{64}$/);
      assert.equal(await verifyPin(pin, salt, hash), true);
      assert.equal(await verifyPin("111111", salt, hash), false);
    });
  }

  it("refuses a damaged salt instead of hashing with a wrong one", async () => {
    await assert.rejects(hashPin("123456", "abc"));
    assert.equal(await verifyPin("123456", "zz", "00"), false);
  });

  it("draws 16 random bytes per salt", () => {
    const a = newPinSalt();
    assert.match(a, /^[0-9a-f]{32}$/);
    assert.notEqual(a, newPinSalt());
  });
});

describe("PIN rules", () => {
  it("accept exactly six ASCII digits", () => {
    assert.equal(isValidPin("123456"), true);
    for (const bad of ["12345", "1234567", "12345a", "１２３４５６", " 123456", ""]) assert.equal(isValidPin(bad), false, bad);
  });

  it("keep only digits of typed or pasted text, at most six", () => {
    assert.equal(sanitizePinInput("abc"), "");
    assert.equal(sanitizePinInput("1a2b3c4d5e6f"), "123456");
    assert.equal(sanitizePinInput("12345678"), "123456");
    assert.equal(sanitizePinInput("１２３"), "");
  });

  it("wait 30, 60, 120, 240 s from the 5th failure, then 300 s", () => {
    assert.deepEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20].map(lockBackoffSeconds), [0, 0, 0, 0, 30, 60, 120, 240, 300, 300, 300]);
  });
});

class MemoryStore implements KeyValueStore {
  map = new Map<string, string>();
  getItem(k: string) {
    return this.map.get(k) ?? null;
  }
  setItem(k: string, v: string) {
    this.map.set(k, v);
  }
  removeItem(k: string) {
    this.map.delete(k);
  }
}

describe("wrong PINs and their wait survive a reload", () => {
  it("counts five failures, waits 30 s, and reads the same back after a reload", () => {
    const store = new MemoryStore();
    const t0 = 1_000_000;
    let attempts = readLockAttempts(store, t0);
    for (let i = 0; i < 4; i++) {
      attempts = recordLockFailure(store, attempts, t0);
      assert.equal(lockFailureMessage(attempts.failures), "PIN이 올바르지 않습니다.");
      assert.equal(secondsLeft(attempts, t0), 0);
    }
    attempts = recordLockFailure(store, attempts, t0);
    assert.equal(lockFailureMessage(5), "5회 연속 실패했습니다. 잠시 후 다시 시도해 주세요.");
    assert.equal(secondsLeft(attempts, t0), 30);

    const reloaded = readLockAttempts(store, t0 + 10_500);
    assert.equal(reloaded.failures, 5);
    assert.equal(secondsLeft(reloaded, t0 + 10_500), 20);

    const sixth = recordLockFailure(store, readLockAttempts(store, t0 + 31_000), t0 + 31_000);
    assert.equal(secondsLeft(sixth, t0 + 31_000), 60);
  });

  it("forgets everything after the right PIN", () => {
    const store = new MemoryStore();
    recordLockFailure(store, readLockAttempts(store, 0), 0);
    clearLockAttempts(store);
    assert.equal(store.getItem(LOCK_ATTEMPTS_KEY), null);
    assert.deepEqual(readLockAttempts(store, 0), { failures: 0, waitUntil: 0 });
  });

  it("cuts a wait stretched by a clock set back, and ignores a damaged entry", () => {
    const store = new MemoryStore();
    store.setItem(LOCK_ATTEMPTS_KEY, JSON.stringify({ failures: 5, waitUntil: 10_000_000 }));
    assert.equal(secondsLeft(readLockAttempts(store, 0), 0), 30);
    store.setItem(LOCK_ATTEMPTS_KEY, "{not json");
    assert.deepEqual(readLockAttempts(store, 0), { failures: 0, waitUntil: 0 });
    store.setItem(LOCK_ATTEMPTS_KEY, JSON.stringify({ failures: -3, waitUntil: "x" }));
    assert.deepEqual(readLockAttempts(store, 0), { failures: 0, waitUntil: 0 });
  });
});

/** A data service over an in-memory `_meta`, with an all-or-nothing write transaction. */
function fakeDb(initial: Record<string, string> = {}, opts: { failRead?: string; failWriteAt?: number } = {}) {
  const meta = new Map(Object.entries(initial));
  const transactions: WriteStatement[][] = [];
  const singleWrites: string[] = [];
  const reads: string[][] = [];
  const db: AppLockDb = {
    async getAppSetting(key) {
      if (opts.failRead) return { data: null, error: opts.failRead };
      return { data: meta.get(key) ?? null, error: null };
    },
    async getAppSettings(keys) {
      reads.push([...keys]);
      const data = Object.fromEntries(keys.map((k) => [k, meta.get(k) ?? null]));
      if (opts.failRead) return { data, error: opts.failRead };
      return { data, error: null };
    },
    async setAppSetting(key, value) {
      singleWrites.push(key);
      meta.set(key, value);
      return { data: null, error: null };
    },
    async runWriteTransaction(statements) {
      transactions.push(statements);
      if (opts.failWriteAt !== undefined) return { data: null, error: `SQLite write statement ${opts.failWriteAt} failed` };
      for (const s of statements) meta.set(String(s.values[0]), String(s.values[1]));
      return { data: statements.map(() => ({ rowsAffected: 1, lastInsertId: 0 })), error: null };
    },
  };
  return { db, meta, transactions, singleWrites, reads };
}

describe("lock settings", () => {
  it("count as on only with enabled '1' and both hash and salt", async () => {
    const cases: Array<[Record<string, string>, boolean]> = [
      [{}, false],
      [{ app_lock_enabled: "0", app_lock_hash: "h", app_lock_salt: "s" }, false],
      [{ app_lock_enabled: "1", app_lock_hash: "", app_lock_salt: "s" }, false],
      [{ app_lock_enabled: "1", app_lock_hash: "h", app_lock_salt: "" }, false],
      [{ app_lock_enabled: "1", app_lock_hash: "h", app_lock_salt: "s" }, true],
    ];
    for (const [rows, on] of cases) assert.equal((await readLockSettings(fakeDb(rows).db)).data?.enabled, on, JSON.stringify(rows));
  });

  it("are read in one request, the four keys together", async () => {
    const fake = fakeDb({ app_lock_enabled: "1", app_lock_hash: "h", app_lock_salt: "s", app_lock_timeout_min: "10" });
    assert.deepEqual(await readLockSettings(fake.db), { data: { enabled: true, hash: "h", salt: "s", timeoutMin: 10 }, error: null });
    assert.deepEqual(fake.reads, [["app_lock_enabled", "app_lock_hash", "app_lock_salt", "app_lock_timeout_min"]]);
  });

  it("read the idle minutes as a decimal integer, 5 when unparsable", () => {
    assert.deepEqual(["10", "0", "3.7", "", "abc", null].map(parseLockTimeout), [10, 0, 3, 5, 5, 5]);
  });

  it("answer the data service's error when they cannot be read", async () => {
    assert.deepEqual(await readLockSettings(fakeDb({}, { failRead: "database is locked" }).db), { data: null, error: "database is locked" });
  });

  it("are written together in one transaction: salt, hash, timeout, enabled", async () => {
    const { db, meta, transactions, singleWrites } = fakeDb();
    assert.equal(await saveLockSettings(db, "135790", 10), null);
    assert.equal(transactions.length, 1);
    assert.deepEqual(
      transactions[0].map((s) => s.values[0]),
      ["app_lock_salt", "app_lock_hash", "app_lock_timeout_min", "app_lock_enabled"],
    );
    for (const s of transactions[0]) assert.equal(s.sql, "INSERT OR REPLACE INTO _meta (key, value) VALUES (?, ?)");
    assert.deepEqual(singleWrites, []);
    assert.equal(meta.get("app_lock_timeout_min"), "10");
    assert.equal(await verifyStoredPin(db, "135790"), true);
    assert.equal(await verifyStoredPin(db, "135791"), false);
  });

  it("keep the old PIN working when the write fails (no new salt beside an old hash)", async () => {
    const { db, meta } = fakeDb();
    await saveLockSettings(db, "111111", 5);
    const before = new Map(meta);
    const failing = fakeDb(Object.fromEntries(before), { failWriteAt: 1 });
    assert.equal(await saveLockSettings(failing.db, "222222", 5), "SQLite write statement 1 failed");
    assert.deepEqual(failing.meta, before);
    assert.equal(await verifyStoredPin(failing.db, "111111"), true);
  });

  it("switch off in one transaction", async () => {
    const { db, transactions } = fakeDb();
    await saveLockSettings(db, "111111", 5);
    assert.deepEqual(await disableAppLock(db), { data: null, error: null });
    assert.deepEqual(transactions[1].map((s) => s.values), [["app_lock_enabled", "0"], ["app_lock_hash", ""], ["app_lock_salt", ""]]);
    assert.equal((await readLockSettings(db)).data?.enabled, false);
    assert.equal(await verifyStoredPin(db, "111111"), false);
  });

});

describe("lock state transitions", () => {
  const on = { enabled: true, hash: "h", salt: "s", timeoutMin: 5 };
  const off = { enabled: false, hash: "", salt: "", timeoutMin: 5 };

  it("start locked when the lock is on, open when it is off", () => {
    const locked = afterLoad(INITIAL_LOCK_CORE, on, true);
    assert.equal(locked.locked && locked.ready && locked.enabled, true);
    const open = afterLoad(INITIAL_LOCK_CORE, off, true);
    assert.equal(open.locked || !open.ready, false);
    assert.equal(isCovered(INITIAL_LOCK_CORE), true, "covered while the first reading runs");
  });

  it("stay locked, with the reason, when the settings cannot be read at the start", () => {
    const failed = afterLoadFailure(INITIAL_LOCK_CORE, "database is locked", true);
    assert.equal(failed.locked, true);
    assert.equal(failed.ready, false);
    assert.equal(failed.loadError, "database is locked");
    assert.equal(isCovered(failed), true);
    const retried = afterLoad(failed, on, true);
    assert.equal(retried.loadError, null);
    assert.equal(retried.locked, true);
  });

  it("refresh never locks, unlocks when switched off, and a failed refresh changes nothing", () => {
    const open = { ...afterLoad(INITIAL_LOCK_CORE, on, true), locked: false };
    assert.equal(afterLoad(open, on, false).locked, false);
    const lockedCore = afterLoad(INITIAL_LOCK_CORE, on, true);
    assert.equal(afterLoad(lockedCore, off, false).locked, false);
    assert.equal(afterLoadFailure(open, "x", false), open);
  });
});

describe("idle detection", () => {
  function env() {
    const listeners = new Map<string, () => void>();
    let tick: (() => void) | null = null;
    const clock = { now: 0 };
    return {
      clock,
      listeners,
      fire: () => tick?.(),
      env: {
        target: {
          addEventListener: (name: string, fn: () => void) => listeners.set(name, fn),
          removeEventListener: (name: string) => listeners.delete(name),
        } as unknown as Window,
        now: () => clock.now,
        setInterval: (fn: () => void, ms: number) => {
          assert.equal(ms, 10_000);
          tick = fn;
          return 1;
        },
        clearInterval: () => {
          tick = null;
        },
      },
    };
  }

  it("locks once the idle limit has passed, and activity pushes it back", () => {
    const e = env();
    let locks = 0;
    const stop = watchIdle(1, () => locks++, e.env);
    assert.deepEqual([...e.listeners.keys()].sort(), ["keydown", "mousedown", "mousemove", "touchstart", "wheel"]);
    e.clock.now = 50_000;
    e.listeners.get("mousemove")!();
    e.clock.now = 100_000;
    e.fire();
    assert.equal(locks, 0);
    e.clock.now = 110_000;
    e.fire();
    assert.equal(locks, 1);
    stop();
    assert.equal(e.listeners.size, 0);
  });

  it("never watches with 0 minutes", () => {
    const e = env();
    watchIdle(0, () => assert.fail("locked"), e.env);
    assert.equal(e.listeners.size, 0);
  });
});

describe("the start's early reading of the lock settings", () => {
  const ON = { enabled: true, hash: "h", salt: "s", timeoutMin: 5 };

  it("is asked for once and taken once, by the provider of the same tenant only", async () => {
    resetEarlyLockRead();
    let reads = 0;
    const read = async () => {
      reads++;
      return { data: ON, error: null as null };
    };
    readLockSettingsEarly("local", read);
    readLockSettingsEarly("local", read);
    assert.equal(reads, 1, "a second call starts no second reading");
    assert.equal(takeEarlyLockSettings("other"), null, "another tenant reads for itself");
    assert.deepEqual(await takeEarlyLockSettings("local"), { data: ON, error: null });
    assert.equal(takeEarlyLockSettings("local"), null, "later loads (refresh, retry) read anew");
    resetEarlyLockRead();
  });

  it("offers its answer to the provider's first state only once answered, for its tenant, until taken", async () => {
    resetEarlyLockRead();
    let answer: (s: LockSettingsRead) => void = () => undefined;
    readLockSettingsEarly("local", () => new Promise((r) => (answer = r)));
    assert.equal(settledEarlyLockSettings("local"), null, "not answered yet: the frame starts covered");
    answer({ data: ON, error: null });
    await new Promise((r) => setTimeout(r, 0));
    assert.equal(settledEarlyLockSettings("other"), null);
    assert.deepEqual(settledEarlyLockSettings("local"), ON);
    assert.deepEqual(settledEarlyLockSettings("local"), ON, "looking takes nothing");
    assert.ok(takeEarlyLockSettings("local"));
    assert.equal(settledEarlyLockSettings("local"), null, "taken: a later provider reads anew");
    resetEarlyLockRead();
  });

  it("is asked for at the start of dashboard pages only", () => {
    const cases: [string, boolean][] = [
      ["/dashboard", true],
      ["/dashboard/", true],
      ["/dashboard/people", true],
      ["/dashboard.html", true],
      ["/dashboards", false],
      ["/", false],
      ["/dev/shell-check", false],
    ];
    for (const [path, want] of cases) assert.equal(isDashboardPath(path), want, path);
  });

  it("keeps a failed reading for the provider to report, offering no first state meanwhile", async () => {
    resetEarlyLockRead();
    const unhandled: unknown[] = [];
    const onUnhandled = (reason: unknown) => unhandled.push(reason);
    process.on("unhandledRejection", onUnhandled);
    try {
      readLockSettingsEarly("local", async () => ({ data: null, error: "읽기 실패" }));
      await new Promise((r) => setTimeout(r, 10));
      assert.deepEqual(unhandled, []);
      assert.equal(settledEarlyLockSettings("local"), null, "a failure is no first state: the frame stays covered");
      assert.deepEqual(await takeEarlyLockSettings("local"), { data: null, error: "읽기 실패" });
    } finally {
      process.off("unhandledRejection", onUnhandled);
      resetEarlyLockRead();
    }
  });
});
