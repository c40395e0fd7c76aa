// The pure rules of the local backups: naming, listing and retention, the
// daily due rule with a frozen clock, and the export target guard.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  backupDisplayName,
  backupFileName,
  backupsToPrune,
  freeBackupFileName,
  isBackupDue,
  isInsideFolder,
  lastBackupLabel,
  listedBackupNames,
  startsWithText,
  type FolderEntry,
} from "../../lib/backup/rules";
import { exportPasswordProblem, backupKind, defaultExportName } from "../../lib/backup/export";
import { DISK_MESSAGES, userFacingError } from "../../lib/backup/messages";
import { isWholeDatabaseFile } from "../support/database-file";

const file = (name: string): FolderEntry => ({ name, isFile: true });

describe("names", () => {
  test("a copy taken at 09:15:02 on 14 March 2026 is rasu-20260314-091502.db, shown as 2026-03-14 09:15", () => {
    const at = new Date(2026, 2, 14, 9, 15, 2);
    assert.equal(backupFileName(at), "rasu-20260314-091502.db");
    assert.equal(backupDisplayName(backupFileName(at)), "2026-03-14 09:15");
    assert.equal(backupFileName(new Date(2026, 0, 5, 0, 0, 0)), "rasu-20260105-000000.db");
    assert.equal(backupDisplayName("export-tmp.db"), "export-tmp.db");
    assert.equal(defaultExportName(at), "rasu-backup-20260314.rasubak");
  });

  test("two copies in one second get different names, the later one sorting after", () => {
    const at = new Date(2026, 2, 14, 9, 15, 2);
    const first = freeBackupFileName(at, new Set());
    assert.equal(first, "rasu-20260314-091502.db");
    const second = freeBackupFileName(at, new Set([first!]));
    assert.equal(second, "rasu-20260314-091503.db");
    assert.ok(second! > first!);
    const full = new Set(Array.from({ length: 3 }, (_, i) => backupFileName(new Date(at.getTime() + i * 1000))));
    assert.equal(freeBackupFileName(at, full, 3), null);
  });
});

describe("listing and retention", () => {
  const recognised = [
    "rasu-20260101-080000.db",
    "rasu-20260102-080000.db",
    "rasu-20260103-080000.db",
    "rasu-20260104-080000.db",
    "rasu-20260105-080000.db",
    "rasu-20260106-080000.db",
    "rasu-20260107-080000.db",
    "rasu-20260108-080000.db",
  ];
  const decoys: FolderEntry[] = [
    file("export-tmp.db"),
    file("rasu-20260101-0800.db"), // time part of four digits
    file("rasu-20250101-080000.db.bak"),
    file("RASU-20250101-080000.db"),
    file("rasu-2025010-080000.db"),
    file("notes.txt"),
    { name: "rasu-20240101-080000.db", isFile: false }, // a folder named like a copy
  ];
  // Folder order is not name order.
  const entries = [...decoys.slice(0, 3), ...[...recognised].reverse().map(file), ...decoys.slice(3)];

  test("only recognised plain files are listed, newest first", () => {
    assert.deepEqual(listedBackupNames(entries), [...recognised].reverse());
  });

  const cases: Array<[label: string, names: string[], prune: string[]]> = [
    ["eight copies: the oldest goes", recognised, ["rasu-20260101-080000.db"]],
    ["seven copies: none goes", recognised.slice(1), []],
    ["no copies: none goes", [], []],
    ["ten copies: the three oldest go", [...recognised, "rasu-20251230-235959.db", "rasu-20251231-000000.db"], [
      "rasu-20260101-080000.db",
      "rasu-20251231-000000.db",
      "rasu-20251230-235959.db",
    ]],
  ];
  for (const [label, names, prune] of cases) {
    test(`${label}; decoys are never pruned`, () => {
      assert.deepEqual(backupsToPrune([...decoys, ...names.map(file)]), prune);
    });
  }
});

describe("the daily due rule", () => {
  const now = Date.parse("2026-03-14T12:00:00.000Z");
  const cases: Array<[label: string, last: string | null, due: boolean]> = [
    ["none stored", null, true],
    ["empty text", "", true],
    ["unparsable text", "어제", true],
    ["23 h 59 min old", "2026-03-13T12:01:00.000Z", false],
    ["just taken", "2026-03-14T12:00:00.000Z", false],
    ["exactly 24 h old", "2026-03-13T12:00:00.000Z", true],
    ["three days old", "2026-03-11T09:00:00.000Z", true],
    // A clock that was set ahead must not stop the daily copy until that day comes.
    ["one minute in the future", "2026-03-14T12:01:00.000Z", true],
    ["a year in the future", "2027-03-14T12:00:00.000Z", true],
  ];
  for (const [label, last, due] of cases) {
    test(`${label}: ${due ? "due" : "not due"}`, () => assert.equal(isBackupDue(last, now), due));
  }

  test("the last time is shown as local YYYY-MM-DD HH:MM, an unparsable text as it is", () => {
    const at = new Date(2026, 2, 14, 9, 15, 2);
    assert.equal(lastBackupLabel(at.toISOString()), "2026-03-14 09:15");
    assert.equal(lastBackupLabel("어제"), "어제");
    assert.equal(lastBackupLabel(null), null);
  });
});

