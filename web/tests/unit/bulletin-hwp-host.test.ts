// The HWP host's rules (copy names, the last-file cache, the link guard),
// the linked text panel's groups, and the host's file operations on real
// files through the stdio host's fs and path commands: the cache keeps one
// regular file and never removes a folder or a link, and a saved copy that
// does not read back byte for byte is removed and reported.
import assert from "node:assert/strict";
import * as fs from "node:fs";
import * as path from "node:path";
import { after, before, describe, test } from "node:test";

import { HWP_TEXT, cacheName, exportKind, guardedLinkTarget, restoreCandidate, staleCacheEntries, suggestedCopyName } from "../../lib/bulletin/hwp-host";
import { readCachedBulletin, saveVerifiedCopy, storeCachedBulletin } from "../../lib/bulletin/hwp-files";
import type { LinkedText } from "../../lib/bulletin/hwp-kit-protocol";
import { LINKED_TEXT, fieldCategory, fieldRows, groupEdits, groupLinkedTexts, groupMatches, locationPage } from "../../lib/bulletin/linked-texts";
import { setTransport } from "../../lib/shell/transport";
import { startStdioHost, type StdioHost } from "../support/stdio-host";

describe("copy names and kinds", () => {
  const cases: [opened: string, suggested: string, kind: "hwp" | "hwpx"][] = [
    ["주보.hwp", "주보-편집본.hwp", "hwp"],
    ["주보-편집본.HWPX", "주보-편집본.hwpx", "hwpx"],
    ["주보-편집본.hwp", "주보-편집본.hwp", "hwp"],
    ["12.20 주보.v2.Hwpx", "12.20 주보.v2-편집본.hwpx", "hwpx"],
    ["주보", "주보-편집본.hwp", "hwp"],
  ];
  for (const [opened, suggested, kind] of cases) {
    test(`${opened} → ${suggested}`, () => {
      assert.equal(suggestedCopyName(opened), suggested);
      assert.equal(exportKind(opened), kind);
    });
  }
});

describe("the last-file cache's names", () => {
  test("only a bare .hwp/.hwpx name is kept", () => {
    const cases: [string, string | null][] = [
      ["주보.hwp", "주보.hwp"],
      ["주보.HWPX", "주보.HWPX"],
      ["주보.txt", null],
      ["주보.hwp.txt", null],
      ["../주보.hwp", null],
      ["sub/주보.hwp", null],
      ["sub\\주보.hwp", null],
      ["", null],
      [".hwp", ".hwp"],
    ];
    for (const [name, kept] of cases) assert.equal(cacheName(name), kept, name);
  });

  test("the restored file is the first regular file with such a name; storing removes the other regular files only", () => {
    const entries = [
      { name: "a.hwp", isFile: false },
      { name: "notes.txt", isFile: true },
      { name: "b.HWPX", isFile: true },
      { name: "c.hwp", isFile: true },
    ];
    assert.equal(restoreCandidate(entries), "b.HWPX");
    assert.equal(restoreCandidate([{ name: "a.hwp", isFile: false }]), null);
    assert.deepEqual(staleCacheEntries(entries, "c.hwp"), ["notes.txt", "b.HWPX"]);
  });
});

describe("the unsaved-edit guard's links", () => {
  const here = "rasu://localhost/dashboard/bulletin?mode=canvas";
  const link = (href: string, more: Partial<{ target: string; download: boolean; newWindow: boolean }> = {}) =>
    guardedLinkTarget({ href, target: "", download: false, newWindow: false, ...more }, here);
  test("held: the app's own links to another address", () => {
    assert.equal(link("rasu://localhost/dashboard"), "rasu://localhost/dashboard");
    assert.equal(link("/dashboard/people"), "rasu://localhost/dashboard/people");
    assert.equal(link("rasu://localhost/dashboard/bulletin", { target: "_self" }), "rasu://localhost/dashboard/bulletin");
  });
  test("let through: no address, the same address, another origin, a new window, a download", () => {
    assert.equal(link(""), null);
    assert.equal(link(here), null);
    assert.equal(link("https://example.org/"), null);
    assert.equal(link("rasu://kit/integrations/rhwp/index.html"), null);
    assert.equal(link("/dashboard", { target: "_blank" }), null);
    assert.equal(link("/dashboard", { newWindow: true }), null);
    assert.equal(link("/dashboard", { download: true }), null);
  });
});

