// Checklist statuses: the sanitiser, the one-time legacy move, marks per
// year, and overlapping marks through the one queue.
import assert from "node:assert/strict";
import { afterEach, describe, test } from "node:test";

import {
  COMPLIANCE_STATUSES_KEY,
  LEGACY_COMPLIANCE_STATUSES_KEY,
  sanitizeComplianceStatuses,
} from "../../lib/compliance/statuses";
import {
  loadAllComplianceStatuses,
  loadComplianceStatuses,
  saveGeneratedDocument,
  setComplianceStatus,
  type LegacyStatusStore,
} from "../../lib/compliance/data";
import { getAppSetting, setAppSetting } from "../../lib/data/settings";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";

describe("sanitizeComplianceStatuses", () => {
  const cases: [string | null, unknown][] = [
    [null, {}],
    ["", {}],
    ["not json", {}],
    ["[1,2]", {}],
    ['"2026"', {}],
    ["null", {}],
    ["{}", {}],
    [
      '{"2025": {"stats_annual": "complete"}, "abc": {}, "2026": "x"}',
      { "2025": { stats_annual: "complete" } },
    ],
    [
      '{"2026": {"a": "partial", "b": "expired", "c": "missing", "d": "done", "e": 1, "f": null}, "20261": {}, "026": {}}',
      { "2026": { a: "partial", b: "expired", c: "missing" } },
    ],
    ['{"2024": []}', {}],
  ];
  for (const [text, expected] of cases) {
    test(`${JSON.stringify(text)}`, () => assert.deepEqual(sanitizeComplianceStatuses(text), expected));
  }
});

class MemoryStore implements LegacyStatusStore {
  constructor(public items: Record<string, string> = {}) {}
  getItem(key: string) {
    return Object.prototype.hasOwnProperty.call(this.items, key) ? this.items[key] : null;
  }
  removeItem(key: string) {
    delete this.items[key];
  }
}

const h = useDataHost();
const NOW = new Date(2026, 5, 1);
const THIS_YEAR = "2026";

async function storedText(): Promise<string | null> {
  return (await getAppSetting(h.db, COMPLIANCE_STATUSES_KEY)).data;
}

afterEach(async () => {
  await bridgeExecute(h.host, "DROP TRIGGER IF EXISTS block_compliance");
  await setAppSetting(h.db, COMPLIANCE_STATUSES_KEY, null);
  await bridgeExecute(h.host, "DELETE FROM _meta WHERE key LIKE '%compliance:v1:statuses'");
});

