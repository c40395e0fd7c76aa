// Outreach's pure rules: video ids, the sermon record and filter, byte
// counting and the SMS/LMS edge, personalisation, phones, the hand-over
// from the member list, the prepared batch with its duplicate guard, photo
// names and calendar dates.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { koreanDate } from "../../lib/dates";
import { isImageFile, photoExtension, photoUploadPath } from "../../lib/outreach/gallery";
import {
  MESSAGE_ALERTS,
  countMessageBytes,
  findMembers,
  messageTypeOf,
  normalizePhone,
  personalizeMessage,
  prepareBatch,
  previewMessage,
  readPreselection,
  referenceCost,
  type MessageMember,
} from "../../lib/outreach/messages";
import {
  ALL,
  cardImage,
  extractVideoId,
  filterSermons,
  formFromSermon,
  isWebAddress,
  newSermonForm,
  sermonRecord,
} from "../../lib/outreach/sermons";
import type { SermonRow } from "../../lib/data/rows";

describe("extractVideoId", () => {
  const cases: Array<[string, string | null]> = [
    ["https://www.youtube.com/watch?v=abc123_-X", "abc123_-X"],
    ["https://m.youtube.com/watch?v=mob1&t=30", "mob1"],
    ["youtube.com/watch?v=noscheme", "noscheme"],
    ["https://youtube.com/watch?feature=x&v=late", "late"],
    ["https://youtu.be/short1?si=track", "short1"],
    ["https://www.youtube.com/shorts/sh0rt", "sh0rt"],
    ["https://www.youtube.com/live/L1ve", "L1ve"],
    ["https://www.youtube.com/embed/emb?start=3", "emb"],
    ["https://www.youtube.com/v/vv", "vv"],
    // the main host's "v" wins over its path
    ["https://www.youtube.com/embed/path?v=query", "query"],
    // no URL, but a watch fragment: the greedy fallback takes the last "v="
    ["설교 youtube.com/watch?v=first&v=second 참고", "second"],
    ["see youtu.be/frag1 now", "frag1"],
    // another site: no id, and its "v" is not read
    ["https://vimeo.com/watch?v=nope", null],
    ["https://youtu.be/", null],
    ["https://www.youtube.com/channel/UCx", null],
    ["", null],
    ["그냥 글자", null],
  ];
  for (const [address, id] of cases) test(`${JSON.stringify(address)} → ${id}`, () => assert.equal(extractVideoId(address), id));
});

function sermon(fields: Partial<SermonRow>): SermonRow {
  return {
    id: "s", tenant_id: "local", title: "", preacher: null, bible_verse: null, series: null, category: null,
    youtube_url: "", youtube_id: null, thumbnail_url: null, sermon_date: null, description: null, created_at: "", ...fields,
  };
}

describe("sermon record and filter", () => {
  test("a save sends all ten fields: blanks clear, an id brings its thumbnail, another site none", () => {
    const form = { ...newSermonForm("2026-03-01"), youtube_url: " https://youtu.be/abc ", title: " 은혜 ", preacher: "  ", series: "" };
    assert.deepEqual(sermonRecord(form), {
      title: "은혜", youtube_url: "https://youtu.be/abc", youtube_id: "abc",
      thumbnail_url: "https://img.youtube.com/vi/abc/maxresdefault.jpg", preacher: null, bible_verse: null,
      series: null, category: "주일예배", sermon_date: "2026-03-01", description: null,
    });
    const other = sermonRecord({ ...form, youtube_url: "https://example.org/v/1", sermon_date: "" });
    assert.equal(other.youtube_id, null);
    assert.equal(other.thumbnail_url, null);
    assert.equal(other.sermon_date, null);
  });

  test("editing an undated, uncategorised sermon keeps it undated and reads 기타", () => {
    const form = formFromSermon(sermon({ title: "t", youtube_url: "u" }));
    assert.equal(form.sermon_date, "");
    assert.equal(form.category, "기타");
    assert.equal(sermonRecord(form).sermon_date, null);
  });

  test("the filter: category, series, and the search as typed (blanks only filter nothing)", () => {
    const rows = [
      sermon({ id: "a", title: "Grace Alone", category: "주일예배", series: "로마서" }),
      sermon({ id: "b", title: "믿음", bible_verse: "요한복음 3:16", category: "수요예배" }),
      sermon({ id: "c", title: "소망의 노래", category: null, series: "로마서" }),
    ];
    const ids = (f: Partial<{ category: string; series: string; search: string }>) =>
      filterSermons(rows, { category: ALL, series: ALL, search: "", ...f }).map((r) => r.id);
    assert.deepEqual(ids({ search: "   " }), ["a", "b", "c"]);
    assert.deepEqual(ids({ search: "grace" }), ["a"]);
    assert.deepEqual(ids({ search: "요한" }), ["b"]);
    assert.deepEqual(ids({ search: " 노래" }), ["c"]);
    assert.deepEqual(ids({ search: " 믿음" }), []);
    assert.deepEqual(ids({ series: "로마서" }), ["a", "c"]);
    assert.deepEqual(ids({ category: "주일예배", series: "로마서" }), ["a"]);
  });

  test("cards link and show images only from web addresses", () => {
    const cases: Array<[string | null, boolean]> = [
      ["https://youtu.be/x", true], ["http://example.org", true], ["javascript:alert(1)", false],
      ["file:///etc/passwd", false], ["youtube.com/watch?v=x", false], [null, false],
    ];
    for (const [address, ok] of cases) assert.equal(isWebAddress(address), ok, String(address));
    assert.equal(cardImage({ thumbnail_url: null, youtube_id: "id1" }), "https://img.youtube.com/vi/id1/mqdefault.jpg");
    assert.equal(cardImage({ thumbnail_url: "javascript:x", youtube_id: null }), null);
  });
});