describe("linked text groups", () => {
  let n = 0;
  const cell = (groupId: string, row: number, col: number, text: string, location = "1쪽 · 표 안 문구"): LinkedText =>
    ({ id: `k${++n}`, kind: "table", groupId, row, col, text, location });
  const body = (text: string, page = 1): LinkedText => ({ id: `k${++n}`, kind: "body", groupId: `page-${page}`, row: 0, col: 0, text, location: `${page}쪽 · 본문 문구` });

  test("body paragraphs make one group per page, a table one group for its cells, in the order of the first item", () => {
    const items = [body("주일 예배 안내"), cell("t1", 0, 0, "대표기도"), body("둘째 문단"), cell("t1", 0, 1, "김장로"), body("다음 쪽", 2)];
    const groups = groupLinkedTexts(items);
    assert.deepEqual(
      groups.map((g) => [g.id, g.title, g.items.map((i) => i.text)]),
      [
        ["page-1", "본문", ["주일 예배 안내", "둘째 문단"]],
        ["t1", "문서 영역 2", ["대표기도", "김장로"]],
        ["page-2", "본문", ["다음 쪽"]],
      ],
    );
  });

  test("narrative: rows n, n+1, … of one column, each longer than five characters", () => {
    const rows = ["이번 주일 오후예배는 두 시에", "본당에서 드립니다 모두 오세요", "예배 후에는 친교 모임이", "교육관에서 있겠습니다 감사"];
    const cases: { name: string; items: LinkedText[]; narrative: boolean; title: string }[] = [
      { name: "four consecutive rows", items: rows.map((t, i) => cell("g", i + 3, 0, t)), narrative: true, title: "주일 오후예배 안내" },
      { name: "a row skipped", items: rows.map((t, i) => cell("g", i === 3 ? 5 : i, 0, t)), narrative: false, title: "문서 영역 1" },
      { name: "two columns", items: rows.map((t, i) => cell("g", i, i % 2, t)), narrative: false, title: "문서 영역 1" },
      { name: "a text of five characters", items: [cell("g", 0, 0, "가나다라마바사"), cell("g", 1, 0, "  가나다라마 ")], narrative: false, title: "문서 영역 1" },
      { name: "a single row", items: [cell("g", 0, 0, "가나다라마바사")], narrative: false, title: "문서 영역 1" },
      { name: "no special words", items: [cell("g", 0, 0, "가나다라마바사"), cell("g", 1, 0, "아자차카타파하")], narrative: true, title: "안내 내용" },
    ];
    for (const c of cases) {
      const [group] = groupLinkedTexts(c.items);
      assert.equal(group.narrative, c.narrative, c.name);
      assert.equal(group.title, c.title, c.name);
    }
  });

  test("titles by the first rule that fits", () => {
    const cases: [texts: string[], title: string][] = [
      [["성경봉독", "대표기도 김장로"], "예배 순서"],
      [["봉헌위원", "주일 1부"], "예배 봉사위원"],
      [["지난주 암송", "요 3:16"], "성경 암송"],
      [["담임목사 홍길동", "x"], "섬기는 분들"],
      [["새로 나오신 분", "x"], "교회 소식"],
      [["찬송 인도 박집사", "봉헌 안내 주일"], "예배 순서"],
    ];
    for (const [texts, title] of cases) {
      const [group] = groupLinkedTexts(texts.map((t, i) => cell("g", i * 2, i, t)));
      assert.equal(group.title, title, texts.join(" "));
    }
  });

  test("a group's entry: one line per item, or the line-count message and nothing to send", () => {
    const [group] = groupLinkedTexts(["첫째 줄 안내입니다", "둘째 줄 안내입니다", "셋째 줄 안내입니다", "넷째 줄 안내입니다"].map((t, i) => cell("g", i, 0, t)));
    assert.ok(group.narrative);
    assert.deepEqual(groupEdits(group, "가\n나\n다"), { edits: null, error: LINKED_TEXT.lineCount(4) });
    assert.equal(LINKED_TEXT.lineCount(4), "원본의 4줄에 맞춰 수정해 주세요. 줄 추가·삭제는 캔버스에서 할 수 있습니다.");
    assert.deepEqual(groupEdits(group, "가\n\n다\n라")?.edits?.map((e) => [e.key, e.replacement]), group.items.map((item, i) => [item.id, ["가", "", "다", "라"][i]]));
  });

  test("search, category, rows and the page of a location", () => {
    const [group] = groupLinkedTexts([cell("g", 0, 0, "봉헌 위원 최권사"), cell("g", 1, 1, "x")]);
    assert.ok(groupMatches(group, "봉헌"));
    assert.ok(groupMatches(group, group.title));
    assert.ok(!groupMatches(group, "설교"));
    const categories: [string, string][] = [
      ["설교: 은혜", "설교 제목"],
      ["요 3:16", "성경 본문"],
      ["봉사 위원", "봉사위원"],
      ["대표기도", "예배 담당자"],
      ["교회 소식", "교회 소식"],
      ["12월 20일", "날짜"],
      ["성경봉독 설교", "설교 제목"],
      ["환영합니다", "일반 문구"],
    ];
    for (const [text, category] of categories) assert.equal(fieldCategory(text), category, text);
    assert.deepEqual([fieldRows(""), fieldRows("가".repeat(51)), fieldRows("가".repeat(500))], [2, 3, 5]);
    assert.equal(locationPage("3쪽 · 표 안 문구"), "3쪽");
    assert.equal(locationPage("3쪽"), "3쪽");
  });
});

