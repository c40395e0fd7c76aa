// Hostile and foreign files given to the workbook reader: each is refused
// with a Korean message before SheetJS inflates it. The bombs are built
// by the test, streamed through deflate, so they are small in memory and
// on disk.
import assert from "node:assert/strict";
import { describe, it } from "node:test";
import { Buffer } from "node:buffer";
import { existsSync, readFileSync } from "node:fs";
import { randomBytes } from "node:crypto";
import zlib from "node:zlib";

import * as XLSX from "@e965/xlsx";

import { WORKBOOK_ACCEPT, WORKBOOK_OR_CSV_ACCEPT } from "../../lib/spreadsheet/accept";
import { checkZipWorkbook, fileKind, zipDirectory } from "../../lib/spreadsheet/bounds";
import { MAX_SHEET_ROWS, SPREADSHEET_MESSAGES } from "../../lib/spreadsheet/limits";
import { readWorkbook } from "../../lib/spreadsheet/read-core";
import { MB, SHEET_HEAD, SHEET_TAIL, oneCell, repeat, rows, workbook } from "../support/hostile-workbooks";

describe("workbooks that unpack into more than is read", () => {
  const cases: Array<{ name: string; build: () => Promise<Buffer>; error: string }> = [
    { name: "one 20 MB cell in the sheet", build: () => workbook(oneCell(20 * MB)), error: SPREADSHEET_MESSAGES.inflatedTooLarge },
    {
      name: "one 100 MB shared string",
      build: () =>
        workbook(
          () => [`${SHEET_HEAD}<row r="1"><c r="A1" t="s"><v>0</v></c></row>${SHEET_TAIL}`],
          function* () {
            yield '<?xml version="1.0"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="1" uniqueCount="1"><si><t>';
            yield* repeat("가", 100 * MB);
            yield "</t></si></sst>";
          },
        ),
      error: SPREADSHEET_MESSAGES.inflatedTooLarge,
    },
    { name: "2,000,000 rows", build: () => workbook(rows(2_000_000)), error: SPREADSHEET_MESSAGES.tooManyRowsInFile },
    {
      // The directory claims a few bytes; the part inflates to 20 MB of short cells.
      name: "a directory that understates the sheet",
      build: () => workbook(rows(400_000), undefined, (p) => (p.name.includes("worksheets") ? 1000 : p.size)),
      error: SPREADSHEET_MESSAGES.inflatedTooLarge,
    },
    {
      name: "a directory that declares more than the cap",
      build: () => workbook(rows(10), undefined, (p) => (p.name.includes("worksheets") ? 0xfffffff0 : p.size)),
      error: SPREADSHEET_MESSAGES.inflatedTooLarge,
    },
  ];
  for (const { name, build, error } of cases) {
    it(`refuses ${name} before SheetJS sees it`, async () => {
      const file = await build();
      assert.ok(file.length < 512 * 1024, `the fixture stays small (${file.length} bytes)`);
      const answer = await readWorkbook(XLSX, file);
      assert.equal(answer.error, error);
    });
  }

  it("lets through as many rows as are read, and cells as long as a cell may be", async () => {
    // The count is exact across the inflater's chunks: one row more is refused.
    assert.equal(await checkZipWorkbook(await workbook(rows(MAX_SHEET_ROWS + 1))), null);
    assert.equal(await checkZipWorkbook(await workbook(rows(MAX_SHEET_ROWS + 2))), SPREADSHEET_MESSAGES.tooManyRowsInFile);
    const long = "가".repeat(32_767);
    const file = await workbook(() => [`${SHEET_HEAD}<row r="1"><c r="A1" t="inlineStr"><is><t>${long}</t></is></c></row>${SHEET_TAIL}`]);
    const answer = await readWorkbook(XLSX, file);
    assert.equal(answer.error, null);
    assert.equal(answer.data?.sheets[0].rows[0][0], long);
  });

  it("stops a bomb early even where the inflater inflates each piece it is given whole", async () => {
    // The web view's inflater answers a piece of input only once all of it
    // is inflated; this stand-in does the same and notes each step's output.
    const steps: number[] = [];
    class WholePieceInflater {
      readable: ReadableStream<Uint8Array>;
      writable: WritableStream<Uint8Array>;
      constructor() {
        let input = Buffer.alloc(0);
        let given = 0;
        const stream = new TransformStream<Uint8Array, Uint8Array>({
          transform(piece, controller) {
            input = Buffer.concat([input, piece]);
            const all = zlib.inflateRawSync(input, { finishFlush: zlib.constants.Z_SYNC_FLUSH });
            steps.push(all.length - given);
            if (all.length > given) controller.enqueue(new Uint8Array(all.subarray(given)));
            given = all.length;
          },
        });
        this.readable = stream.readable;
        this.writable = stream.writable;
      }
    }
    const cases: Array<[string, Buffer]> = [
      ["one 100 MB cell", await workbook(oneCell(100 * MB))],
      ["one 400 MB cell, the directory claiming 1 KB", await workbook(oneCell(400 * MB), undefined, (p) => (p.name.includes("worksheets") ? 1024 : p.size))],
    ];
    const real = globalThis.DecompressionStream;
    globalThis.DecompressionStream = WholePieceInflater as unknown as typeof DecompressionStream;
    try {
      for (const [name, file] of cases) {
        steps.length = 0;
        assert.equal(await checkZipWorkbook(file), SPREADSHEET_MESSAGES.inflatedTooLarge, name);
        const inflated = steps.reduce((a, b) => a + b, 0);
        // Deflate packs at most about 1,032 to 1: 16 KB of input gives at most 17 MB.
        assert.ok(Math.max(...steps) <= 17 * MB, `${name}: one step gave ${Math.max(...steps)} bytes`);
        assert.ok(inflated <= 40 * MB, `${name}: ${inflated} bytes inflated before the refusal`);
      }
    } finally {
      globalThis.DecompressionStream = real;
    }
  });

  it("reads the directory of a workbook SheetJS wrote", () => {
    const book = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet([["이름"], ["김하나"]]), "명부");
    const bytes = new Uint8Array(XLSX.write(book, { type: "array", bookType: "xlsx" }) as ArrayBuffer);
    const names = zipDirectory(bytes)?.map((e) => e.name) ?? [];
    assert.ok(names.includes("xl/worksheets/sheet1.xml"), names.join(", "));
  });
});

