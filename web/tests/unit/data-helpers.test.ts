// Helpers of the data service that need no database: provider and hook,
// value helpers, member-history helpers, file addresses, bulletin decoding and
// the cutting of the schema script; no test-only hook in the app's code.
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { describe, test } from "node:test";
import { createElement } from "react";
import { renderToString } from "react-dom/server";

import {
  AUDIT_ACTION_LABELS,
  auditFieldLabel,
  diffChangedFields,
  parseChangedFields,
} from "../../lib/data/audit";
import { decodeBulletinRow } from "../../lib/bulletin/data";
import { ASSET_ORIGIN, getFileUrl } from "../../lib/data/file-url";
import { PERSON_FIELDS } from "../../lib/data/person-fields";
import { DbProvider, useDb } from "../../components/common/db-provider";
import { SCHEMA_SQL, splitSchemaScript } from "../../lib/data/schema";
import { LocalDb } from "../../lib/data/service";
import { SAFE_COLUMN_NAME, newId, nowIso, sha256Hex, toSqlValue } from "../../lib/data/values";

describe("DbProvider and useDb", () => {
  function Probe({ seen }: { seen: LocalDb[] }) {
    seen.push(useDb());
    return null;
  }

  test("useDb outside a provider throws the provider message", () => {
    assert.throws(() => renderToString(createElement(Probe, { seen: [] })), {
      message: "useDb must be used within a <DbProvider>",
    });
  });

  test("the provider gives a LocalDb of tenant local by default, or of the tenant given", () => {
    const seen: LocalDb[] = [];
    renderToString(createElement(DbProvider, { children: createElement(Probe, { seen }) }));
    renderToString(createElement(DbProvider, { tenantId: "branch", children: createElement(Probe, { seen }) }));
    assert.ok(seen[0] instanceof LocalDb);
    assert.deepEqual(
      seen.map((db) => db.tenantId),
      ["local", "branch"],
    );
  });
});

