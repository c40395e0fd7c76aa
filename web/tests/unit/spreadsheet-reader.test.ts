import assert from "node:assert/strict";
import { describe, it } from "node:test";

import * as XLSX from "@e965/xlsx";

import { MAX_WORKBOOK_BYTES, MAX_SHEET_ROWS, checkWorkbookSize } from "../../lib/spreadsheet/limits";
import { packWorkbook, packedCells, unpackWorkbook, type ReadRequest, type WorkerReply } from "../../lib/spreadsheet/protocol";
import { readWorkbookRows } from "../../lib/spreadsheet/read-core";
import { type WorkbookWorker, readWorkbookFile } from "../../lib/spreadsheet/read-workbook";
import { answerReadRequest } from "../../lib/spreadsheet/worker-read";

function workbookBytes(sheets: Array<[string, XLSX.WorkSheet]>, bookType: XLSX.BookType = "xlsx"): Uint8Array<ArrayBuffer> {
  const book = XLSX.utils.book_new();
  for (const [name, sheet] of sheets) XLSX.utils.book_append_sheet(book, sheet, name);
  return new Uint8Array(XLSX.write(book, { type: "array", bookType }) as ArrayBuffer);
}

describe("reading a workbook into rows of displayed text", () => {
  it("reads every sheet in order, cells as the sheet shows them", () => {
    const offerings = XLSX.utils.aoa_to_sheet([
      ["일자", "성명", "금액"],
      ["2026-05-04", "김하나", 30000],
    ]);
    offerings["C2"].z = "#,##0";
    // A real date cell shown with its date format.
    offerings["A3"] = { t: "n", v: 46146, z: "yyyy-mm-dd" };
    offerings["B3"] = { t: "s", v: "이둘" };
    offerings["C3"] = { t: "n", v: 1234.5, z: "#,##0" };
    // The built-in short date, as Korean Excel shows it.
    offerings["A4"] = { t: "n", v: 46146, z: "m/d/yy" };
    offerings["B4"] = { t: "n", v: 46146, z: 'yyyy"년" m"월" d"일"' };
    offerings["!ref"] = "A1:C4";
    const notes = XLSX.utils.aoa_to_sheet([["안내"]]);
    const answer = readWorkbookRows(XLSX, workbookBytes([["헌금내역", offerings], ["작성 안내", notes]]));
    assert.equal(answer.error, null);
    assert.deepEqual(answer.data?.sheetNames, ["헌금내역", "작성 안내"]);
    assert.deepEqual(answer.data?.sheets[0].rows, [
      ["일자", "성명", "금액"],
      ["2026-05-04", "김하나", "30,000"],
      ["2026-05-04", "이둘", "1,235"],
      ["2026-05-04", "2026년 5월 4일"],
    ]);
    assert.deepEqual(answer.data?.sheets[1], { name: "작성 안내", rows: [["안내"]] });
  });

  it("counts rows and columns from A1 and keeps blank rows inside the sheet", () => {
    const sheet: XLSX.WorkSheet = {
      "!ref": "B3:C5",
      B3: { t: "s", v: "이름" },
      C3: { t: "s", v: "금액" },
      C5: { t: "n", v: 500 },
    };
    const answer = readWorkbookRows(XLSX, workbookBytes([["Sheet1", sheet]]));
    assert.deepEqual(answer.data?.sheets[0].rows, [[], [], ["", "이름", "금액"], [], ["", "", "500"]]);
  });

  it("reads the older .xls format too", () => {
    const sheet = XLSX.utils.aoa_to_sheet([["성명", "금액"], ["박셋", 7000]]);
    const answer = readWorkbookRows(XLSX, workbookBytes([["수입결의서", sheet]], "biff8"));
    assert.deepEqual(answer.data?.sheets[0], { name: "수입결의서", rows: [["성명", "금액"], ["박셋", "7000"]] });
  });

  it("reads Korean text workbooks in UTF-8 and in EUC-KR", () => {
    const utf8 = new TextEncoder().encode("이름,금액\n김하나,\"30,000\"\n");
    assert.deepEqual(readWorkbookRows(XLSX, utf8).data?.sheets[0].rows, [["이름", "금액"], ["김하나", "30,000"]]);
    // "이름,금액" in EUC-KR.
    const eucKr = new Uint8Array([0xc0, 0xcc, 0xb8, 0xa7, 0x2c, 0xb1, 0xdd, 0xbe, 0xd7, 0x0a]);
    assert.deepEqual(readWorkbookRows(XLSX, eucKr).data?.sheets[0].rows, [["이름", "금액"]]);
    const html = new TextEncoder().encode("<html><body><table><tr><td>성명</td><td>금액</td></tr></table></body></html>");
    assert.deepEqual(readWorkbookRows(XLSX, html).data?.sheets[0].rows, [["성명", "금액"]]);
  });

  it("reports its stages", () => {
    const seen: number[] = [];
    readWorkbookRows(XLSX, workbookBytes([["a", XLSX.utils.aoa_to_sheet([[1]])], ["b", XLSX.utils.aoa_to_sheet([[2]])]]), (p) =>
      seen.push(p.fraction),
    );
    assert.deepEqual(seen, [0, 0.5, 0.75, 1]);
  });

  it("refuses files that are not workbooks, empty files and files over the cap, in Korean", () => {
    const garbage = readWorkbookRows(XLSX, new Uint8Array([0x50, 0x4b, 0x03, 0x04, 1, 2, 3, 4, 5, 6, 7, 8]));
    assert.equal(garbage.data, null);
    assert.match(garbage.error ?? "", /엑셀 파일을 읽지 못했습니다/);
    assert.equal(readWorkbookRows(XLSX, new Uint8Array(0)).error, "빈 파일입니다. 엑셀 파일을 다시 선택해 주세요.");
    const big = { byteLength: MAX_WORKBOOK_BYTES + 1 } as ArrayBuffer;
    assert.match(readWorkbookRows(XLSX, big).error ?? "", /^파일이 너무 큽니다 \(20MB\)\. 20MB 이하의 엑셀 파일만 읽을 수 있습니다\.$/);
    assert.equal(checkWorkbookSize(MAX_WORKBOOK_BYTES), null);
  });

  it("refuses a sheet longer than the row cap instead of cutting it", () => {
    const sheet: XLSX.WorkSheet = {
      "!ref": `A1:A${MAX_SHEET_ROWS + 1}`,
      A1: { t: "s", v: "첫 줄" },
      [`A${MAX_SHEET_ROWS + 1}`]: { t: "s", v: "마지막 줄" },
    };
    const answer = readWorkbookRows(XLSX, workbookBytes([["긴 시트", sheet]]));
    assert.equal(answer.data, null);
    assert.match(answer.error ?? "", /'긴 시트' 시트의 행이 200,000개를 넘어/);
  });
});

