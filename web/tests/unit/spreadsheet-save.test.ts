// Saving written workbooks: the file name offered in the save dialog stays
// one plain name whatever the church's name holds, and the save answers
// cancel, success and failure as values.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { safeFileNamePart, spreadsheetFileName } from "../../lib/spreadsheet/file-name";
import { SAVE_MESSAGES, type WorkbookSavePort, offeredWorkbookName, saveWorkbookBytes } from "../../lib/spreadsheet/save";

describe("file names that carry a church's name", () => {
  const CASES: Array<[string, string]> = [
    ["사랑의교회", "사랑의교회"],
    ["../../etc/passwd", "etc passwd"],
    ["..\\..\\Windows", "Windows"],
    ["a/b\\c", "a b c"],
    ["교회\u0000이름", "교회 이름"],
    [".숨은교회", "숨은교회"],
    ["...", "교회"],
    [" . 교회 ", "교회"],
    ["교회:*?\"<>|", "교회"],
    ["줄\n바꿈\t교회", "줄 바꿈 교회"],
    ["", "교회"],
  ];
  for (const [input, expected] of CASES) {
    test(`${JSON.stringify(input)} → ${JSON.stringify(expected)}`, () => {
      const part = safeFileNamePart(input);
      assert.equal(part, expected);
      assert.doesNotMatch(part, /[/\\\u0000]|^\./);
    });
  }

  test("joined parts end in .xlsx; the offered name keeps a given extension once", () => {
    assert.equal(spreadsheetFileName("../우리교회", 2026, "기부금"), "우리교회_2026_기부금.xlsx");
    assert.equal(offeredWorkbookName("라수_헌금내역_표준템플릿.xlsx"), "라수_헌금내역_표준템플릿.xlsx");
    assert.equal(offeredWorkbookName("/tmp/.x"), "tmp .x.xlsx");
    assert.equal(offeredWorkbookName(".xlsx"), "엑셀.xlsx");
  });
});

describe("saving a workbook", () => {
  function port(over: Partial<WorkbookSavePort> = {}) {
    const calls: string[] = [];
    const p: WorkbookSavePort = {
      inShell: () => true,
      saveDialog: async (name) => {
        calls.push(`dialog ${name}`);
        return `/home/u/${name}`;
      },
      configDir: async () => "/home/u/.config/com.rasu.church",
      writeFile: async (path, bytes) => {
        calls.push(`write ${path} ${bytes.length}`);
      },
      download: (name, bytes) => {
        calls.push(`download ${name} ${bytes.length}`);
      },
      ...over,
    };
    return { p, calls };
  }
  const bytes = new Uint8Array([1, 2, 3]);

  test("the dialog offers the cleaned name and the bytes go to the chosen path", async () => {
    const { p, calls } = port();
    assert.deepEqual(await saveWorkbookBytes(bytes, "../교회_명세.xlsx", p), { data: "/home/u/교회_명세.xlsx", error: null });
    assert.deepEqual(calls, ["dialog 교회_명세.xlsx", "write /home/u/교회_명세.xlsx 3"]);
  });

  test("cancel writes nothing; a failed write is a Korean error; outside the shell the browser downloads", async () => {
    const cancelled = port({ saveDialog: async () => null });
    assert.deepEqual(await saveWorkbookBytes(bytes, "a.xlsx", cancelled.p), { data: null, error: null });
    assert.deepEqual(cancelled.calls, []);
    const failing = port({
      writeFile: async () => {
        throw new Error("Permission denied (os error 13)");
      },
    });
    assert.deepEqual(await saveWorkbookBytes(bytes, "a.xlsx", failing.p), {
      data: null,
      error: "엑셀 파일을 저장하지 못했습니다: Permission denied (os error 13)",
    });
    const web = port({ inShell: () => false });
    assert.deepEqual(await saveWorkbookBytes(bytes.buffer, "a.xlsx", web.p), { data: "a.xlsx", error: null });
    assert.deepEqual(web.calls, ["download a.xlsx 3"]);
  });

  test("refuses a path inside the app's configuration folder, where the database lives", async () => {
    for (const target of ["/home/u/.config/com.rasu.church/rasu.db", "/home/u/.config/com.rasu.church/backups/../rasu.db-wal"]) {
      const { p, calls } = port({ saveDialog: async () => target });
      assert.deepEqual(await saveWorkbookBytes(bytes, "a.xlsx", p), { data: null, error: SAVE_MESSAGES.insideAppFolder });
      assert.deepEqual(calls, []);
    }
  });
});
