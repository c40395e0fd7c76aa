// The proofreading checks: Bible references and quotations as a table on a
// small Bible fixture, spelling with the real Korean dictionary and the
// Hunspell engine the worker ships, and the book table against the shared
// Bible data (when that copy is present beside the repository).
import assert from "node:assert/strict";
import * as fs from "node:fs";
import * as path from "node:path";
import { before, describe, test } from "node:test";

import { loadModule } from "hunspell-asm";

import { BOOKS, bookName } from "../../../integrations/proofreading/books";
import {
  CHECK_MESSAGES,
  checkInSteps,
  checkSpelling,
  checkText,
  findReferences,
  maskQuotations,
  rememberingSpeller,
  type BibleText,
  type Speller,
} from "../../../integrations/proofreading/checks";
import { BIBLE_VERSION_KEY, readBibleVersion, storeBibleVersion } from "../../lib/bulletin/proofreading";
import type { ProofIssue } from "../../lib/bulletin/proofreading-protocol";

const GEN_1_1 = "태초에 하나님이 천지를 창조하시니라";
const JOHN_3_16 = "하나님이 세상을 이처럼 사랑하사 독생자를 주셨으니 이는 저를 믿는 자마다 멸망치 않고 영생을 얻게 하려 하심이니라";

// Genesis 1:1–5, John 3:16, Romans 8:28–30, Psalm 23:1 and 176 verses of
// Psalm 119; nothing else.
const BIBLE: BibleText = {
  "1:1:1": GEN_1_1,
  "1:1:2": "땅이 혼돈하고 공허하며 흑암이 깊음 위에 있고 하나님의 신은 수면에 운행하시니라",
  "1:1:3": "하나님이 가라사대 빛이 있으라 하시매 빛이 있었고",
  "1:1:4": "그 빛이 하나님의 보시기에 좋았더라",
  "1:1:5": "하나님이 빛을 낮이라 칭하시고 어두움을 밤이라 칭하시니라",
  "43:3:16": JOHN_3_16,
  "45:8:28": "우리가 알거니와 하나님을 사랑하는 자",
  "45:8:29": "하나님이 미리 아신 자들로",
  "45:8:30": "또 미리 정하신 그들을 또한 부르시고",
  "19:23:1": "여호와는 나의 목자시니 내가 부족함이 없으리로다",
  ...Object.fromEntries(Array.from({ length: 176 }, (_, i) => [`19:119:${i + 1}`, `시편 백십구편 ${i + 1}절의 본문`])),
};

const acceptAll: Speller = { spell: () => true, suggest: () => [] };

describe("references", () => {
  const cases: { text: string; refs: [book: number, chapter: number, start: number, end: number][] }[] = [
    { text: "요한복음 3:16", refs: [[43, 3, 16, 16]] },
    { text: "요 3장 16절", refs: [[43, 3, 16, 16]] },
    { text: "요3:16", refs: [[43, 3, 16, 16]] },
    { text: "롬 8:28-30", refs: [[45, 8, 28, 30]] },
    { text: "롬 8:28~30절", refs: [[45, 8, 28, 30]] },
    { text: "롬 8:28–30", refs: [[45, 8, 28, 30]] },
    { text: "오늘시 23:1 말씀", refs: [] },
    { text: "오늘 (시 23:1) 말씀", refs: [[19, 23, 1, 1]] },
    { text: "요한일서 4:8 과 요 4:8", refs: [[62, 4, 8, 8], [43, 4, 8, 8]] },
  ];
  for (const c of cases) {
    test(`${c.text} → ${c.refs.length} reference(s)`, () => {
      assert.deepEqual(
        findReferences(c.text).map((r) => [r.book, r.chapter, r.start, r.end]),
        c.refs,
      );
    });
  }

  test("raw is trimmed and index is the position in the text", () => {
    const [ref] = findReferences("본문: 요 3:16 절 말씀");
    assert.equal(ref.raw, "요 3:16 절");
    assert.equal(ref.index, 4);
  });
});