describe("reading a file through the worker", () => {
  class FakeWorker implements WorkbookWorker {
    onmessage: WorkbookWorker["onmessage"] = null;
    onerror: WorkbookWorker["onerror"] = null;
    onmessageerror: WorkbookWorker["onmessageerror"] = null;
    terminated = false;
    received: ReadRequest | null = null;
    constructor(private readonly replies: (request: ReadRequest) => WorkerReply[]) {}
    postMessage(message: ReadRequest): void {
      this.received = message;
      queueMicrotask(() => {
        for (const reply of this.replies(message)) this.onmessage?.({ data: reply } as MessageEvent<WorkerReply>);
      });
    }
    terminate(): void {
      this.terminated = true;
    }
  }

  it("refuses a file over the cap before loading its bytes or starting a worker", async () => {
    let loaded = false;
    let started = false;
    const huge = {
      size: MAX_WORKBOOK_BYTES + 1,
      arrayBuffer: async () => {
        loaded = true;
        return new ArrayBuffer(0);
      },
    } as unknown as Blob;
    const answer = await readWorkbookFile(huge, {
      createWorker: () => {
        started = true;
        return new FakeWorker(() => []);
      },
    });
    assert.match(answer.error ?? "", /파일이 너무 큽니다/);
    assert.equal(loaded, false);
    assert.equal(started, false);
  });

  it("passes progress on, answers the rows and ends the worker", async () => {
    const bytes = workbookBytes([["s", XLSX.utils.aoa_to_sheet([["a", 1]])]]);
    const worker = new FakeWorker((request) => {
      const answer = readWorkbookRows(XLSX, new Uint8Array(bytes), () => undefined);
      assert.ok(request.file instanceof Blob);
      assert.equal(answer.error, null);
      return [{ type: "progress", progress: { fraction: 0.5, message: "시트 읽는 중 (1/1)…" } }, { type: "result", data: packWorkbook(answer.data!).data, error: null }];
    });
    const progress: number[] = [];
    const answer = await readWorkbookFile(new Blob([bytes]), { createWorker: () => worker, onProgress: (p) => progress.push(p.fraction) });
    assert.deepEqual(answer, { data: { sheetNames: ["s"], sheets: [{ name: "s", rows: [["a", "1"]] }] }, error: null });
    assert.deepEqual(progress, [0.5]);
    assert.equal(worker.terminated, true);
  });

  it("ends the worker before it cuts the rows from the worker's answer", async () => {
    const bytes = workbookBytes([["s", XLSX.utils.aoa_to_sheet([["a", 1]])]]);
    const packed = packWorkbook(readWorkbookRows(XLSX, new Uint8Array(bytes)).data!).data;
    const endedWhenRead: boolean[] = [];
    const worker = new FakeWorker(() => {
      // Reading the answer's sheets is the start of the cutting: the worker must be gone by then.
      const watched = { ...packed, get sheets() {
        endedWhenRead.push(worker.terminated);
        return packed.sheets;
      } };
      return [{ type: "result", data: watched, error: null }];
    });
    const answer = await readWorkbookFile(new Blob([bytes]), { createWorker: () => worker });
    assert.deepEqual(answer.data?.sheets[0].rows, [["a", "1"]]);
    assert.ok(endedWhenRead.length > 0);
    assert.ok(endedWhenRead.every(Boolean), "the rows were cut while the worker still ran");
  });

  it("hands the worker the file itself and never loads its bytes on the page", async () => {
    const bytes = workbookBytes([["명부", XLSX.utils.aoa_to_sheet([["이름", "연락처"], ["김하나", "010-1234-5678"]])]]);
    let loadedOnPage = false;
    const file = new Blob([bytes]);
    const load = file.arrayBuffer.bind(file);
    file.arrayBuffer = async () => {
      loadedOnPage = true;
      return load();
    };
    let handed: Blob | null = null;
    // The stand-in worker loads the file as the real one does, from a Blob of its own.
    const worker = new FakeWorker(() => []);
    worker.postMessage = function (request: ReadRequest) {
      handed = request.file;
      const own = { ...request, file: new Blob([bytes]) };
      void answerReadRequest(XLSX, own, () => undefined).then(({ reply }) => this.onmessage?.({ data: reply } as MessageEvent<WorkerReply>));
    };
    const answer = await readWorkbookFile(file, { createWorker: () => worker, hiddenRows: true });
    assert.equal(handed, file);
    assert.equal(loadedOnPage, false);
    assert.deepEqual(answer.data?.sheets, [{ name: "명부", rows: [["이름", "연락처"], ["김하나", "010-1234-5678"]], hiddenRows: [] }]);
  });

  it("answers a worker failure and a cancel in Korean and ends the worker", async () => {
    const crashing = new FakeWorker(() => []);
    crashing.postMessage = function () {
      queueMicrotask(() => this.onerror?.({ preventDefault() {} } as ErrorEvent));
    };
    const crashed = await readWorkbookFile(new Blob(["x"]), { createWorker: () => crashing });
    assert.equal(crashed.error, "엑셀 파일을 읽는 중 오류가 발생했습니다. 다시 시도해 주세요.");
    assert.equal(crashing.terminated, true);

    const silent = new FakeWorker(() => []);
    const controller = new AbortController();
    const pending = readWorkbookFile(new Blob(["x"]), { createWorker: () => silent, signal: controller.signal });
    await new Promise((r) => setTimeout(r, 0));
    controller.abort();
    assert.equal((await pending).error, "파일 읽기를 취소했습니다.");
    assert.equal(silent.terminated, true);
  });
});