describe("message bytes, type and cost", () => {
  const cases: Array<[string, number]> = [
    ["", 0], ["abc", 3], ["\u0080", 1], ["\u0081", 2], ["가", 2], ["😀", 4], ["#{이름}", 7], ["a가😀", 7],
  ];
  for (const [text, bytes] of cases) test(`${JSON.stringify(text)} counts ${bytes}`, () => assert.equal(countMessageBytes(text), bytes));

  test("45 syllables are SMS at 20 원, 46 are LMS at 50 원", () => {
    assert.equal(countMessageBytes("가".repeat(45)), 90);
    assert.equal(messageTypeOf("가".repeat(45)), "SMS");
    assert.equal(referenceCost(3, messageTypeOf("가".repeat(45))), 60);
    assert.equal(countMessageBytes("가".repeat(46)), 92);
    assert.equal(messageTypeOf("가".repeat(46)), "LMS");
    assert.equal(referenceCost(3, messageTypeOf("가".repeat(46))), 150);
  });
});

const member = (id: string, fields: Partial<MessageMember> = {}): MessageMember => ({
  id, name: id, phone: "010-1234-5678", role: null, department: null, ...fields,
});

describe("personalisation and phones", () => {
  test("values go in literally, defaults fill the role and department", () => {
    const cases: Array<[string, Partial<MessageMember>, string]> = [
      ["#{이름}님 $& #{직분} [#{소속}]", { name: "A$&B", role: "$1", department: "$'" }, "A$&B님 $& $1 [$']"],
      ["#{이름} #{직분} [#{소속}]", { name: "김", role: null, department: null }, "김 성도 []"],
      ["#{이름}#{이름} #{ 이름} #이름", { name: "이" }, "이이 #{ 이름} #이름"],
    ];
    for (const [template, fields, want] of cases) assert.equal(personalizeMessage(template, member("x", fields)), want);
  });

  test("the preview shows defaults for a first recipient without details, a sample without one", () => {
    assert.equal(previewMessage("#{이름}/#{직분}/#{소속}", member("박")), "박/성도/소속없음");
    assert.equal(previewMessage("#{이름}/#{직분}/#{소속}", null), "홍길동/성도/청년부");
  });

  test("phones lose dashes and blanks and must be 0 and 9 to 11 digits", () => {
    const cases: Array<[string | null, string | null]> = [
      ["010-1234-5678", "01012345678"], ["02-123-4567", "021234567"], [" 010 1234 5678 ", "01012345678"],
      ["0101234567890", null], ["02-12-345", null], ["+82-10-1234-5678", null], ["010.1234.5678", null], ["", null], [null, null],
    ];
    for (const [given, want] of cases) assert.equal(normalizePhone(given), want, String(given));
  });
});

describe("hand-over from the member list", () => {
  const members = [member("a"), member("b", { phone: null }), member("c", { phone: "" }), member("d")];
  const cases: Array<[string, string | null, string[]]> = [
    ["listed members with a phone", '["d","a","b"]', ["a", "d"]],
    ["only members without a phone", '["b","c"]', []],
    ["unknown ids", '["zz"]', []],
    ["unreadable JSON", "[a,", []],
    ["JSON that is no array", '{"a":1}', []],
    ["no key", null, []],
  ];
  for (const [name, stored, want] of cases) {
    test(name, () => assert.deepEqual([...readPreselection(stored, members)].sort(), want));
  }
});