describe("files that are no workbook", () => {
  const sqlite = Buffer.concat([Buffer.from("SQLite format 3\0"), Buffer.alloc(4080, 1)]);
  const cases: Array<[name: string, bytes: Uint8Array]> = [
    ["a PDF", Buffer.from("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n")],
    ["a database backup", sqlite],
    ["random bytes", randomBytes(64 * 1024)],
    ["a zip without a directory", Buffer.concat([Buffer.from([0x50, 0x4b, 0x03, 0x04]), randomBytes(2000)])],
  ];
  for (const [name, bytes] of cases) {
    it(`refuses ${name} as unreadable`, async () => {
      const answer = await readWorkbook(XLSX, bytes);
      assert.equal(answer.error, SPREADSHEET_MESSAGES.unreadable);
    });
  }

  it("takes CSV in UTF-8, UTF-16 and EUC-KR as text", () => {
    const csv = "이름,연락처\r\n김하나,010-1234-5678\r\n";
    const utf16 = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(csv, "utf16le")]);
    const eucKr = Buffer.from([0xc0, 0xcc, 0xb8, 0xa7, 0x2c, 0x31, 0x0a]); // "이름,1\n"
    assert.deepEqual(fileKind(Buffer.from(csv)), { kind: "text", text: csv });
    assert.deepEqual(fileKind(utf16), { kind: "text", text: csv });
    assert.deepEqual(fileKind(eucKr), { kind: "text", text: "이름,1\n" });
  });
});

describe("the imports' file choosers", () => {
  // The native chooser filters by MIME type only: every extension a chooser
  // names must come with the MIME type the system gives that extension.
  const globs = "/usr/share/mime/globs2";
  const known = existsSync(globs);
  it("name the MIME type of every extension they accept", { skip: !known && "no shared MIME database" }, () => {
    const typeOf = new Map<string, string>();
    for (const line of readFileSync(globs, "utf8").split("\n")) {
      const [, type, glob] = line.split(":");
      if (glob?.startsWith("*.") && !typeOf.has(glob.slice(1))) typeOf.set(glob.slice(1), type);
    }
    for (const accept of [WORKBOOK_ACCEPT, WORKBOOK_OR_CSV_ACCEPT]) {
      const kinds = accept.split(",");
      const extensions = kinds.filter((k) => k.startsWith("."));
      assert.ok(extensions.length >= 2, accept);
      for (const extension of extensions) assert.ok(kinds.includes(typeOf.get(extension) ?? "?"), `${extension} in ${accept}`);
    }
    assert.ok(WORKBOOK_OR_CSV_ACCEPT.split(",").includes(".csv"));
  });
});