describe("the worker's side of a read request", () => {
  it("loads the file, reports the stages and answers the rows", async () => {
    const bytes = workbookBytes([["s", XLSX.utils.aoa_to_sheet([["a", 1]])]]);
    const stages: string[] = [];
    const { reply, transfer } = await answerReadRequest(XLSX, { type: "read", file: new Blob([bytes]) }, (p) => stages.push(p.message));
    assert.equal(reply.error, null);
    assert.deepEqual(unpackWorkbook(reply.data!), { sheetNames: ["s"], sheets: [{ name: "s", rows: [["a", "1"]] }] });
    assert.deepEqual(transfer, [reply.data!.sheets[0].lengths.buffer], "the lengths go across without a copy");
    assert.equal(stages[0], "파일을 확인하는 중…");
    assert.equal(stages[stages.length - 1], "다 읽었습니다.");
  });

  it("answers every failure as one Korean result", async () => {
    const unloadable = new Blob(["x"]);
    unloadable.arrayBuffer = () => Promise.reject(new Error("NotReadableError"));
    const cases: Array<[what: string, request: unknown, error: string]> = [
      ["no request", null, "엑셀 파일을 읽는 중 오류가 발생했습니다. 다시 시도해 주세요."],
      ["bytes instead of a file", { type: "read", bytes: new ArrayBuffer(4) }, "엑셀 파일을 읽는 중 오류가 발생했습니다. 다시 시도해 주세요."],
      ["a file that cannot be loaded (moved or deleted)", { type: "read", file: unloadable }, "엑셀 파일을 읽지 못했습니다. 파일이 손상되었거나 지원하지 않는 형식입니다."],
      ["a file that is no workbook", { type: "read", file: new Blob(["%PDF-1.7 ..."]) }, "엑셀 파일을 읽지 못했습니다. 파일이 손상되었거나 지원하지 않는 형식입니다."],
      ["an empty file", { type: "read", file: new Blob([]) }, "빈 파일입니다. 엑셀 파일을 다시 선택해 주세요."],
    ];
    for (const [what, request, error] of cases) {
      assert.deepEqual(await answerReadRequest(XLSX, request, () => undefined), { reply: { type: "result", data: null, error }, transfer: [] }, what);
    }
  });
});