describe("status store", () => {
  test("is stored under the tenant prefix", async () => {
    await setComplianceStatus(h.db, 2026, "stats_annual", "complete", { legacy: null, now: NOW });
    const rows = await bridgeSelect<{ key: string }>(h.host, "SELECT key FROM _meta WHERE key LIKE '%compliance%'");
    assert.deepEqual(rows.map((r) => r.key), ["tenant:local:compliance:v1:statuses"]);
  });

  test("first start: the setting becomes this year, empty", async () => {
    const res = await loadComplianceStatuses(h.db, 2026, { legacy: new MemoryStore(), now: NOW });
    assert.deepEqual(res, { data: {}, error: null });
    assert.deepEqual(JSON.parse((await storedText()) as string), { [THIS_YEAR]: {} });
  });

  test("the legacy key moves once into this year, cleaned, and is removed", async () => {
    const legacy = new MemoryStore({
      [LEGACY_COMPLIANCE_STATUSES_KEY]: JSON.stringify({ register_baptized: "complete", x: "done" }),
    });
    const first = await loadAllComplianceStatuses(h.db, { legacy, now: NOW });
    assert.deepEqual(first, { data: { [THIS_YEAR]: { register_baptized: "complete" } }, error: null });
    assert.equal(legacy.getItem(LEGACY_COMPLIANCE_STATUSES_KEY), null);
    const text = await storedText();
    legacy.items[LEGACY_COMPLIANCE_STATUSES_KEY] = JSON.stringify({ stats_annual: "complete" });
    assert.deepEqual((await loadAllComplianceStatuses(h.db, { legacy, now: NOW })).data, first.data);
    assert.equal(await storedText(), text);
    // an existing setting stops the move: the legacy key is left untouched
    assert.notEqual(legacy.getItem(LEGACY_COMPLIANCE_STATUSES_KEY), null);
  });

  test("an existing setting, even '{}' or unreadable, is never replaced by the legacy key", async () => {
    for (const stored of ["{}", "garbage"]) {
      await setAppSetting(h.db, COMPLIANCE_STATUSES_KEY, stored);
      const legacy = new MemoryStore({ [LEGACY_COMPLIANCE_STATUSES_KEY]: '{"stats_annual":"complete"}' });
      assert.deepEqual(await loadAllComplianceStatuses(h.db, { legacy, now: NOW }), { data: {}, error: null });
      assert.equal(await storedText(), stored);
      assert.notEqual(legacy.getItem(LEGACY_COMPLIANCE_STATUSES_KEY), null);
    }
  });

  test("a failed move write is reported and keeps the legacy key", async () => {
    await bridgeExecute(
      h.host,
      "CREATE TRIGGER block_compliance BEFORE INSERT ON _meta WHEN NEW.key LIKE '%compliance%' BEGIN SELECT RAISE(ABORT, 'blocked'); END",
    );
    const legacy = new MemoryStore({ [LEGACY_COMPLIANCE_STATUSES_KEY]: '{"stats_annual":"complete"}' });
    const res = await loadComplianceStatuses(h.db, 2026, { legacy, now: NOW });
    assert.deepEqual(res.data, {});
    assert.match(String(res.error), /blocked/);
    assert.notEqual(legacy.getItem(LEGACY_COMPLIANCE_STATUSES_KEY), null);
    const mark = await setComplianceStatus(h.db, 2026, "stats_annual", "complete", { legacy, now: NOW });
    assert.match(String(mark.error), /blocked/);
  });

  test("marks go to their year only; '되돌리기' stores missing explicitly; dropped entries go at the next write", async () => {
    await setAppSetting(h.db, COMPLIANCE_STATUSES_KEY, '{"2025": {"a": "complete", "b": "bogus"}, "xx": {}}');
    const next = await setComplianceStatus(h.db, "2027", "stats_annual", "complete", { legacy: null });
    assert.deepEqual(next, { data: { stats_annual: "complete" }, error: null });
    assert.deepEqual((await loadComplianceStatuses(h.db, 2026, { legacy: null })).data, {});
    const back = await setComplianceStatus(h.db, 2027, "stats_annual", "missing", { legacy: null });
    assert.deepEqual(back.data, { stats_annual: "missing" });
    assert.deepEqual(JSON.parse((await storedText()) as string), {
      "2025": { a: "complete" },
      "2027": { stats_annual: "missing" },
    });
  });

  test("bad year or status is refused without a write", async () => {
    for (const [year, status] of [["26", "complete"], [2026.5, "complete"], [2026, "done"]] as const) {
      const res = await setComplianceStatus(h.db, year, "a", status as "complete", { legacy: null });
      assert.ok(res.error, `${year} ${status}`);
    }
    assert.equal(await storedText(), null);
  });

  test("overlapping marks (two pages at once) all survive", async () => {
    const keys = Array.from({ length: 12 }, (_, i) => `item_${i}`);
    const results = await Promise.all(
      keys.map((key, i) =>
        i % 3 === 0
          ? loadComplianceStatuses(h.db, 2026, { legacy: null, now: NOW })
          : setComplianceStatus(h.db, 2026, key, "complete", { legacy: null, now: NOW }),
      ),
    );
    assert.ok(results.every((r) => r.error === null));
    const stored = (await loadComplianceStatuses(h.db, 2026, { legacy: null })).data;
    assert.deepEqual(Object.keys(stored).sort(), keys.filter((_, i) => i % 3 !== 0).sort());
  });
});

describe("saveGeneratedDocument", () => {
  const doc = {
    title: "2026년 세례교인(입교인) 명부 — 새빛교회",
    category: "교적 명부",
    local_path: "auto-generated/register_baptized/새빛-2026-R-BAPTIZED-1234",
    document_type: "세례교인(입교인) 명부",
    document_date: "2026-03-15",
    content: "<style>x</style><div>본문</div>",
  };

  test("stores the document and its audit row together", async () => {
    const res = await saveGeneratedDocument(h.db, doc, '{"item_key":"register_baptized"}');
    assert.equal(res.error, null);
    assert.equal(res.data?.file_type, "text/html");
    assert.equal(res.data?.retention_period, "영구");
    assert.equal(res.data?.uploader_name, "시스템 자동생성");
    assert.equal(res.data?.content, doc.content);
    const audit = await bridgeSelect<{ action: string; performed_by: string; details: string }>(
      h.host,
      "SELECT action, performed_by, details FROM document_audit_logs WHERE document_id = ?",
      [res.data?.id],
    );
    assert.deepEqual(audit, [{ action: "AUTO_GENERATE", performed_by: "시스템 (컴플라이언스 센터)", details: '{"item_key":"register_baptized"}' }]);
  });

  test("a failed audit write leaves no document behind", async () => {
    await bridgeExecute(h.host, "CREATE TRIGGER block_audit BEFORE INSERT ON document_audit_logs BEGIN SELECT RAISE(ABORT, 'audit blocked'); END");
    try {
      const res = await saveGeneratedDocument(h.db, { ...doc, local_path: "auto-generated/x/unique-path" }, "{}");
      assert.ok(res.error);
      const rows = await bridgeSelect(h.host, "SELECT id FROM local_documents WHERE local_path = ?", ["auto-generated/x/unique-path"]);
      assert.equal(rows.length, 0);
    } finally {
      await bridgeExecute(h.host, "DROP TRIGGER IF EXISTS block_audit");
    }
  });
});