describe("file kinds, passwords and export targets", () => {
  const bytes = (text: string) => new Uint8Array([...text].map((c) => c.charCodeAt(0)));
  test("content decides the kind; short and empty files are neither", () => {
    assert.equal(backupKind(bytes("RASUBAK1xxxxxxxx")), "encrypted");
    assert.equal(backupKind(bytes("SQLite format 3\0....")), "plain");
    assert.equal(backupKind(bytes("RASUBAK")), null);
    assert.equal(backupKind(new Uint8Array()), null);
    assert.equal(backupKind(bytes("PK\x03\x04")), null);
    assert.equal(startsWithText(bytes("abc"), "abcd"), false);
  });

  test("the password rule: four UTF-16 units and an equal confirmation", () => {
    assert.equal(exportPasswordProblem("abc", "abc"), "백업 비밀번호는 4자 이상이어야 합니다.");
    assert.equal(exportPasswordProblem("abcd", "abcd"), null);
    assert.equal(exportPasswordProblem("비밀번호", "비밀번호"), null);
    assert.equal(exportPasswordProblem("abcd", "abce"), "비밀번호가 서로 일치하지 않습니다.");
  });

  const app = "/home/u/.config/com.rasu.church";
  const targets: Array<[string, boolean]> = [
    [`${app}/rasu.db`, true],
    [`${app}/rasu.db-wal`, true],
    [`${app}/backups/x.rasubak`, true],
    [`${app}`, true],
    [`/home/u/Desktop/../.config/com.rasu.church//rasu.db`, true],
    [`/media/usb/rasu-backup-20260314.rasubak`, false],
    [`/home/u/.config/com.rasu.church2/x.rasubak`, false],
    [`/home/u/.config/x.rasubak`, false],
  ];
  for (const [target, inside] of targets) {
    test(`${target} is ${inside ? "inside" : "outside"} the app folder`, () => {
      assert.equal(isInsideFolder(target, app), inside);
    });
  }
});

describe("whole database copies", () => {
  /** A header of `pageSize` (as stored) and `pages`, with the counters agreeing unless told. */
  function header(pageSize: number, pages: number, counterMatches = true): Uint8Array {
    const head = new Uint8Array(100);
    head.set(new TextEncoder().encode("SQLite format 3\0"));
    head[16] = pageSize >> 8;
    head[17] = pageSize & 0xff;
    new DataView(head.buffer).setUint32(24, 7);
    new DataView(head.buffer).setUint32(28, pages);
    new DataView(head.buffer).setUint32(92, counterMatches ? 7 : 6);
    return head;
  }
  const cases: Array<[string, Uint8Array, number, boolean]> = [
    ["4096-byte pages, 3 pages, 12288 bytes", header(4096, 3), 12288, true],
    ["cut off after two of three pages", header(4096, 3), 8192, false],
    ["cut off inside a page", header(4096, 3), 12000, false],
    ["longer than its pages", header(4096, 3), 16384, false],
    ["65536-byte pages stored as 1", header(1, 2), 131072, true],
    ["a page size that is no power of two", header(3000, 1), 3000, false],
    ["stale page count: whole pages accepted", header(4096, 9, false), 8192, true],
    ["stale page count: a part page refused", header(4096, 9, false), 8000, false],
    ["an empty file", new Uint8Array(0), 0, false],
    ["no header at all", new Uint8Array(100).fill(0x41), 4096, false],
  ];
  for (const [label, head, size, expected] of cases) {
    test(`${label}: ${expected ? "whole" : "refused"}`, () => {
      assert.equal(isWholeDatabaseFile(head, size), expected);
    });
  }
});

describe("failure texts the user reads", () => {
  const cases: Array<[string, string]> = [
    ["database disk image is malformed", "백업 데이터 무결성 검사 실패"],
    ["error returned from database: (code: 11) database disk image is malformed", "백업 데이터 무결성 검사 실패"],
    ["file is not a database", "백업 데이터 무결성 검사 실패"],
    ["No space left on device (os error 28)", `${DISK_MESSAGES.full} (No space left on device (os error 28))`],
    ["database or disk is full", `${DISK_MESSAGES.full} (database or disk is full)`],
    ["Is a directory (os error 21)", `${DISK_MESSAGES.folder} (Is a directory (os error 21))`],
    ["Permission denied (os error 13)", `${DISK_MESSAGES.denied} (Permission denied (os error 13))`],
    ["Read-only file system (os error 30)", `${DISK_MESSAGES.readOnly} (Read-only file system (os error 30))`],
    [
      "교체에 실패해 기존 자료로 복귀했습니다: No space left on device (os error 28)",
      `교체에 실패해 기존 자료로 복귀했습니다: ${DISK_MESSAGES.full} (No space left on device (os error 28))`,
    ],
    ["비밀번호가 올바르지 않거나 파일이 손상되었습니다.", "비밀번호가 올바르지 않거나 파일이 손상되었습니다."],
    ["os error 210 is something else", "os error 210 is something else"],
  ];
  for (const [raw, expected] of cases) {
    test(`${JSON.stringify(raw)} is shown as ${JSON.stringify(expected)}`, () => {
      assert.equal(userFacingError(raw), expected);
    });
  }
  test("every rewritten text is Korean before any English", () => {
    for (const [raw] of cases) {
      const shown = userFacingError(raw);
      if (shown !== raw) assert.match(shown, /^[^A-Za-z]*[가-힣]/, shown);
    }
  });
});