describe("finder and prepared batch", () => {
  test("the finder matches name, phone or department as typed, within the chosen department and role", () => {
    const list = [
      member("Kim", { department: "청년부", role: "집사" }),
      member("Lee", { phone: "010-9999-0000", department: "장년부" }),
    ];
    const find = (search: string, department = "", role = "") => findMembers(list, { search, department, role }).map((m) => m.id);
    assert.deepEqual(find("kim"), ["Kim"]);
    assert.deepEqual(find("9999"), ["Lee"]);
    assert.deepEqual(find("청년"), ["Kim"]);
    assert.deepEqual(find("", "장년부"), ["Lee"]);
    assert.deepEqual(find("", "", "집사"), ["Kim"]);
    assert.deepEqual(find(" kim"), []);
  });

  test("a batch is refused without recipients, with a bad phone, or when it repeats the last one", () => {
    const people = [member("김", { department: "찬양대" }), member("이", { phone: "02 123 4567" })];
    assert.deepEqual(prepareBatch("  ", people, null), { ok: false, alert: MESSAGE_ALERTS.nothing });
    assert.deepEqual(prepareBatch("안녕", [], null), { ok: false, alert: MESSAGE_ALERTS.nothing });
    assert.deepEqual(prepareBatch("안녕", [member("x", { phone: "+821012345678" })], null), { ok: false, alert: MESSAGE_ALERTS.badPhone });
    const first = prepareBatch("#{이름}님 #{소속}", people, null);
    assert.ok(first.ok);
    assert.deepEqual(first.recipients, [
      { personId: "김", personName: "김", phone: "01012345678", finalMessage: "김님 찬양대" },
      { personId: "이", personName: "이", phone: "021234567", finalMessage: "이님 " },
    ]);
    assert.deepEqual(prepareBatch("#{이름}님 #{소속}", people, first.key), { ok: false, alert: MESSAGE_ALERTS.duplicate });
    assert.ok(prepareBatch("#{이름}님, #{소속}", people, first.key).ok);
  });

  test("the stored type follows the personalised texts, not the template", () => {
    const template = `${"가".repeat(40)}#{소속}`; // 87 bytes as typed: SMS on screen
    assert.equal(messageTypeOf(template), "SMS");
    const batch = prepareBatch(template, [member("a", { department: "청년부 찬양팀" })], null); // 93 bytes
    assert.ok(batch.ok);
    assert.equal(batch.messageType, "LMS");
  });
});

describe("photo names and kinds", () => {
  const cases: Array<[string, string]> = [["IMG_1.JPG", "JPG"], ["a.b.png", "png"], ["photo", "photo"], ["photo.", "jpg"], [".hidden", "hidden"]];
  for (const [name, ext] of cases) test(`${name} → .${ext}`, () => assert.equal(photoExtension(name), ext));
  test("the upload path is album/uuid.extension", () => {
    assert.equal(photoUploadPath("al", "photo", "u-1"), "al/u-1.photo");
    assert.equal(photoUploadPath("al", "photo.", "u-1"), "al/u-1.jpg");
  });
  test("only images are taken: by media type, else by extension", () => {
    const cases: Array<[string, string, boolean]> = [
      ["a.jpg", "image/jpeg", true], ["a.txt", "text/plain", false], ["a.jpg", "text/plain", false],
      ["b.PNG", "", true], ["c.heic", "", true], ["notes.txt", "", false], ["photo", "", false],
    ];
    for (const [name, type, want] of cases) assert.equal(isImageFile(name, type), want, `${name} ${type}`);
  });
});

describe("calendar dates", () => {
  test("a stored date reads as written, whatever the zone", () => {
    const zone = process.env.TZ;
    try {
      for (const tz of ["America/Los_Angeles", "Asia/Seoul", "Pacific/Kiritimati"]) {
        process.env.TZ = tz;
        assert.equal(koreanDate("2026-03-01"), "2026년 3월 1일", tz);
      }
    } finally {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    }
    assert.equal(koreanDate("2026-12-31"), "2026년 12월 31일");
    assert.equal(koreanDate(""), "");
    assert.equal(koreanDate(null), "");
  });
});
