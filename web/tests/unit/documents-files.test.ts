// Stored files through the real native host: the integrity check against
// the recorded hash (read in pieces), moving into a category folder with
// numbered names (done natively by save_document),
// undoing a move whose row cannot change, and uploads whose row cannot be
// written.
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { existsSync } from "node:fs";
import { mkdir, readFile, readdir, stat, utimes, writeFile } from "node:fs/promises";
import path from "node:path";
import { after, before, beforeEach, describe, test } from "node:test";

import type { DbResult } from "../../lib/data/types";
import {
  HASH_READ_BYTES,
  DROP_NOT_FOUND,
  checkIntegrity,
  documentsRootPath,
  droppedItems,
  moveDocument,
  moveToCategory,
  pickUploadFiles,
  pickedSource,
  sha256Hex,
  uploadDocuments,
  verifyDocument,
  type DocumentStore,
} from "../../lib/documents";
import { documentStore } from "../../lib/documents/rows";
import { startDataHost, type DataHost } from "../support/data-host";
import { getLocalDocuments } from "../../lib/documents/data";

const hex = (bytes: Buffer | string) => createHash("sha256").update(bytes).digest("hex");

/** A data service whose writes answer an error, and which records what it was asked. */
function failingStore(error = "디스크가 가득 찼습니다"): DocumentStore & { calls: unknown[][] } {
  const calls: unknown[][] = [];
  const fail = async (...args: unknown[]): Promise<DbResult<null>> => {
    calls.push(args);
    return { data: null, error };
  };
  return {
    calls,
    getLocalDocuments: async () => ({ data: [], error: null }),
    createLocalDocument: fail,
    updateLocalDocument: fail,
    deleteLocalDocument: fail,
  };
}

