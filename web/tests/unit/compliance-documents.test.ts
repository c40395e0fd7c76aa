// Generated registers: document numbers, escaping of member and church text,
// dates from their own text, selection, order and the kehc variant.
import assert from "node:assert/strict";
import { describe, test } from "node:test";
import { createElement } from "react";

import { staticHtml } from "../../components/common/static-html";
import { SignatureFooter } from "../../components/compliance/documents/frame";
import { buildGeneratedDocument } from "../../components/compliance/documents/generated-document";
import type { ChurchProfile } from "../../lib/church-profile";
import { REQUIREMENT_LISTS } from "../../lib/compliance/catalogue";
import { DOCUMENT_STYLE, documentNumber, formatDocumentDate } from "../../lib/compliance/document";
import { BATCH_ROWS, MAX_BATCH_ROWS, MIN_BATCH_ROWS, nextBatchRows } from "../../lib/compliance/progressive-fill";
import { EMPTY_REGISTER_TEXT, REGISTER_TEMPLATES, registerContent, type RegisterMember } from "../../lib/compliance/registers";

const HOSTILE = "<img src=x onerror=alert(1)>";
const NOW = new Date(2026, 2, 15, 10, 0, 0, 123_456);
const item = (key: string, legal_basis = "헌법 정치 제71조 제1항") => ({ item_key: key, legal_basis });
const TONGHAP = { church_name: "새빛교회", denomination: "pck_tonghap", organization_type: "organized" };

/** The register as the generator builds it, and the people it lists; null for a key without one. */
function buildRegisterHtml(
  it: { item_key: string; legal_basis: string },
  profile: ChurchProfile,
  people: RegisterMember[],
  docNumber: string,
  now: Date,
): { html: string; listed: RegisterMember[] } | null {
  const built = buildGeneratedDocument({ ...it, auto_generate_type: "people_filter" }, profile, people, null, docNumber, now);
  const register = registerContent(it.item_key, profile.denomination, people);
  return built && register ? { html: built.html, listed: register.listed } : null;
}

const signatureFooter = (profile: ChurchProfile, sessionMinutes: boolean, personCount: number | null, now: Date) =>
  staticHtml(createElement(SignatureFooter, { profile, sessionMinutes, personCount, now }));

describe("document numbers", () => {
  const cases: [string, string, string][] = [
    ["새빛교회", "register_baptized", "새빛-2026-R-BAPTIZED-"],
    ["새빛교회", "register_infant_baptism", "새빛-2026-R-INFANT_BAPTISM-"],
    ["새빛교회", "finance_donation_ledger", "새빛-2026-F-DONATION_LEDGER-"],
    ["새빛교회", "minutes_session", "새빛-2026-M-SESSION-"],
    ["새빛교회", "stats_annual", "새빛-2026-S-ANNUAL-"],
    ["새빛교회", "ledger_equipment", "새빛-2026-LEDGER_EQUIPMENT-"],
    ["빛", "register_roster", "빛-2026-R-ROSTER-"],
  ];
  for (const [name, key, prefix] of cases) {
    test(`${name} ${key}`, () => {
      const n = documentNumber(name, key, NOW);
      assert.ok(n.startsWith(prefix), n);
      assert.match(n.slice(prefix.length), /^\d{4}$/);
      assert.equal(n.slice(-4), String(NOW.getTime()).slice(-4));
    });
  }
});

describe("dates from their own text", () => {
  const cases: [string | null, string][] = [
    ["2024-03-15", "2024. 3. 15."],
    ["1990-01-01", "1990. 1. 1."],
    ["2024-3-5", "2024. 3. 5."],
    ["2024-12-31T23:30:00", "2024. 12. 31."],
    ["1990/01/01", "1990/01/01"],
    ["", ""],
    [null, ""],
  ];
  for (const [input, expected] of cases) {
    test(`${JSON.stringify(input)}`, () => assert.equal(formatDocumentDate(input), expected));
  }
});

