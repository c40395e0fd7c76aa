// Hostile and foreign files given to the workbook reader: each is refused
// with a Korean message before SheetJS inflates it. The bombs are built
// here, streamed through deflate, so they are small in memory and on disk.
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

type Chunks = () => Iterable<string | Buffer>;

interface Part {
  name: string;
  compressed: Buffer;
  crc: number;
  size: number;
}

async function deflatePart(name: string, chunks: Chunks): Promise<Part> {
  const deflate = zlib.createDeflateRaw({ level: 6 });
  const out: Buffer[] = [];
  deflate.on("data", (c: Buffer) => out.push(c));
  const ended = new Promise((resolve) => deflate.on("end", resolve));
  let crc = 0;
  let size = 0;
  for (const chunk of chunks()) {
    const bytes = typeof chunk === "string" ? Buffer.from(chunk) : chunk;
    crc = zlib.crc32(bytes, crc);
    size += bytes.length;
    if (!deflate.write(bytes)) await new Promise((resolve) => deflate.once("drain", resolve));
  }
  deflate.end();
  await ended;
  return { name, compressed: Buffer.concat(out), crc, size };
}

/** A zip of the parts; `declare` may change the size the directory states. */
function zip(parts: Part[], declare: (part: Part) => number = (p) => p.size): Buffer {
  const locals: Buffer[] = [];
  const central: Buffer[] = [];
  let offset = 0;
  for (const part of parts) {
    const name = Buffer.from(part.name);
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(20, 4);
    local.writeUInt16LE(8, 8);
    local.writeUInt32LE(part.crc >>> 0, 14);
    local.writeUInt32LE(part.compressed.length, 18);
    local.writeUInt32LE(declare(part), 22);
    local.writeUInt16LE(name.length, 26);
    const entry = Buffer.alloc(46);
    entry.writeUInt32LE(0x02014b50, 0);
    entry.writeUInt16LE(20, 4);
    entry.writeUInt16LE(20, 6);
    entry.writeUInt16LE(8, 10);
    entry.writeUInt32LE(part.crc >>> 0, 16);
    entry.writeUInt32LE(part.compressed.length, 20);
    entry.writeUInt32LE(declare(part), 24);
    entry.writeUInt16LE(name.length, 28);
    entry.writeUInt32LE(offset, 42);
    locals.push(local, name, part.compressed);
    central.push(entry, name);
    offset += local.length + name.length + part.compressed.length;
  }
  const directory = Buffer.concat(central);
  const end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(parts.length, 8);
  end.writeUInt16LE(parts.length, 10);
  end.writeUInt32LE(directory.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...locals, directory, end]);
}

const MB = 1024 * 1024;

function* repeat(text: string, bytes: number): Iterable<Buffer> {
  const block = Buffer.alloc(MB, text);
  for (let left = bytes; left > 0; left -= MB) yield left >= MB ? block : block.subarray(0, left);
}

const SHEET_HEAD = '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>';
const SHEET_TAIL = "</sheetData></worksheet>";

/** The workbook's fixed parts around one sheet (and, when given, its shared strings). */
async function workbook(sheet: Chunks, sharedStrings?: Chunks, declare?: (part: Part) => number): Promise<Buffer> {
  const fixed: Array<[string, string]> = [
    [
      "[Content_Types].xml",
      '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
    ],
    [
      "_rels/.rels",
      '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    ],
    [
      "xl/workbook.xml",
      '<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="명부" sheetId="1" r:id="rId1"/></sheets></workbook>',
    ],
    [
      "xl/_rels/workbook.xml.rels",
      '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
    ],
  ];
  const parts = await Promise.all(fixed.map(([name, text]) => deflatePart(name, () => [text])));
  parts.push(await deflatePart("xl/worksheets/sheet1.xml", sheet));
  if (sharedStrings) parts.push(await deflatePart("xl/sharedStrings.xml", sharedStrings));
  return zip(parts, declare);
}

const oneCell = (bytes: number): Chunks =>
  function* () {
    yield `${SHEET_HEAD}<row r="1"><c r="A1" t="inlineStr"><is><t>`;
    yield* repeat("A", bytes);
    yield `</t></is></c></row>${SHEET_TAIL}`;
  };

/** Rows of one cell, all alike (no "r" attributes), so they pack tightly. */
const rows = (count: number, head = SHEET_HEAD): Chunks =>
  function* () {
    yield head;
    const block = "<row><c><v>1</v></c></row>".repeat(4096);
    for (let left = count; left > 0; left -= 4096) yield left >= 4096 ? block : block.slice(0, 26 * left);
    yield SHEET_TAIL;
  };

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
    assert.equal(await checkZipWorkbook(await workbook(rows(MAX_SHEET_ROWS + 1))), null);
    const long = "가".repeat(32_767);
    const file = await workbook(() => [`${SHEET_HEAD}<row r="1"><c r="A1" t="inlineStr"><is><t>${long}</t></is></c></row>${SHEET_TAIL}`]);
    const answer = await readWorkbook(XLSX, file);
    assert.equal(answer.error, null);
    assert.equal(answer.data?.sheets[0].rows[0][0], long);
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
