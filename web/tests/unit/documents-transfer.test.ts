// Large files without holding the page: the size refusal from the known
// size, how a file is sent, the pieces of a staged upload, SHA-256 over
// pieces with progress, and the records page's small state decisions.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { describe, test } from "node:test";

import {
  HASH_READ_BYTES,
  INLINE_UPLOAD_BYTES,
  UPLOAD_LIMIT_BYTES,
  UPLOAD_PIECES_IN_FLIGHT,
  UPLOAD_PIECE_BYTES,
  discardDecision,
  dropContents,
  dropRequest,
  fileTransfer,
  oversizeMessage,
  percentOf,
  pieceRanges,
  sha256OfPieces,
  showsProgress,
  stageUpload,
  transferFor,
  uploadDocuments,
  uploadProgress,
  withAddedFolder,
  type DocumentStore,
  type PieceSender,
} from "../../lib/documents";

const MiB = 1024 * 1024;
const hex = (bytes: Uint8Array) => createHash("sha256").update(bytes).digest("hex");

function bytesOf(n: number, seed = 7): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(n);
  let x = seed;
  for (let i = 0; i < n; i++) {
    x = (x * 1103515245 + 12345) >>> 0;
    out[i] = x >>> 24;
  }
  return out;
}

describe("size and transfer", () => {
  test("the size refusal is the native side's text, from the size alone", () => {
    const cases: [number, string | null][] = [
      [0, null],
      [UPLOAD_LIMIT_BYTES, null],
      [UPLOAD_LIMIT_BYTES + 1, "파일 크기 초과: 100MB (최대 100MB)"],
      [101 * MiB, "파일 크기 초과: 101MB (최대 100MB)"],
      [101 * MiB + MiB - 1, "파일 크기 초과: 101MB (최대 100MB)"],
      [5 * 1024 * MiB, "파일 크기 초과: 5120MB (최대 100MB)"],
    ];
    for (const [size, message] of cases) assert.equal(oversizeMessage(size), message, String(size));
  });

  test("small files go whole, larger ones in pieces where the route exists, oversized ones nowhere", () => {
    const cases: [number, boolean, string][] = [
      [0, true, "inline"],
      [INLINE_UPLOAD_BYTES, true, "inline"],
      [INLINE_UPLOAD_BYTES + 1, true, "staged"],
      [INLINE_UPLOAD_BYTES + 1, false, "inline"],
      [UPLOAD_LIMIT_BYTES, true, "staged"],
      [UPLOAD_LIMIT_BYTES + 1, true, "refuse"],
      [UPLOAD_LIMIT_BYTES + 1, false, "refuse"],
    ];
    for (const [size, route, transfer] of cases) assert.equal(transferFor(size, route), transfer, `${size} ${route}`);
  });

  test("a File goes native only when exactly one dropped file fits it, and an oversize one is refused first", () => {
    const over = oversizeMessage(UPLOAD_LIMIT_BYTES + 1);
    const big = INLINE_UPLOAD_BYTES + 1;
    const one = { match: "one", path: "/home/u/스캔.pdf" } as const;
    const cases: Array<[number, Parameters<typeof fileTransfer>[1], boolean, ReturnType<typeof fileTransfer>]> = [
      [big, one, true, { kind: "native", path: "/home/u/스캔.pdf" }],
      [10, one, false, { kind: "native", path: "/home/u/스캔.pdf" }], // even a small one, and outside the route
      [0, one, true, { kind: "native", path: "/home/u/스캔.pdf" }],
      [UPLOAD_LIMIT_BYTES + 1, one, true, { kind: "refuse", message: over ?? "" }], // the size decides first
      [UPLOAD_LIMIT_BYTES + 1, null, false, { kind: "refuse", message: over ?? "" }],
      [big, { match: "none" }, true, { kind: "staged" }], // say dragged from a browser
      [big, { match: "several" }, true, { kind: "staged" }], // ambiguous: never guessed
      [big, { match: "unknown", error: "끊김" }, true, { kind: "staged" }], // could not ask
      [big, null, true, { kind: "staged" }],
      [big, { match: "none" }, false, { kind: "inline" }],
      [10, { match: "several" }, true, { kind: "inline" }],
    ];
    for (const [size, lookup, route, way] of cases) {
      assert.deepEqual(fileTransfer(size, lookup, route), way, `${size} ${JSON.stringify(lookup)} ${route}`);
    }
  });

  test("a drop brings File objects, a desktop drop whose files the web view withholds, or nothing", () => {
    const cases: Array<[number, string[], ReturnType<typeof dropContents>]> = [
      [2, ["Files"], "files"],
      [1, ["text/uri-list", "Files"], "files"], // File objects win where the web view gives them
      [0, ["text/uri-list", "text/html"], "desktop"], // WebKitGTK's drop from a file manager
      [0, ["Files"], "desktop"],
      [0, ["text/plain"], "none"],
      [0, ["text/html"], "none"],
      [0, [], "none"],
    ];
    for (const [count, types, contents] of cases) assert.equal(dropContents(count, types), contents, `${count} ${types}`);
  });

  test("pieces cover the file once, in order", () => {
    assert.deepEqual(pieceRanges(0), [[0, 0]]);
    assert.deepEqual(pieceRanges(10, 4), [[0, 4], [4, 8], [8, 10]]);
    assert.deepEqual(pieceRanges(8, 4), [[0, 4], [4, 8]]);
    assert.equal(pieceRanges(UPLOAD_LIMIT_BYTES).length, Math.ceil(UPLOAD_LIMIT_BYTES / UPLOAD_PIECE_BYTES));
  });

  test("progress shows only for work of a few MB, and counts bytes of every file", () => {
    assert.equal(showsProgress(3 * MiB), false);
    assert.equal(showsProgress(3 * MiB + 1), true);
    assert.deepEqual(uploadProgress([10, 20, 0], [5, 40, 0]), { done: 25, total: 30 });
    assert.equal(percentOf({ done: 25, total: 30 }), 83);
    assert.equal(percentOf({ done: 0, total: 0 }), 0);
  });
});