describe("rows packed for the way to the page", () => {
  it("come back cell for cell, blank rows, empty cells and characters beyond the basic plane included", () => {
    const book = {
      sheetNames: ["명부", "빈 시트", "별세"],
      sheets: [
        { name: "명부", rows: [["이름", "", "비고"], [], ["김하나", "010-1234-5678", "😀 가족 👨‍👩‍👧", ""], ["x".repeat(40_000)]], hiddenRows: [1] },
        { name: "빈 시트", rows: [] },
        { name: "별세", rows: [[""], ["이둘"]] },
      ],
    };
    const { data, transfer } = packWorkbook(book);
    assert.equal(transfer.length, 3);
    assert.deepEqual(unpackWorkbook(structuredClone(data, { transfer })), book);
  });

  it("are read in place cell for cell as they would unpack, and refused where unpacking refuses them", () => {
    const book = {
      sheetNames: ["명부", "빈 시트"],
      sheets: [
        { name: "명부", rows: [["이름", "", "비고"], [], ["김하나", "010-1234-5678", "😀 가족 👨‍👩‍👧", ""], ["x".repeat(40_000)], [""]], hiddenRows: [1] },
        { name: "빈 시트", rows: [] },
      ],
    };
    const { data } = packWorkbook(book);
    for (const [i, packed] of data.sheets.entries()) {
      const cells = packedCells(packed)!;
      const rows = book.sheets[i].rows;
      assert.equal(cells.name, book.sheets[i].name);
      assert.equal(cells.height, rows.length);
      assert.deepEqual(
        rows.map((_, r) => Array.from({ length: cells.width(r) + 1 }, (__, c) => cells.cell(r, c))),
        rows.map((row) => [...row, ""]),
        "every cell, and one past each row's end",
      );
    }
    assert.deepEqual(packedCells(data.sheets[0])?.hiddenRows, [1]);
    for (const [text, lengths] of [["가나다라", [2, 2, 1]], ["가나", [2, 2, 1]], ["가나다", [3, 2, 1]], ["가", [1]]] as const) {
      assert.equal(packedCells({ name: "s", text, lengths: Uint32Array.from(lengths) }), null, `${text} ${lengths.join(",")}`);
    }
  });

  it("a packed sheet whose lengths do not fit its text is refused, and the page answers a worker failure", async () => {
    const { data } = packWorkbook({ sheetNames: ["s"], sheets: [{ name: "s", rows: [["가나", "다"]] }] });
    const cases: Array<[what: string, text: string, lengths: number[]]> = [
      ["text left over", "가나다라", [2, 2, 1]],
      ["a cell past the end", "가나", [2, 2, 1]],
      ["a row wider than its lengths", "가나다", [3, 2, 1]],
    ];
    for (const [what, text, lengths] of cases) {
      const broken = { ...data, sheets: [{ ...data.sheets[0], text, lengths: Uint32Array.from(lengths) }] };
      assert.equal(unpackWorkbook(broken), null, what);
    }
    const worker = new (class implements WorkbookWorker {
      onmessage: WorkbookWorker["onmessage"] = null;
      onerror: WorkbookWorker["onerror"] = null;
      onmessageerror: WorkbookWorker["onmessageerror"] = null;
      postMessage(): void {
        const sheets = [{ ...data.sheets[0], text: "가나다라" }];
        queueMicrotask(() => this.onmessage?.({ data: { type: "result", data: { ...data, sheets }, error: null } } as MessageEvent<WorkerReply>));
      }
      terminate(): void {}
    })();
    const answer = await readWorkbookFile(new Blob(["x"]), { createWorker: () => worker });
    assert.equal(answer.error, "엑셀 파일을 읽는 중 오류가 발생했습니다. 다시 시도해 주세요.");
  });
});
