// The offering import from a workbook to the database: a workbook built
// here is read as the worker reads it, recognised, matched against the
// stored members and saved through the atomic import on the stdio host.
// All or nothing: a line that matches a stored gift leaves nothing written,
// and the failure names that line.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";

import * as XLSX from "@e965/xlsx";

import { importLocalData } from "../../lib/member-import/data";
import { getMembers } from "../../lib/members/data";
import {
  type ImportExpenseRow,
  type ImportRow,
  anonymizeUnmatched,
  buildImportRecords,
  importDoneMessage,
  importFailureText,
  matchImportRows,
  readyToImport,
  recognizeOfferingWorkbook,
} from "../../lib/finance/offering-import";
import { buildOfferingTemplate } from "../../lib/finance/offering-template";
import { readWorkbookRows } from "../../lib/spreadsheet/read-core";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";

const h = useDataHost();

beforeEach(async () => {
  for (const t of ["people", "giving_transactions", "expenses"]) await bridgeExecute(h.host, `DELETE FROM ${t}`);
  await bridgeExecute(h.host, "DELETE FROM _meta WHERE key LIKE 'import:%'");
});

function workbook(sheets: Array<[string, Array<Array<string | number>>]>): ArrayBuffer {
  const book = XLSX.utils.book_new();
  for (const [name, rows] of sheets) XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), name);
  return XLSX.write(book, { type: "array", bookType: "xlsx" }) as ArrayBuffer;
}

/** The dialog's path up to the review: read, recognise, match against the stored members. */
async function review(bytes: ArrayBuffer): Promise<{ donations: ImportRow[]; expenses: ImportExpenseRow[] }> {
  const read = readWorkbookRows(XLSX, bytes);
  assert.ok(read.data, read.error ?? "");
  const found = recognizeOfferingWorkbook(read.data);
  assert.equal(found.kind, "lines");
  if (found.kind !== "lines") throw new Error("not lines");
  const members = await getMembers(h.db);
  assert.equal(members.error, null);
  return { donations: matchImportRows(found.donations, members.data ?? []), expenses: found.expenses };
}

async function save(donations: ImportRow[], expenses: ImportExpenseRow[], fallback = "") {
  const records = buildImportRecords(donations, expenses, fallback);
  assert.ok(records.data, records.error ?? "");
  return importLocalData(h.db, { kind: "finance", ...records.data });
}

async function stored(): Promise<Array<{ person_id: string | null; purpose: string; amount: number; transaction_date: string; status: string }>> {
  return bridgeSelect(h.host, "SELECT person_id, purpose, amount, transaction_date, status FROM giving_transactions ORDER BY transaction_date, amount");
}

async function member(id: string, name: string, phone: string | null): Promise<void> {
  await bridgeExecute(h.host, "INSERT INTO people (id, tenant_id, name, phone) VALUES (?, 'local', ?, ?)", [id, name, phone]);
}

describe("the standard template through the import", () => {
  test("matched, made anonymous where unregistered, saved once; the same file again writes nothing", async () => {
    await member("p1", "김은혜", "010-1234-5678");
    await member("p2", "이믿음", "010-2345-6789");
    const { donations } = await review(buildOfferingTemplate(XLSX));
    // The hint row is a format error and keeps saving blocked even once made anonymous.
    assert.equal(donations[0].status, "error");
    const examples = donations.slice(1);
    assert.deepEqual(
      examples.filter((d) => d.status === "valid").map((d) => [d.originalRow, d.matchedPersonId]),
      [
        [3, "p1"],
        [4, "p2"],
        [8, "p1"],
      ],
    );
    // 이믿음 with only "2345" as phone: four digits never confirm.
    assert.equal(examples.find((d) => d.originalRow === 9)?.status, "ambiguous");
    assert.equal(readyToImport(examples, []), false);

    const resolved = anonymizeUnmatched(examples.map((d) => (d.status === "ambiguous" ? { ...d, status: "valid" as const, matchedPersonId: "p2" } : d)));
    assert.equal(readyToImport(resolved, []), true);
    const first = await save(resolved, []);
    assert.deepEqual(first, { data: { created: 11, updated: 0, alreadyImported: false }, error: null });
    const rows = await stored();
    assert.equal(rows.length, 11);
    assert.equal(rows.reduce((s, r) => s + r.amount, 0), 2_610_000);
    assert.deepEqual(
      rows.filter((r) => r.person_id !== null).map((r) => [r.person_id, r.transaction_date, r.purpose, r.amount]),
      [
        ["p2", "2026-05-04", "주일헌금", 50000],
        ["p1", "2026-05-04", "십일조", 500000],
        ["p1", "2026-05-11", "주일헌금", 30000],
        ["p2", "2026-05-11", "선교헌금", 200000],
      ],
    );
    assert.ok(rows.every((r) => r.status === "completed"));

    const again = await save(resolved, []);
    assert.equal(again.data?.alreadyImported, true);
    assert.equal(importDoneMessage(again.data!, 11, 0), "동일한 가져오기가 이미 완료되어 중복 저장하지 않았습니다.");
    assert.equal((await stored()).length, 11);
  });
});