describe("staged upload", () => {
  /** A native side in memory: places each piece, refuses overlaps, hashes once complete. */
  function fakeRoute(failAt?: number) {
    const addresses: { id: string; offset: number; total: number }[] = [];
    let file: Uint8Array | null = null;
    let received = 0;
    let inFlight = 0;
    let maxInFlight = 0;
    const send: PieceSender = async (address, piece) => {
      addresses.push(address);
      inFlight++;
      maxInFlight = Math.max(maxInFlight, inFlight);
      try {
        if (address.offset === 0) file = new Uint8Array(address.total);
        else if (!file) return { data: null, error: "never started" };
        const bytes = new Uint8Array(await piece.arrayBuffer());
        await new Promise((r) => setTimeout(r, 1 + (address.offset % 3)));
        if (failAt !== undefined && address.offset >= failAt) return { data: null, error: "디스크 공간이 부족합니다 (os error 28)" };
        file!.set(bytes, address.offset);
        received += bytes.length;
        return { data: received === address.total ? { received, sha256: hex(file!) } : { received }, error: null };
      } finally {
        inFlight--;
      }
    };
    return { send, addresses, maxInFlight: () => maxInFlight };
  }

  test("the first piece starts the upload, the others follow a few at a time, and the native hash comes back", async () => {
    const content = bytesOf(5 * UPLOAD_PIECE_BYTES + 123);
    const route = fakeRoute();
    const sent: number[] = [];
    const answer = await stageUpload(new Blob([content]), route.send, (n) => sent.push(n));
    assert.equal(answer.error, null);
    const staged = answer.data!;
    assert.match(staged.id, /^[0-9a-f]{32}$/);
    assert.deepEqual(staged, { id: staged.id, size: content.length, sha256: hex(content) });
    assert.equal(route.addresses[0].offset, 0);
    assert.deepEqual(
      route.addresses.map((a) => a.offset).sort((a, b) => a - b),
      pieceRanges(content.length).map(([start]) => start),
      "every piece once",
    );
    assert.ok(route.addresses.every((a) => a.id === staged.id && a.total === content.length));
    assert.ok(route.maxInFlight() > 1 && route.maxInFlight() <= UPLOAD_PIECES_IN_FLIGHT);
    assert.equal(sent.length, 6);
    assert.equal(sent[sent.length - 1], content.length);
    assert.deepEqual([...sent].sort((a, b) => a - b), sent, "progress only grows");
  });

  test("an empty file is one empty piece", async () => {
    const route = fakeRoute();
    const staged = await stageUpload(new Blob([]), route.send);
    assert.equal(staged.data?.sha256, hex(new Uint8Array()));
    assert.equal(route.addresses.length, 1);
  });

  test("a failing piece stops the upload with the native side's text", async () => {
    const route = fakeRoute(UPLOAD_PIECE_BYTES);
    assert.deepEqual(await stageUpload(new Blob([bytesOf(10 * UPLOAD_PIECE_BYTES)]), route.send), {
      data: null,
      error: "디스크 공간이 부족합니다 (os error 28)",
    });
    assert.ok(route.addresses.length <= 1 + UPLOAD_PIECES_IN_FLIGHT, "no piece starts after the failure");
  });

  test("an answer without a proper hash is no success", async () => {
    const noHash: PieceSender = async (a, piece) => ({ data: { received: a.offset + piece.size }, error: null });
    assert.deepEqual(await stageUpload(new Blob([bytesOf(10)]), noHash), { data: null, error: "업로드한 파일의 해시를 받지 못했습니다" });
    const badHash: PieceSender = async () => ({ data: { received: 10, sha256: "ABC" }, error: null });
    assert.deepEqual(await stageUpload(new Blob([bytesOf(10)]), badHash), { data: null, error: "업로드한 파일의 해시를 받지 못했습니다" });
  });

  test("a file over the limit is refused before a byte is read, and the others still go", async () => {
    const touched: string[] = [];
    const huge = {
      name: "스캔.pdf",
      type: "application/pdf",
      size: 101 * MiB,
      arrayBuffer: async () => {
        touched.push("arrayBuffer");
        return new ArrayBuffer(0);
      },
      slice: () => {
        touched.push("slice");
        return new Blob([]);
      },
    };
    const small = new File([new Uint8Array([1, 2, 3])], "작은.bin");
    const rows: Record<string, unknown>[] = [];
    const store: DocumentStore = {
      getLocalDocuments: async () => ({ data: [], error: null }),
      createLocalDocument: async (row) => {
        rows.push(row);
        return { data: row as never, error: null };
      },
      updateLocalDocument: async () => ({ data: null, error: null }),
      deleteLocalDocument: async () => ({ data: null, error: null }),
    };
    const route = fakeRoute();
    // Nothing native is reached here: the small file needs the command
    // channel, which this test does not have, so it fails on its own.
    const uploaded = await uploadDocuments(store, [huge, small], {
      category: "회의록",
      documentType: "당회록",
      documentDate: "",
      uploaderName: "",
    }, undefined, { available: true, send: route.send });
    assert.equal(uploaded.error?.split("\n")[0], "파일 크기 초과: 101MB (최대 100MB)");
    assert.deepEqual(touched, []);
    assert.equal(route.addresses.length, 0);
  });
});