describe("registers", () => {
  test("every generatable register key of the catalogue has a template", () => {
    const keys = new Set(
      Object.values(REQUIREMENT_LISTS)
        .flat()
        .filter((i) => i.auto_generate_type === "people_filter")
        .map((i) => i.item_key),
    );
    assert.deepEqual([...keys].sort(), Object.keys(REGISTER_TEMPLATES).sort());
  });

  test("a hostile member and church name print as text; dates keep their day", () => {
    const people = [
      { name: HOSTILE, gender: "M", birth_date: "1990-01-01", baptism_date: "2024-03-15", notes: `"quoted" & 'single'`, church_title: "<b>집사</b>" },
    ];
    const profile = { ...TONGHAP, church_name: `<script>alert("x")</script>교회` };
    const built = buildRegisterHtml(item("register_baptized", "<i>basis</i>"), profile, people, "DOC-<1>", NOW);
    assert.ok(built);
    const html = built.html;
    assert.equal(/<img|<script|<b>집사|<i>basis/i.test(html), false, "no member or church text became markup");
    assert.ok(html.includes("&lt;img src=x onerror=alert(1)&gt;"));
    assert.ok(html.includes("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;교회"));
    assert.ok(html.includes("&quot;quoted&quot; &amp; &#x27;single&#x27;"));
    assert.ok(html.includes("&lt;b&gt;집사&lt;/b&gt;"));
    assert.ok(html.includes("DOC-&lt;1&gt;"));
    assert.ok(html.includes("<td>1990. 1. 1.</td>") && html.includes("<td>2024. 3. 15.</td>"));
    assert.equal(html.includes("Invalid Date"), false);
    assert.ok(html.includes("총 1명 기재"));
    assert.ok(html.includes("작성일: 2026년 3월 15일"));
  });

  test("selection and order: baptised by date (undated left out), roster by name, marriage always empty", () => {
    const people = [
      { name: "다윗", baptism_date: "2020-05-01", status: "transferred" },
      { name: "가나", baptism_date: "2019-01-01", birth_date: "" },
      { name: "나오미", baptism_date: null },
    ];
    const baptized = buildRegisterHtml(item("register_baptized"), TONGHAP, people, "N", NOW);
    assert.deepEqual(baptized?.listed.map((p) => p.name), ["가나", "다윗"]);
    assert.ok(baptized?.html.includes("<td>가나</td><td>-</td><td>-</td>"), "empty birth date and gender show -");
    assert.deepEqual(buildRegisterHtml(item("register_roster"), TONGHAP, people, "N", NOW)?.listed.map((p) => p.name), ["가나", "나오미", "다윗"]);
    assert.deepEqual(buildRegisterHtml(item("register_transfer"), TONGHAP, people, "N", NOW)?.listed.map((p) => p.name), ["다윗"]);
    const marriage = buildRegisterHtml(item("register_marriage"), TONGHAP, people, "N", NOW);
    assert.equal(marriage?.listed.length, 0);
    assert.ok(marriage?.html.includes(EMPTY_REGISTER_TEXT) && marriage.html.includes("총 0명 기재"));
    assert.equal(buildRegisterHtml(item("stats_annual"), TONGHAP, people, "N", NOW), null);
  });

  test("kehc uses form 23 with blank officiant cells; tonghap shows - in empty cells", () => {
    const people = [{ name: "가나", baptism_date: "2019-01-01" }];
    const kehc = buildRegisterHtml(item("register_baptized"), { ...TONGHAP, denomination: "kehc" }, people, "N", NOW)?.html ?? "";
    assert.ok(kehc.includes("세례교인명부 (서식 제23호)"));
    // 90px of the form's 580px: the widths keep their proportions in a fixed layout.
    assert.ok(kehc.includes("<th style=\"width:15.52%\">집례자</th>"));
    assert.ok(kehc.includes('<table class="doc-table doc-fixed">'));
    assert.ok(kehc.includes("<td>2019. 1. 1.</td><td></td><td>-</td>"), "officiant blank, notes -");
    assert.ok(kehc.includes("공식 서식 제23호 기반"));
    const tonghap = buildRegisterHtml(item("register_baptized"), TONGHAP, people, "N", NOW)?.html ?? "";
    assert.ok(tonghap.includes("세례교인(입교인) 명부") && !tonghap.includes("집례자"));
  });

  test("signature footer by denomination and type", () => {
    const unorganizedKehc = signatureFooter({ church_name: "교회", denomination: "kehc", organization_type: "unorganized" }, false, null, NOW);
    assert.ok(unorganizedKehc.includes("직원회장 _______________"));
    assert.ok(unorganizedKehc.includes("행정 관례에 따라"));
    assert.ok(unorganizedKehc.includes("지방회 검사 시"));
    assert.ok(!unorganizedKehc.includes("명 기재"));
    const foursquare = signatureFooter({ denomination: "foursquare", organization_type: "organized" }, true, 3, NOW);
    assert.ok(foursquare.includes("담임목사 _______________") && foursquare.includes("담임목사와 서기"));
    const session = signatureFooter(TONGHAP, true, 3, NOW);
    assert.ok(session.includes("당회장 ___") && session.includes("당회 서기") && session.includes("당회장과 서기의 자필"));
    assert.ok(session.includes("당회 결의를 거쳐"));
  });
});