describe("reference and quotation checks on a small Bible", () => {
  type Expect = { kind: string; before: string; message?: string; suggestions?: string[]; excerpt?: string } | null;
  const cases: { name: string; text: string; version?: string; expect: Expect; references?: number }[] = [
    { name: "an existing verse without a quotation is fine", text: "요한복음 3:16 말씀", expect: null },
    { name: "a range of three verses is fine", text: "롬 8:28~30절", expect: null },
    { name: "a backwards range", text: "창 1:5-1", expect: { kind: "reference", before: "창 1:5-1", message: CHECK_MESSAGES.range, excerpt: "창 1:5-1" } },
    { name: "151 verses are looked up", text: "시 119:1-151", expect: null },
    { name: "152 verses are a range fault", text: "시 119:1-152", expect: { kind: "reference", before: "시 119:1-152", message: CHECK_MESSAGES.range } },
    { name: "a chapter beyond the book", text: "요 22:1", expect: { kind: "reference", before: "요 22:1", message: CHECK_MESSAGES.notFound } },
    { name: "one missing verse of a range", text: "창 1:4-6", expect: { kind: "reference", before: "창 1:4-6", message: CHECK_MESSAGES.notFound } },
    { name: "the right quotation before its reference", text: `“${GEN_1_1}” (창 1:1)`, expect: null },
    { name: "the right quotation after its reference", text: `창 1:1: 「${GEN_1_1}」`, expect: null },
    {
      name: "another verse quoted",
      text: `“${GEN_1_1}” (창 1:2)`,
      expect: { kind: "reference", before: "창 1:2", suggestions: ["창세기 1:1"], message: CHECK_MESSAGES.otherVerse, excerpt: `“${GEN_1_1}”` },
    },
    {
      name: "a paraphrase",
      text: `요 3:16 “하나님이 세상을 이처럼 사랑하셔서 독생자를 주셨다”`,
      expect: {
        kind: "verse",
        before: "하나님이 세상을 이처럼 사랑하셔서 독생자를 주셨다",
        suggestions: [JOHN_3_16],
        message: "인용 문장이 개역한글 요한복음 3:16 본문과 다릅니다. 다른 번역이나 의역일 수 있으니 확인 후 적용하세요.",
      },
    },
    {
      name: "a paraphrase of a range names the range",
      text: `"우리가 알기로는 하나님을 사랑하는 사람들에게" 롬 8:28-30`,
      expect: { kind: "verse", before: "우리가 알기로는 하나님을 사랑하는 사람들에게", message: "인용 문장이 개역한글 로마서 8:28-30 본문과 다릅니다. 다른 번역이나 의역일 수 있으니 확인 후 적용하세요." },
    },
    { name: "a quotation of 11 characters is not compared", text: "“하나님이 세상을 사랑”(요 3:16)", expect: null },
    { name: "a quotation on another line is not compared", text: `“${GEN_1_1}”\n(창 1:2)`, expect: null },
    { name: "version none counts but compares nothing", text: `“${GEN_1_1}” (창 1:2) 창 1:5-1`, version: "none", expect: null, references: 2 },
  ];
  for (const c of cases) {
    test(c.name, () => {
      const bible = (c.version ?? "korrv") === "korrv" ? BIBLE : null;
      const result = checkText({ text: c.text, ignored: [] }, acceptAll, bible);
      assert.equal(result.references, c.references ?? 1);
      if (c.expect === null) {
        assert.deepEqual(result.issues, []);
        return;
      }
      assert.equal(result.issues.length, 1, JSON.stringify(result.issues));
      const issue = result.issues[0];
      for (const [key, value] of Object.entries(c.expect)) {
        assert.deepEqual(issue[key as keyof typeof issue], value, key);
      }
    });
  }

  test("a skipped reference is left out, the others stay", () => {
    const result = checkText({ text: "창 1:5-1 그리고 요 22:1", ignored: ["창 1:5-1"] }, acceptAll, BIBLE);
    assert.deepEqual(result.issues.map((i) => i.before), ["요 22:1"]);
    assert.equal(result.references, 2);
  });
});

describe("book table", () => {
  test("66 books, every name maps to one book, messages use the full name", () => {
    assert.equal(BOOKS.length, 66);
    const names = BOOKS.flat();
    assert.equal(new Set(names).size, 132);
    assert.equal(bookName(1), "창세기");
    assert.equal(bookName(66), "요한계시록");
  });

  const dataDir = process.env.RASU_BIBLE_DIR ?? path.resolve(import.meta.dirname, "../../../../shared/data/bible");
  const booksJson = path.join(dataDir, "books.json");
  test("agrees with the shared Bible data's books.json", { skip: !fs.existsSync(booksJson) && `${booksJson} is absent` }, () => {
    const shared = JSON.parse(fs.readFileSync(booksJson, "utf8")) as { number: number; name: string; abbr: string }[];
    assert.deepEqual(
      BOOKS.map(([name, abbr], i) => ({ number: i + 1, name, abbr })),
      shared.map(({ number, name, abbr }) => ({ number, name, abbr })),
    );
  });
});