describe("hashing in pieces", () => {
  for (const size of [0, 1, HASH_READ_BYTES - 1, HASH_READ_BYTES, 2 * HASH_READ_BYTES + 77]) {
    test(`${size} bytes hash as a whole and report every piece`, async () => {
      const content = bytesOf(size, size);
      let at = 0;
      const reads: number[] = [];
      const seen: number[] = [];
      const digest = await sha256OfPieces(
        async (len) => {
          reads.push(len);
          const piece = content.subarray(at, at + len);
          at += piece.length;
          return piece;
        },
        (n) => seen.push(n),
      );
      assert.equal(digest, hex(content));
      assert.ok(reads.every((len) => len === HASH_READ_BYTES));
      assert.equal(seen.length, Math.ceil(size / HASH_READ_BYTES));
      if (size > 0) assert.equal(seen[seen.length - 1], size);
    });
  }
});

describe("records page state", () => {
  test("dropped files open the dialog on the folder they were dropped on", () => {
    const f = ["a"];
    assert.deepEqual(dropRequest(f, "회의록", "전체"), { files: f, category: "회의록" });
    assert.deepEqual(dropRequest(f, null, "재정 서류"), { files: f, category: "재정 서류" });
    assert.deepEqual(dropRequest(f, null, "전체"), { files: f, category: undefined });
    assert.equal(dropRequest([], "회의록", "전체"), null);
  });

  test("an added folder is listed once", () => {
    assert.deepEqual(withAddedFolder(["가"], "나"), ["가", "나"]);
    assert.deepEqual(withAddedFolder(["가", "나"], "나"), ["가", "나"]);
  });

  test("leaving the editor: refused while saving, asked with changes, else allowed", () => {
    assert.equal(discardDecision({ saving: true, dirty: true }), "refuse");
    assert.equal(discardDecision({ saving: true, dirty: false }), "refuse");
    assert.equal(discardDecision({ saving: false, dirty: true }), "ask");
    assert.equal(discardDecision({ saving: false, dirty: false }), "allow");
  });
});