describe("value helpers", () => {
  test("newId is a lower-case UUID and nowIso is UTC with milliseconds", () => {
    assert.match(newId(), /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    assert.notEqual(newId(), newId());
    assert.match(nowIso(), /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
  });

  test("sha256Hex digests the UTF-8 bytes of a text (Hangul included) as lower-case hex", async () => {
    assert.equal(await sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    assert.equal(await sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    assert.equal(await sha256Hex("한"), await sha256Hex(new Uint8Array([0xed, 0x95, 0x9c])));
  });

  test("toSqlValue turns booleans into 1/0 and undefined into null, leaving others alone", () => {
    const cases: Array<[unknown, unknown]> = [
      [true, 1],
      [false, 0],
      [undefined, null],
      [null, null],
      [0, 0],
      ["true", "true"],
      ["", ""],
    ];
    for (const [input, expected] of cases) assert.equal(toSqlValue(input), expected, String(input));
  });

  test("column names must be a letter or underscore followed by letters, digits or underscores", () => {
    const accepted = ["name", "_x", "birth_date_is_lunar", "A1"];
    const refused = ["", "1a", "a b", "a;b", "a-b", "a)", "이름", "a\n", "a.b"];
    for (const key of accepted) assert.ok(SAFE_COLUMN_NAME.test(key), key);
    for (const key of refused) assert.ok(!SAFE_COLUMN_NAME.test(key), JSON.stringify(key));
  });
});

describe("member history helpers", () => {
  test("PERSON_FIELDS lists the 22 member fields in order with their labels", () => {
    assert.equal(PERSON_FIELDS.length, 22);
    assert.deepEqual(
      PERSON_FIELDS.map((f) => f.key),
      [
        "name", "phone", "home_phone", "role", "church_title", "gender", "birth_date", "birth_date_is_lunar",
        "address", "department", "small_group", "group_name", "occupation", "baptism_date", "ordination_date",
        "vehicle_info", "faith_head_name", "faith_head_relation", "family_role", "registration_date", "status", "notes",
      ],
    );
    assert.deepEqual(PERSON_FIELDS.filter((f) => f.required).map((f) => f.key), ["name"]);
    assert.equal(PERSON_FIELDS[0].label, "이름 (필수)");
  });

  test("action labels", () => {
    assert.deepEqual(AUDIT_ACTION_LABELS, { create: "등록", update: "수정", delete: "삭제", batch_create: "일괄 등록" });
  });

  test("auditFieldLabel drops a trailing parenthesised part; unknown keys come back unchanged", () => {
    const cases: Array<[string, string]> = [
      ["name", "이름"],
      ["small_group", "소그룹"],
      ["church_title", "신급/직분"],
      ["home_phone", "자택 전화"],
      ["is_deceased", "is_deceased"],
    ];
    for (const [key, label] of cases) assert.equal(auditFieldLabel(key), label);
  });

  test("diffChangedFields compares as text, skips bookkeeping columns and keeps the order met", () => {
    const cases: Array<[string, Record<string, unknown> | null, Record<string, unknown> | null, unknown]> = [
      ["no row after", { name: "a" }, null, null],
      ["0 equals false, NULL equals empty", { is_deceased: 0, phone: null }, { is_deceased: false, phone: "" }, null],
      ["1 equals true", { is_deceased: 1 }, { is_deceased: true }, null],
      ["new row", null, { name: "김" }, { name: { from: "", to: "김" } }],
      [
        "bookkeeping skipped, order of before then after",
        { id: "1", phone: "010-1234-5678", updated_at: "a", notes: "x" },
        { id: "2", notes: "y", phone: "01012345678", updated_at: "b", tenant_id: "t", created_at: "c", status: "별세" },
        { phone: { from: "010-1234-5678", to: "01012345678" }, notes: { from: "x", to: "y" }, status: { from: "", to: "별세" } },
      ],
    ];
    for (const [label, before, after, expected] of cases) {
      const text = diffChangedFields(before, after);
      if (expected === null) assert.equal(text, null, label);
      else {
        assert.equal(text, JSON.stringify(expected), label);
      }
    }
  });

  test("parseChangedFields gives {} for empty, null or unreadable text", () => {
    assert.deepEqual(parseChangedFields('{"a":{"from":"1","to":"2"}}'), { a: { from: "1", to: "2" } });
    for (const text of ["", null, undefined, "{oops", "[1,2]", "5"]) assert.deepEqual(parseChangedFields(text), {});
  });
});

describe("getFileUrl", () => {
  test("maps local paths under the asset origin and leaves web addresses alone", () => {
    const cases: Array<[string, string]> = [
      ["", ""],
      ["https://example.org/a b.jpg", "https://example.org/a b.jpg"],
      ["http://example.org/a.jpg", "http://example.org/a.jpg"],
      ["data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
      ["C:\\Users\\user\\photo 1.jpg", `${ASSET_ORIGIN}/C%3A%2FUsers%2Fuser%2Fphoto%201.jpg`],
      ["\\\\server\\share\\p.jpg", `${ASSET_ORIGIN}/%2F%2Fserver%2Fshare%2Fp.jpg`],
      ["/home/user/.config/com.rasu.church/photos/a/b#1.jpg", `${ASSET_ORIGIN}/%2Fhome%2Fuser%2F.config%2Fcom.rasu.church%2Fphotos%2Fa%2Fb%231.jpg`],
      ["//cdn.example.org/a.jpg", "//cdn.example.org/a.jpg"],
      ["photos/a.jpg", "photos/a.jpg"],
    ];
    for (const [path, url] of cases) assert.equal(getFileUrl("gallery", path), url, path);
    assert.equal(
      getFileUrl("gallery", "/home/u/.config/com.rasu.church/photos/a 1.jpg"),
      "rasu-asset://localhost/%2Fhome%2Fu%2F.config%2Fcom.rasu.church%2Fphotos%2Fa%201.jpg",
      "the address the shell serves",
    );
  });
});

describe("decodeBulletinRow", () => {
  const row = { id: "b1", tenant_id: "local", date: "2024-03-03", news: "" };

  test("parses both JSON object texts and keeps objects given as objects", () => {
    const decoded = decodeBulletinRow({ ...row, offering: '{"a":1}', worship_order: { b: 2 } });
    assert.deepEqual(decoded?.offering, { a: 1 });
    assert.deepEqual(decoded?.worship_order, { b: 2 });
    assert.equal(decoded?.date, "2024-03-03");
  });

  test("answers null for arrays, null, non-objects and text that is not JSON", () => {
    for (const bad of ["[]", "null", "3", '"text"', null, "{oops"]) {
      assert.equal(decodeBulletinRow({ ...row, offering: "{}", worship_order: bad }), null, String(bad));
    }
  });
});

describe("schema script cutting", () => {
  test("drops comment lines, cuts at ';' and drops empty pieces", () => {
    const script = "-- a comment; with a semicolon\nCREATE TABLE a (x);\n  -- indented comment\n;\nINSERT INTO a VALUES (1) ;  ";
    assert.deepEqual(splitSchemaScript(script), ["CREATE TABLE a (x)", "INSERT INTO a VALUES (1)"]);
  });

  test("the script creates 23 tables, starting with the sync log and ending with the budget index", () => {
    const statements = splitSchemaScript(SCHEMA_SQL);
    assert.equal(statements.filter((s) => s.startsWith("CREATE TABLE IF NOT EXISTS")).length, 23);
    assert.ok(statements.every((s) => /^(CREATE (TABLE|INDEX) IF NOT EXISTS|INSERT OR IGNORE) /.test(s)), "only repeatable statements");
    assert.match(statements[0], /^CREATE TABLE IF NOT EXISTS _sync_log /);
    assert.match(statements.at(-1)!, /idx_budgets_tenant_year/);
  });
});

describe("what ships", () => {
  const web = path.resolve(import.meta.dirname, "../..");
  const appFiles = ["lib", "components", "app"].flatMap((dir) =>
    readdirSync(path.join(web, dir), { recursive: true, encoding: "utf8" })
      .filter((f) => /\.(ts|tsx)$/.test(f))
      .map((f) => path.join(dir, f)),
  );

  test("app code exports no test-only hook, and only their owners reach the page-wide state modules", () => {
    assert.ok(appFiles.length > 100, "the app's sources were found");
    const hooks: string[] = [];
    const stateUsers: string[] = [];
    const lockStateUsers: string[] = [];
    for (const file of appFiles) {
      const text = readFileSync(path.join(web, file), "utf8");
      for (const m of text.matchAll(/export\s+(?:async\s+)?(?:function|const|let|class)\s+(\w*(?:ForTests?|ForTesting)\b)/g)) {
        hooks.push(`${file}: ${m[1]}`);
      }
      if (/from\s+["'][^"']*connection-state["']/.test(text)) stateUsers.push(file);
      if (/from\s+["'][^"']*early-read-state["']/.test(text)) lockStateUsers.push(file);
    }
    assert.deepEqual(hooks, []);
    assert.deepEqual(stateUsers, [path.join("lib", "data", "connection.ts")]);
    assert.deepEqual(lockStateUsers, [path.join("lib", "app-lock", "early-read.ts")]);
  });
});