describe("every generated document", () => {
  // Every text that comes from outside the templates, hostile at once: the
  // profile's fields, every member field a document shows, the legal basis
  // and the document number. Whatever the kind or the denomination's
  // variant, none of it may become markup.
  const hostile = (field: string) => `${HOSTILE}<script>${field}</script>`;
  const profileOf = (denomination: string, organization_type: string) => ({
    ...Object.fromEntries(
      ["church_name", "presbytery", "region_type", "founding_date", "church_address", "church_phone", "church_fax", "church_email", "pastor_name", "pastor_title", "pastor_phone"].map(
        (f) => [f, hostile(f)],
      ),
    ),
    denomination,
    organization_type,
  });
  const textFields = ["name", "gender", "birth_date", "registration_date", "phone", "address", "notes", "role", "church_title", "department", "officiant", "transfer_type", "partner_church"];
  const person = (extra: Record<string, unknown>) => ({ ...Object.fromEntries(textFields.map((f) => [f, hostile(f)])), ...extra });
  const people = [
    person({ baptism_date: hostile("baptism_date") }),
    person({ baptism_date: "2020-01-01", baptism_type: "infant", status: "suspended", is_deceased: 1 }),
    ...["transferred", "missing", "disciplined", "catechumen"].map((status) => person({ status })),
  ] as RegisterMember[];
  const finance = { donations: [{ purpose: HOSTILE, amount: 1 }], expenses: [{ category: HOSTILE, sub_category: HOSTILE, amount: 1 }] };
  const items = [...new Map(Object.values(REQUIREMENT_LISTS).flat().map((i) => [i.item_key, i])).values()];

  for (const denomination of ["pck_tonghap", "pck_hapdong", "kehc", "foursquare"]) {
    for (const organization of ["organized", "unorganized"]) {
      test(`${denomination} ${organization}: outside text prints as text`, () => {
        const profile = profileOf(denomination, organization);
        let built = 0;
        for (const it of items) {
          const doc = buildGeneratedDocument({ ...it, legal_basis: hostile("basis") }, profile, people, finance, hostile("number"), NOW);
          if (!doc) continue;
          built += 1;
          assert.equal(/<img|<\/?script/i.test(doc.html), false, `${it.item_key}: outside text became markup`);
          assert.ok(doc.html.includes("&lt;img src=x onerror=alert(1)&gt;"), `${it.item_key}: the hostile text is shown`);
        }
        assert.ok(built >= 20, `${built} documents built`);
      });
    }
  }
});

describe("filling a long register on screen", () => {
  test("batches are sized by their time: grown at most fourfold, never past the bounds", () => {
    const cases: [rows: number, ms: number, next: number][] = [
      [200, 10, 800], // fast: fourfold at most
      [200, 40, 200], // on budget: the same
      [400, 80, 200], // slow: halved
      [200, 400, MIN_BATCH_ROWS], // very slow: the least
      [1000, 5, MAX_BATCH_ROWS], // never past the most
      [200, 0, BATCH_ROWS], // no time measured: the default
      [0, 10, BATCH_ROWS],
      [200, Number.NaN, BATCH_ROWS],
    ];
    for (const [rows, ms, next] of cases) assert.equal(nextBatchRows(rows, ms, 40), next, `${rows} rows in ${ms} ms`);
  });

  test("no :empty rule of the document style applies to the editable body", () => {
    // Such a rule makes the engine restyle every row each time a batch goes in.
    for (const rule of DOCUMENT_STYLE.split("\n").filter((r) => r.includes(":empty"))) {
      assert.match(rule, /\[data-placeholder\]:empty/, rule);
    }
  });
});