describe("spelling with the Korean dictionary", () => {
  let speller: Speller;
  before(async () => {
    const modules = path.resolve(import.meta.dirname, "../../node_modules/dictionary-ko");
    const factory = await loadModule();
    const aff = factory.mountBuffer(fs.readFileSync(path.join(modules, "index.aff")), "ko.aff");
    const dic = factory.mountBuffer(fs.readFileSync(path.join(modules, "index.dic")), "ko.dic");
    speller = factory.create(aff, dic);
  });

  test("a quoted word is skipped; outside quotes it is reported once", () => {
    const text = "그는 “몇일 동안 기도했다” 하였고 몇일 뒤에 또 몇일 동안 금식했다";
    const issues = checkSpelling(text, speller, new Set());
    const found = issues.filter((i) => i.before === "몇일");
    assert.equal(found.length, 1);
    assert.ok(found[0].suggestions.includes("며칠"), found[0].suggestions.join(","));
    assert.ok(found[0].suggestions.length <= 4 && !found[0].suggestions.includes("몇일"));
    assert.equal(found[0].message, CHECK_MESSAGES.spelling);
    // The excerpt is taken around the first occurrence outside the quotation.
    const at = text.indexOf("몇일", text.indexOf("하였고"));
    assert.equal(found[0].excerpt, text.slice(Math.max(0, at - 20), at + 2 + 25));
    assert.equal(checkSpelling("“몇일 동안 기도했다”", speller, new Set()).length, 0);
  });

  test("an ignored word, a correct word and a word without suggestions are not reported", () => {
    assert.deepEqual(checkSpelling("하나님께서 몇일 뷁뷁", speller, new Set(["몇일"])), []);
  });

  test("at most 60 findings, one per word, in the text's order", () => {
    const words = "가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노도로모보소오조초코토포호"
      .split("")
      .flatMap((s) => [`됬${s}`, `햇${s}`]);
    const text = words.map((w) => `${w} ${w}`).join(" ");
    const calls: string[] = [];
    const counting: Speller = { spell: (w) => speller.spell(w), suggest: (w) => (calls.push(w), speller.suggest(w)) };
    const issues = checkSpelling(text, counting, new Set());
    assert.equal(issues.length, 60);
    assert.equal(new Set(issues.map((i) => i.before)).size, 60);
    const rejected = words.filter((w) => !speller.spell(w));
    assert.ok(rejected.length > 60);
    // Stopped at the 60th finding: no word after it was looked up.
    assert.equal(calls.at(-1), issues.at(-1)!.before);
  });

  test("in steps: first every finding with the words still looked up marked, then checkText's answer", async () => {
    const text = "몇일 뒤에 수련회가 있습니다. 됬다 하나님 요 3:16 몇일";
    const remembering = rememberingSpeller(speller);
    const run = async (goOn: boolean) => {
      const posts: { issues: ProofIssue[]; references: number; pending?: true }[] = [];
      await checkInSteps({ text, ignored: ["됬다"] }, remembering, null, { post: (a) => posts.push(a), goOn: async () => goOn });
      return posts;
    };
    const whole = checkText({ text, ignored: ["됬다"] }, speller, null);
    assert.deepEqual(whole.issues.map((i) => i.before), ["몇일"]);

    const stopped = await run(false);
    assert.equal(stopped.length, 1, "a stopped check gives its first answer only");
    assert.equal(stopped[0].pending, true);
    assert.deepEqual(stopped[0].issues.map((i) => [i.before, i.pending, i.suggestions.length]), [["몇일", true, 0]]);
    assert.equal(stopped[0].references, 1);

    const steps = await run(true);
    assert.equal(steps.length, 2);
    assert.deepEqual(steps[1], whole);
    // Asked again, the suggestions are at hand: one answer, the whole one.
    assert.deepEqual(await run(true), [whole]);
  });

  test("remembered answers equal the engine's", () => {
    const remembering = rememberingSpeller(speller, 2);
    for (const w of ["됬다", "하나님", "됬다", "몇일", "됬다"]) {
      assert.equal(remembering.spell(w), speller.spell(w));
      assert.deepEqual(remembering.suggest(w), speller.suggest(w));
    }
  });
});

test("quotations are masked with as many spaces; a mark inside ends nothing", () => {
  const cases: [string, string][] = [
    ["앞 “몇일”뒤 \"x\"", "앞     뒤    "],
    ["“몇 「안」 뒤", "“몇     뒤"],
  ];
  for (const [text, masked] of cases) assert.equal(maskQuotations(text), masked);
});

describe("the Bible version choice", () => {
  test("a stored version is used only when it is one of the four; storage that fails gives none", () => {
    const stored = new Map<string, string>();
    let broken = false;
    const storage = {
      getItem: (k: string) => {
        if (broken) throw new Error("denied");
        return stored.get(k) ?? null;
      },
      setItem: (k: string, v: string) => {
        if (broken) throw new Error("denied");
        stored.set(k, v);
      },
    };
    const g = globalThis as unknown as { window?: unknown };
    g.window = { localStorage: storage };
    try {
      assert.equal(readBibleVersion(), "none", "nothing stored");
      for (const [value, read] of [["korrv", "korrv"], ["nkrv", "nkrv"], ["rnskv", "rnskv"], ["none", "none"], ["abc", "none"], ["KORRV", "none"], ["", "none"]]) {
        stored.set(BIBLE_VERSION_KEY, value);
        assert.equal(readBibleVersion(), read, value);
      }
      storeBibleVersion("korrv");
      assert.equal(stored.get("rasu_bulletin_bible_version"), "korrv");
      broken = true;
      assert.equal(readBibleVersion(), "none");
      assert.doesNotThrow(() => storeBibleVersion("nkrv"));
    } finally {
      delete g.window;
    }
  });
});