describe("all or nothing", () => {
  const income: Array<Array<string | number>> = [
    ["2026년 5월 3일 수입결의서"],
    ["십일조", "", "감사헌금", ""],
    ["김하나", "100,000", "이둘", "30,000"],
    ["박셋", "50,000", "", ""],
  ];
  const expense: Array<Array<string | number>> = [["2026년 5월 3일"], ["부서", "항목", "", "내용", "금액"], ["관리부", "수리비", "", "문 수리", "80,000"]];

  test("an income and an expense form are saved together in one transaction", async () => {
    const { donations, expenses } = await review(workbook([["수입결의서", income], ["지출결의서", expense]]));
    const res = await save(anonymizeUnmatched(donations), expenses);
    assert.deepEqual(res.data, { created: 4, updated: 0, alreadyImported: false });
    assert.equal((await stored()).length, 3);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT category, sub_category, description, amount, payment_date FROM expenses"), [
      { category: "관리부", sub_category: "수리비", description: "문 수리", amount: 80000, payment_date: "2026-05-03" },
    ]);
  });

  test("a line that matches a stored gift fails the whole import, and the failure names its row", async () => {
    await member("m1", "박셋", null);
    await bridgeExecute(
      h.host,
      "INSERT INTO giving_transactions (id, tenant_id, person_id, amount, purpose, transaction_date, status) VALUES ('g0', 'local', 'm1', 50000, '십일조', '2026-05-03', 'completed')",
    );
    const { donations, expenses } = await review(workbook([["수입결의서", income], ["지출결의서", expense]]));
    const lines = anonymizeUnmatched(donations.map((d) => (d.name === "박셋" ? { ...d, status: "valid" as const, matchedPersonId: "m1" } : d)));
    const res = await save(lines, expenses);
    assert.equal(res.data, null);
    assert.ok(res.error);
    assert.equal(
      importFailureText(res.error, lines, expenses, ""),
      "4행 박셋님의 2026-05-03 십일조 50,000원이 이미 저장된 헌금과 같습니다. 아무것도 저장하지 않았습니다.",
    );
    assert.equal((await stored()).length, 1);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM expenses"), [{ n: 0 }]);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM _meta WHERE key LIKE 'import:%'"), [{ n: 0 }]);
  });

  test("an expense that matches a stored expense fails it too, named as the expense", async () => {
    await bridgeExecute(
      h.host,
      "INSERT INTO expenses (id, tenant_id, category, description, amount, payment_date, status) VALUES ('e0', 'local', '관리부', '문 수리', 80000, '2026-05-03', 'completed')",
    );
    const { donations, expenses } = await review(workbook([["수입결의서", income], ["지출결의서", expense]]));
    const lines = anonymizeUnmatched(donations);
    const res = await save(lines, expenses);
    assert.ok(res.error);
    assert.equal(
      importFailureText(res.error, lines, expenses, ""),
      "지출 관리부 2026-05-03 80,000원(문 수리)이 이미 저장된 지출과 같습니다. 아무것도 저장하지 않았습니다.",
    );
    assert.equal((await stored()).length, 0);
  });
});