describe("the host's files on disk", () => {
  let host: StdioHost;
  let cache: string;
  before(async () => {
    host = await startStdioHost();
    cache = path.join(host.dirs.appDir, "bulletin-hwp");
  });
  after(async () => {
    await host?.dispose();
  });

  /** The host's commands, with the save dialog answered by `savePath` and read_file's answer for it changed by `readBack`. */
  function useHost(savePath: string | null, readBack?: (base64: string) => string): void {
    setTransport(async (cmd, args) => {
      if (cmd === "plugin:dialog|save") return savePath;
      const answer = await host.request(cmd, args);
      if (readBack && cmd === "plugin:fs|read_file" && args.path === savePath) return readBack(answer as string);
      return answer;
    });
  }

  test("storing keeps one regular file under its name; folders and links stay; a refused name writes nothing", async () => {
    useHost(null);
    fs.mkdirSync(path.join(cache, "folder.hwp"), { recursive: true });
    fs.writeFileSync(path.join(cache, "old.hwp"), "old");
    const outside = path.join(host.dirs.root, "outside.hwp");
    fs.writeFileSync(outside, "outside");
    fs.symlinkSync(outside, path.join(cache, "link.hwp"));

    assert.deepEqual(await storeCachedBulletin("주보.hwpx", Uint8Array.from([1, 2, 3])), { data: true, error: null });
    assert.deepEqual(fs.readdirSync(cache).sort(), ["folder.hwp", "link.hwp", "주보.hwpx"]);
    assert.equal(fs.readFileSync(outside, "utf8"), "outside", "the link's target is untouched");
    assert.deepEqual([...fs.readFileSync(path.join(cache, "주보.hwpx"))], [1, 2, 3]);

    for (const bad of ["../주보.hwp", "주보.txt"]) {
      const res = await storeCachedBulletin(bad, Uint8Array.from([9]));
      assert.equal(res.error, HWP_TEXT.notHwp, bad);
    }
    assert.deepEqual(fs.readdirSync(cache).sort(), ["folder.hwp", "link.hwp", "주보.hwpx"]);
    assert.ok(!fs.existsSync(path.join(host.dirs.appDir, "주보.hwp")));

    const cached = await readCachedBulletin();
    assert.equal(cached.data?.name, "주보.hwpx", "the folder named .hwp is not a bulletin");
    assert.deepEqual([...cached.data!.bytes], [1, 2, 3]);
  });

  test("a saved copy is read back and compared; a copy that differs is removed and reported", async () => {
    const bytes = Uint8Array.from({ length: 3000 }, (_, i) => (i * 7) % 256);
    const target = path.join(host.dirs.appDir, "주보-편집본.hwpx");

    useHost(target);
    assert.deepEqual(await saveVerifiedCopy("주보-편집본.hwpx", "hwpx", bytes), { data: { path: target, cacheName: "주보-편집본.hwpx" }, error: null });
    assert.ok(fs.readFileSync(target).equals(Buffer.from(bytes)));

    // One byte different when read back.
    useHost(target, (base64) => {
      const read = Buffer.from(base64, "base64");
      read[1234] ^= 1;
      return read.toString("base64");
    });
    assert.deepEqual(await saveVerifiedCopy("주보-편집본.hwpx", "hwpx", bytes), { data: null, error: HWP_TEXT.verifyFailed });
    assert.ok(!fs.existsSync(target), "the damaged copy is gone");

    // Saved without an extension: cached with the exported kind's.
    const bare = path.join(host.dirs.appDir, "이번주");
    useHost(bare);
    assert.equal((await saveVerifiedCopy("주보-편집본.hwp", "hwp", bytes)).data?.cacheName, "이번주.hwp");

    useHost(null);
    assert.deepEqual(await saveVerifiedCopy("주보-편집본.hwp", "hwp", bytes), { data: null, error: null }, "cancelled");
    setTransport(null);
  });
});
