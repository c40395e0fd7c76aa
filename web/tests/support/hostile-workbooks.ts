// Workbooks that unpack into far more than their size: built part by part
// and streamed through deflate, so they stay small in memory and on disk.
import { Buffer } from "node:buffer";
import zlib from "node:zlib";

export type Chunks = () => Iterable<string | Buffer>;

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

export const MB = 1024 * 1024;

export function* repeat(text: string, bytes: number): Iterable<Buffer> {
  const block = Buffer.alloc(MB, text);
  for (let left = bytes; left > 0; left -= MB) yield left >= MB ? block : block.subarray(0, left);
}

export const SHEET_HEAD = '<?xml version="1.0" encoding="UTF-8"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>';
export const SHEET_TAIL = "</sheetData></worksheet>";

/** The workbook's fixed parts around one sheet (and, when given, its shared strings). */
export async function workbook(sheet: Chunks, sharedStrings?: Chunks, declare?: (part: Part) => number): Promise<Buffer> {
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

export const oneCell = (bytes: number): Chunks =>
  function* () {
    yield `${SHEET_HEAD}<row r="1"><c r="A1" t="inlineStr"><is><t>`;
    yield* repeat("A", bytes);
    yield `</t></is></c></row>${SHEET_TAIL}`;
  };

/** Rows of one cell, all alike (no "r" attributes), so they pack tightly. */
export const rows = (count: number, head = SHEET_HEAD): Chunks =>
  function* () {
    yield head;
    const block = "<row><c><v>1</v></c></row>".repeat(4096);
    for (let left = count; left > 0; left -= 4096) yield left >= 4096 ? block : block.slice(0, 26 * left);
    yield SHEET_TAIL;
  };