describe("document files", () => {
  let data: DataHost;
  let root: string;

  before(async () => {
    data = await startDataHost();
    root = path.join(data.host.dirs.home, "라수");
  });
  after(async () => {
    await data?.dispose();
  });
  beforeEach(async () => {
    await mkdir(root, { recursive: true });
  });

  async function place(category: string, name: string, content: string | Buffer): Promise<string> {
    const dir = path.join(root, category);
    await mkdir(dir, { recursive: true });
    const file = path.join(dir, name);
    await writeFile(file, content);
    return file;
  }

  test("the page's documents root is the home folder joined with 라수", async () => {
    assert.equal(await documentsRootPath(), root);
  });

  describe("integrity check", () => {
    test("sha256Hex matches the SHA-256 of the bytes", async () => {
      const bytes = Buffer.from("무결성 검증", "utf8");
      assert.equal(await sha256Hex(new Uint8Array(bytes)), hex(bytes));
    });

    const content = Buffer.from([0, 1, 2, 255, 254, 10, 13]);
    const cases: [string, (file: string) => Promise<string | null>, Record<string, unknown>][] = [
      ["an unchanged file matches its hash", async () => hex(content), { result: "match" }],
      [
        "a changed file does not match its hash",
        async (file) => {
          await writeFile(file, Buffer.concat([content, Buffer.from("x")]));
          return hex(content);
        },
        { result: "mismatch" },
      ],
      [
        "a missing file is reported missing, not as an error",
        async (file) => {
          await import("node:fs/promises").then((m) => m.rm(file));
          return hex(content);
        },
        { result: "missing" },
      ],
      ["a hash of an earlier version is legacy, with the current hash", async () => "4aa3e4b34416e6c9", { result: "legacy", current: hex(content) }],
      ["an upper-case hash is legacy", async () => hex(content).toUpperCase(), { result: "legacy", current: hex(content) }],
      ["a row without hash is legacy", async () => null, { result: "legacy", current: hex(content) }],
    ];
    for (const [name, prepare, expected] of cases) {
      test(name, async () => {
        const file = await place("재정 서류", `${name.length}-${Date.now()}.bin`, content);
        const stored = await prepare(file);
        assert.deepEqual(await checkIntegrity(file, stored), expected);
      });
    }

    test("a file of several read pieces is hashed whole, with progress after each piece", async () => {
      const big = Buffer.alloc(9 * 1024 * 1024 + 5);
      for (let i = 0; i < big.length; i += 4096) big[i] = i % 251;
      const file = await place("재정 서류", "큰 스캔.pdf", big);
      const seen: number[] = [];
      assert.deepEqual(await checkIntegrity(file, hex(big), (n) => seen.push(n)), { result: "match" });
      assert.equal(seen.length, Math.ceil(big.length / HASH_READ_BYTES));
      assert.equal(seen[seen.length - 1], big.length);
    });

    test("a path outside the documents root fails with the plugin's refusal", async () => {
      const outside = path.join(data.host.dirs.home, "secret.txt");
      await writeFile(outside, "x");
      await assert.rejects(checkIntegrity(outside, hex("x")), (err) => typeof err === "string" && err.length > 0);
    });

    test("a legacy hash is replaced only after the user agrees, and a failed write is no success", async () => {
      const file = await place("회의록", "legacy.txt", "예전 파일");
      const doc = { id: "doc-1", local_path: file, file_hash: "4aa3e4b34416e6c9" };

      const declined = failingStore();
      assert.deepEqual(await verifyDocument(declined, doc, async () => false), { notice: null, recorded: false });
      assert.equal(declined.calls.length, 0);

      const failing = failingStore("저장 실패");
      const out = await verifyDocument(failing, doc, async () => true);
      assert.deepEqual(failing.calls, [["doc-1", { file_hash: hex("예전 파일") }]]);
      assert.deepEqual(out, { notice: "무결성 검증 중 오류가 발생했습니다: 저장 실패", recorded: false });
    });

    test("a row without any hash is not checked", async () => {
      const out = await verifyDocument(failingStore(), { id: "d", local_path: "/nowhere", file_hash: "" }, async () => true);
      assert.deepEqual(out, { notice: "이 문서에는 무결성 검증을 위한 해시 정보가 저장되어 있지 않습니다.", recorded: false });
    });
  });

  describe("moving into a category", () => {
    test("a clash numbers the name past every taken one", async () => {
      await place("통계 보고서", "보고서.pdf", "old");
      await place("통계 보고서", "보고서 (1).pdf", "old 1");
      const file = await place("회의록", "보고서.pdf", "new");
      const moved = path.join(root, "통계 보고서", "보고서 (2).pdf");
      assert.deepEqual(await moveToCategory(file, "통계 보고서"), { data: moved, error: null });
      assert.equal(await readFile(moved, "utf8"), "new");
      assert.equal(existsSync(file), false, "moved, not copied");
      assert.equal(await readFile(path.join(root, "통계 보고서", "보고서.pdf"), "utf8"), "old");
    });

    for (const name of ["README", ".profile"]) {
      test(`${name} clashes into "${name} (1)"`, async () => {
        await place("자산 대장", name, "there");
        const file = await place("교적 명부", name, "moving");
        assert.deepEqual(await moveToCategory(file, "자산 대장"), { data: path.join(root, "자산 대장", `${name} (1)`), error: null });
      });
    }

    test("a folder of the same name counts as a clash", async () => {
      await mkdir(path.join(root, "소천보고서", "명단.txt"), { recursive: true });
      const file = await place("교적 명부", "명단.txt", "x");
      assert.deepEqual(await moveToCategory(file, "소천보고서"), { data: path.join(root, "소천보고서", "명단 (1).txt"), error: null });
    });

    test("a missing target folder is created, the category trimmed", async () => {
      const file = await place("회의록", "계약서.hwp", "x");
      const moved = path.join(root, "임대 계약", "계약서.hwp");
      assert.deepEqual(await moveToCategory(file, "  임대 계약  "), { data: moved, error: null });
      assert.equal(existsSync(moved), true);
    });

    test("a file already in the target folder keeps its name", async () => {
      const file = await place("회의록", "그대로.pdf", "x");
      assert.deepEqual(await moveToCategory(file, "회의록"), { data: file, error: null });
      assert.deepEqual((await readdir(path.join(root, "회의록"))).filter((n) => n.startsWith("그대로")), ["그대로.pdf"]);
    });

    for (const bad of ["..", "a/b", "정말?", "   "]) {
      test(`category ${JSON.stringify(bad)} is refused before any file work`, async () => {
        const file = await place("회의록", `stay-${bad.length}.pdf`, "x");
        assert.deepEqual(await moveToCategory(file, bad), { data: null, error: "폴더 이름에 쓸 수 없는 문자가 있습니다." });
        assert.equal(existsSync(file), true);
      });
    }

    test("a move whose row cannot change puts the file back", async () => {
      const file = await place("회의록", "되돌림.pdf", "x");
      const store = failingStore("기록 실패");
      assert.deepEqual(await moveDocument(store, { id: "d1", local_path: file, content: "" }, "재정 서류"), { data: null, error: "기록 실패" });
      assert.equal(existsSync(file), true);
      assert.equal(existsSync(path.join(root, "재정 서류", "되돌림.pdf")), false);
      assert.deepEqual(store.calls, [["d1", { category: "재정 서류", local_path: path.join(root, "재정 서류", "되돌림.pdf") }]]);
    });

    test("moving an HTML document changes only its category", async () => {
      const store = failingStore();
      assert.deepEqual(await moveDocument(store, { id: "h1", local_path: "authored/x", content: "<p>a</p>" }, "회의록"), { data: null, error: "디스크가 가득 찼습니다" });
      assert.deepEqual(store.calls, [["h1", { category: "회의록" }]]);
    });
  });

  describe("upload", () => {
    const file = (name: string, text: string) => new File([Buffer.from(text, "utf8")], name, { type: "text/plain" });
    const choices = { category: "재정 서류", documentType: "금전출납부", documentDate: "2025-03-01", uploaderName: "김목사" };

    test("two files are stored and recorded with hash, retention and expiration", async () => {
      const uploaded = await uploadDocuments(documentStore(data.db), [file("출납부.txt", "하나"), file("출납부.txt", "둘")], choices);
      assert.deepEqual(uploaded, { data: null, error: null });
      const rows = (await getLocalDocuments(data.db)).data.filter((r) => r.title === "출납부");
      assert.equal(rows.length, 2);
      const byPath = new Map(rows.map((r) => [String(r.local_path), r]));
      for (const [p, row] of byPath) {
        const bytes = await readFile(p);
        assert.equal(row.file_hash, hex(bytes));
        assert.equal(row.file_size, bytes.length);
        assert.equal(row.retention_period, "5년");
        assert.equal(row.expiration_date, "2030-03-01");
        assert.equal(row.file_type, "txt");
        assert.equal(row.category, "재정 서류");
      }
      assert.deepEqual(
        Array.from(byPath.keys()).map((p) => path.basename(p)).sort(),
        ["출납부 (1).txt", "출납부.txt"],
      );
    });

    test("a file whose row cannot be written is deleted again and the user is told", async () => {
      const store = failingStore("기록 저장 실패");
      const uploaded = await uploadDocuments(store, [file("고아.txt", "내용")], choices);
      assert.equal(uploaded.error, "기록 저장 실패\n문서 기록을 남기지 못해 저장했던 파일 '고아.txt'을(를) 다시 지웠습니다.");
      assert.equal(existsSync(path.join(root, "재정 서류", "고아.txt")), false, "no file is left without a row");
    });

    test("a refused file fails with the command's message while the others are still stored", async () => {
      const uploaded = await uploadDocuments(documentStore(data.db), [file("", "이름 없음"), file("정상.txt", "ok")], choices);
      assert.deepEqual(uploaded, { data: null, error: "잘못된 파일명" });
      const rows = (await getLocalDocuments(data.db)).data.filter((r) => r.title === "정상");
      assert.equal(rows.length, 1);
    });

    test("files picked in the native dialog are copied natively and recorded with their SHA-256; others are refused", async () => {
      const outside = path.join(data.host.dirs.home, "Desktop");
      await mkdir(outside, { recursive: true });
      const a = path.join(outside, "예산안.pdf");
      const b = path.join(outside, "결산.txt");
      await writeFile(a, Buffer.from([1, 2, 3, 250]));
      await writeFile(b, "결산 내용");
      await data.host.request("__test__|dialog_answers", { answers: [[a, b]] });
      const picked = await pickUploadFiles();
      assert.deepEqual(picked, { data: [pickedSource(a), pickedSource(b)], error: null });
      assert.deepEqual(picked.data.map((f) => f.name), ["예산안.pdf", "결산.txt"]);

      const notPicked = pickedSource(path.join(outside, "안고른.txt"));
      await writeFile(notPicked.path, "x");
      const uploaded = await uploadDocuments(documentStore(data.db), [...picked.data, notPicked], choices);
      assert.deepEqual(uploaded, { data: null, error: "파일 선택 창에서 고른 파일만 저장할 수 있습니다" });
      for (const [source, title] of [[a, "예산안"], [b, "결산"]]) {
        const row = (await getLocalDocuments(data.db)).data.find((r) => r.title === title);
        assert.ok(row, title);
        assert.equal(row.file_hash, hex(await readFile(source)));
        assert.deepEqual(await readFile(String(row.local_path)), await readFile(source));
        assert.equal(path.dirname(String(row.local_path)), path.join(root, "재정 서류"));
      }
      assert.equal(existsSync(path.join(root, "재정 서류", "안고른.txt")), false);

      await data.host.request("__test__|dialog_answers", { answers: [null] });
      assert.deepEqual(await pickUploadFiles(), { data: [], error: null });
    });

    test("a file the window recorded as dropped is copied natively; unknown and ambiguous ones are sent by the page", async () => {
      const desk = path.join(data.host.dirs.home, "Desktop", "drop");
      await mkdir(path.join(desk, "twin"), { recursive: true });
      const onDisk = path.join(desk, "당회록.pdf");
      await writeFile(onDisk, "디스크에 있는 당회록");
      const diskBytes = await readFile(onDisk);
      const { mtime } = await stat(onDisk);
      // The page's File has the same name, size and time but other bytes,
      // so the stored bytes tell which way each file took.
      const pageBytes = Buffer.alloc(diskBytes.length, 0x41);
      const dropped = (name: string) => new File([pageBytes], name, { lastModified: mtime.getTime() });
      const stored = async (category: string, title: string) => {
        const row = (await getLocalDocuments(data.db)).data.find((r) => r.category === category && r.title === title);
        assert.ok(row, `${category}/${title}`);
        const bytes = await readFile(String(row.local_path));
        assert.equal(row.file_hash, hex(bytes));
        return bytes;
      };

      // Only the regular file counts; a folder dropped along with it is not recorded.
      assert.equal(await data.host.request("__test__|drop_files", { paths: [onDisk, path.join(desk, "twin")] }), 1);
      const at = (category: string) => ({ ...choices, category });
      assert.deepEqual(await uploadDocuments(documentStore(data.db), [dropped("당회록.pdf"), dropped("웹에서.pdf")], at("회의록")), { data: null, error: null });
      assert.deepEqual(await stored("회의록", "당회록"), diskBytes, "recorded drop: copied from its path");
      assert.deepEqual(await stored("회의록", "웹에서"), pageBytes, "unknown to the window: the page's bytes");

      // A second drop of an identical file elsewhere: the page cannot say which it holds.
      const twin = path.join(desk, "twin", "당회록.pdf");
      await writeFile(twin, diskBytes);
      await utimes(twin, mtime, mtime);
      assert.equal(await data.host.request("__test__|drop_files", { paths: [twin] }), 1);
      assert.deepEqual(await uploadDocuments(documentStore(data.db), [dropped("당회록.pdf")], at("기타")), { data: null, error: null });
      assert.deepEqual(await stored("기타", "당회록"), pageBytes, "ambiguous: the page's bytes");
    });

    test("a drop from the desktop without File objects stores the window's recorded files natively, once", async () => {
      const desk = path.join(data.host.dirs.home, "Desktop", "desktop-drop");
      await mkdir(desk, { recursive: true });
      const a = path.join(desk, "헌금 내역.pdf");
      const b = path.join(desk, "주보.txt");
      await writeFile(a, Buffer.from([9, 8, 7, 6, 5]));
      await writeFile(b, "주보 내용");
      assert.equal(await data.host.request("__test__|drop_files", { paths: [a, b, desk] }), 2);

      const items = await droppedItems([], ["text/uri-list", "text/html"]);
      assert.equal(items.error, null);
      assert.deepEqual(
        items.data.map((i) => [i.name, i.size]),
        [["헌금 내역.pdf", 5], ["주보.txt", Buffer.byteLength("주보 내용")]],
      );
      assert.deepEqual(await uploadDocuments(documentStore(data.db), items.data, { ...choices, category: "예배" }), { data: null, error: null });
      for (const [source, title] of [[a, "헌금 내역"], [b, "주보"]]) {
        const row = (await getLocalDocuments(data.db)).data.find((r) => r.category === "예배" && r.title === title);
        assert.ok(row, title);
        assert.deepEqual(await readFile(String(row.local_path)), await readFile(source));
        assert.equal(row.file_hash, hex(await readFile(source)));
      }
      // Answered once: the same drop event handled again finds nothing, and says so.
      assert.deepEqual(await droppedItems([], ["text/uri-list"]), { data: [], error: DROP_NOT_FOUND });
      // A drop of text brings nothing and asks nothing.
      assert.deepEqual(await droppedItems([], ["text/plain"]), { data: [], error: null });
    });

    test("an unreadable file fails with the unknown-error text", async () => {
      const broken = {
        name: "x.pdf",
        type: "",
        size: 10,
        arrayBuffer: () => Promise.reject(new Error("gone")),
        slice: () => new Blob([]),
      };
      assert.deepEqual(await uploadDocuments(documentStore(data.db), [broken], choices), { data: null, error: "업로드 중 알 수 없는 오류가 발생했습니다." });
    });
  });
});
