// Guarded writes through the native write transaction: their refusals, their
// one transaction per call, and the read-back after the commit.
import assert from "node:assert/strict";
import { afterEach, before, beforeEach, describe, test } from "node:test";

import { LocalDb } from "../../lib/data/service";
import type { Row } from "../../lib/data/types";
import { setTransport } from "../../lib/shell/transport";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";
import { completeCareTask, createCareTask } from "../../lib/members/care-data";
import { getFinancialReport, saveFinancialReport } from "../../lib/finance/data";
import { prepareMessageBatch, updateMessageRequestResult } from "../../lib/outreach/messages-data";
import { appendDonationReceiptEvent } from "../../lib/finance/receipts-data";
import { createWebsiteSection, getWebsite, saveWebsiteDraft, updateWebsite } from "../../lib/website/data";

const h = useDataHost();
afterEach(() => h.host.install());

async function clear(...tables: string[]) {
  for (const t of tables) await bridgeExecute(h.host, `DELETE FROM ${t}`);
}

type Override = (cmd: string, args: Record<string, unknown>) => Promise<unknown> | undefined;

/** Routes the service through the host, recording the commands and letting a test answer some itself. */
function spyTransport(override: Override = () => undefined): Array<{ cmd: string; args: Record<string, unknown> }> {
  const calls: Array<{ cmd: string; args: Record<string, unknown> }> = [];
  setTransport((cmd, args) => {
    calls.push({ cmd, args });
    return override(cmd, args) ?? h.host.transport(cmd, args);
  });
  return calls;
}

function transactions(calls: Array<{ cmd: string }>): number {
  return calls.filter((c) => c.cmd === "execute_sqlite_write_transaction").length;
}

/** Answers the read-back select whose text contains `marker` with the given outcome. */
function failingReadBack(marker: string, outcome: "fail" | "empty"): Override {
  return (cmd, args) => {
    if (cmd !== "plugin:sql|select" || !String(args.query).includes(marker)) return undefined;
    return outcome === "fail" ? Promise.reject("disk I/O error") : Promise.resolve([]);
  };
}

async function addPerson(name: string, tenant = "local"): Promise<string> {
  const res = await new LocalDb(tenant).insertRow("people", { tenant_id: tenant, name });
  return String(res.data!.id);
}

describe("care tasks", () => {
  let personId: string;
  beforeEach(async () => {
    await clear("pastoral_care_tasks", "people");
    personId = await addPerson("돌봄");
  });

  test("createCareTask copies the member's name, trims the assignee and stores the normalised due date", async () => {
    const calls = spyTransport();
    const res = await createCareTask(h.db, { personId, assignee: "  전도사  ", dueDate: "2024-03-05T10:00:00Z" });
    assert.equal(transactions(calls), 1);
    assert.equal(res.error, null);
    assert.deepEqual([res.data?.person_name, res.data?.assignee, res.data?.due_date, res.data?.result_note, res.data?.completed_at], [
      "돌봄",
      "전도사",
      "2024-03-05",
      "",
      null,
    ]);
  });

  const REFUSED: Array<[string, { assignee: string; dueDate: string }]> = [
    ["an assignee of spaces", { assignee: "   ", dueDate: "2024-03-05" }],
    ["a due date that does not exist", { assignee: "목사", dueDate: "2024-02-30" }],
    ["a date that is not a date", { assignee: "목사", dueDate: "다음 주" }],
  ];
  for (const [label, input] of REFUSED) {
    test(`createCareTask with ${label} is refused before any transaction`, async () => {
      const calls = spyTransport();
      assert.deepEqual(await createCareTask(h.db, { personId, ...input }), { data: null, error: "담당자와 예정일을 확인해 주세요" });
      assert.equal(transactions(calls), 0);
    });
  }

  test("createCareTask for a member of another tenant or a deleted member stores nothing", async () => {
    const foreign = await addPerson("남", "other");
    for (const id of [foreign, "deleted-person"]) {
      assert.deepEqual(await createCareTask(h.db, { personId: id, assignee: "목사", dueDate: "2024-03-05" }), {
        data: null,
        error: "대상 교인을 확인해 주세요",
      });
    }
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM pastoral_care_tasks"), [{ n: 0 }]);
  });

  test("a failed read-back after createCareTask says the task was saved and must not be added again", async () => {
    spyTransport(failingReadBack("FROM pastoral_care_tasks WHERE id", "fail"));
    const res = await createCareTask(h.db, { personId, assignee: "목사", dueDate: "2024-03-05" });
    assert.deepEqual(res, {
      data: null,
      error: "저장은 완료됐지만 재조회에 실패했습니다. 다시 추가하지 말고 목록을 새로 확인해 주세요.",
    });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM pastoral_care_tasks"), [{ n: 1 }]);
  });

  test("completeCareTask completes once: the second call is refused and keeps the first note", async () => {
    const task = await createCareTask(h.db, { personId, assignee: "목사", dueDate: "2024-03-05" });
    const id = String(task.data?.id);
    assert.deepEqual(await completeCareTask(h.db, id, "  심방 완료  "), { data: null, error: null });
    assert.deepEqual(await completeCareTask(h.db, id, "두 번째"), { data: null, error: "이미 완료됐거나 대상 기록이 없습니다" });
    assert.deepEqual(await completeCareTask(new LocalDb("other"), id, "남의 것"), { data: null, error: "이미 완료됐거나 대상 기록이 없습니다" });
    const stored = await bridgeSelect<Row>(h.host, "SELECT result_note, completed_at FROM pastoral_care_tasks WHERE id = ?", [id]);
    assert.equal(stored[0].result_note, "심방 완료");
    assert.match(String(stored[0].completed_at), /T.*Z$/);
  });

  test("a note of 501 characters is refused even when trimming would shorten it", async () => {
    const calls = spyTransport();
    const note = ` ${"가".repeat(499)} `;
    assert.deepEqual(await completeCareTask(h.db, "any", note), { data: null, error: "결과 메모는 500자까지 입력해 주세요" });
    assert.equal(transactions(calls), 0);
  });
});

describe("saveFinancialReport", () => {
  const input = { title: "2024 결산", documentDate: "2024-12-31", html: "가", performedBy: "재정부", auditDetails: "연간" };

  test("stores the document and its audit row together, with the UTF-8 size, and answers it read back", async () => {
    const calls = spyTransport();
    const res = await saveFinancialReport(h.db, input);
    assert.equal(transactions(calls), 1);
    assert.equal(res.error, null);
    const w = res.data!;
    assert.deepEqual([w.committed, w.readbackVerified, w.readbackError], [true, true, null]);
    assert.deepEqual([w.value.html, w.value.audit_action, w.value.audit_performed_by, w.value.audit_details], ["가", "created", "재정부", "연간"]);
    const doc = await bridgeSelect<Row>(h.host, "SELECT category, local_path, file_type, file_size, document_type, uploader_name FROM local_documents WHERE id = ?", [w.value.id]);
    assert.deepEqual(doc, [{ category: "재정 서류", local_path: "", file_type: "html", file_size: 3, document_type: "재정보고서", uploader_name: "재정부" }]);
  });

  const READBACKS: Array<["fail" | "empty", string]> = [
    ["fail", "disk I/O error"],
    ["empty", "저장 후 기록을 다시 찾지 못했습니다"],
  ];
  for (const [outcome, readbackError] of READBACKS) {
    test(`a read-back that ${outcome === "fail" ? "fails" : "finds nothing"} keeps the committed write: error null, the local record, readbackVerified false`, async () => {
      spyTransport(failingReadBack("FROM local_documents d INNER JOIN", outcome));
      const res = await saveFinancialReport(h.db, input);
      assert.equal(res.error, null);
      const w = res.data!;
      assert.deepEqual([w.committed, w.readbackVerified, w.readbackError], [true, false, readbackError]);
      assert.equal(w.value.title, "2024 결산");
      assert.equal(w.value.audit_created_at, w.value.created_at);
      h.host.install();
      assert.equal((await getFinancialReport(h.db, w.value.id)).data?.audit_log_id, w.value.audit_log_id);
    });
  }
});

describe("message batches", () => {
  beforeEach(() => clear("message_batches"));
  const recipient = (id: string | undefined, name: string) => ({ id, personId: `p-${name}`, personName: name, phone: "010", finalMessage: `${name}님 안녕` });

  async function prepare(ids: Array<string | undefined> = ["r1", "r2"]) {
    const res = await prepareMessageBatch(h.db, { id: "b1", messageType: "SMS", originalMessage: "안녕", recipients: ids.map((id, i) => recipient(id, `이름${i}`)) });
    assert.equal(res.error, null);
    return res.data!;
  }

  test("prepareMessageBatch stores the batch and its recipients PREPARING and answers them read back", async () => {
    const calls = spyTransport();
    const w = await prepare(["r1", undefined]);
    assert.equal(transactions(calls), 1);
    assert.equal(w.readbackVerified, true);
    assert.deepEqual([w.value.status, w.value.recipient_count, w.value.error_summary], ["PREPARING", 2, null]);
    assert.equal(w.value.recipients[0].id, "r1");
    assert.match(String(w.value.recipients[1].id), /^[0-9a-f-]{36}$/);
    assert.deepEqual(w.value.recipients.map((r) => r.status), ["PREPARING", "PREPARING"]);
  });

  test("prepareMessageBatch refuses repeated recipient ids and an empty list before writing", async () => {
    const calls = spyTransport();
    const input = { messageType: "SMS", originalMessage: "x" };
    assert.deepEqual(await prepareMessageBatch(h.db, { ...input, recipients: [recipient("r", "가"), recipient("r", "나")] }), {
      data: null,
      error: "문자 수신자 식별자가 중복되었습니다",
    });
    assert.deepEqual(await prepareMessageBatch(h.db, { ...input, recipients: [] }), { data: null, error: "문자 수신자가 없습니다" });
    assert.equal(transactions(calls), 0);
  });

  test("a message type other than SMS and LMS fails statement 0 and stores neither batch nor recipients", async () => {
    const res = await prepareMessageBatch(h.db, { messageType: "MMS", originalMessage: "x", recipients: [recipient("r", "가")] });
    assert.deepEqual(res, { data: null, error: "SQLite write statement 0 failed" });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT (SELECT COUNT(*) FROM message_batches) + (SELECT COUNT(*) FROM message_recipients) AS n"), [{ n: 0 }]);
  });

  test("a batch id already stored fails the whole transaction", async () => {
    await prepare();
    const again = await prepareMessageBatch(h.db, { id: "b1", messageType: "SMS", originalMessage: "다시", recipients: [recipient("r9", "가")] });
    assert.deepEqual(again, { data: null, error: "SQLite write statement 0 failed" });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT COUNT(*) AS n FROM message_recipients WHERE id = 'r9'"), [{ n: 0 }]);
  });

  const result = (extra: Record<string, unknown> = {}) => ({
    batchId: "b1",
    status: "REQUESTED",
    recipients: [
      { recipientId: "r1", status: "REQUESTED", solapiMessageId: "m1" },
      { recipientId: "r2", status: "REQUEST_FAILED", errorSummary: "번호 오류" },
    ],
    ...extra,
  });

  const CHECKS: Array<[string, Record<string, unknown>, string]> = [
    ["the batch status PREPARING", { status: "PREPARING" }, "잘못된 문자 요청 상태입니다"],
    ["an unknown batch status", { status: "DONE" }, "잘못된 문자 요청 상태입니다"],
    ["no results", { recipients: [] }, "문자 처리 결과가 없습니다"],
    ["a repeated recipient", { recipients: [{ recipientId: "r1", status: "REQUESTED" }, { recipientId: "r1", status: "REQUESTED" }] }, "문자 처리 결과 식별자가 중복되었습니다"],
    ["a recipient left PREPARING", { recipients: [{ recipientId: "r1", status: "REQUESTED" }, { recipientId: "r2", status: "PREPARING" }] }, "잘못된 수신자 요청 상태입니다"],
    ["an unknown batch", { batchId: "none" }, "문자 요청 기록을 찾지 못했습니다"],
    ["fewer results than recipients", { recipients: [{ recipientId: "r1", status: "REQUESTED" }] }, "저장된 수신자 수와 처리 결과 수가 다릅니다"],
  ];
  for (const [label, change, message] of CHECKS) {
    test(`updateMessageRequestResult refuses ${label} before any transaction`, async () => {
      await prepare();
      const calls = spyTransport();
      assert.deepEqual(await updateMessageRequestResult(h.db, result(change) as never), { data: null, error: message });
      assert.equal(transactions(calls), 0);
    });
  }

  test("updateMessageRequestResult moves the batch and every recipient once; a second call is refused", async () => {
    await prepare();
    const calls = spyTransport();
    const res = await updateMessageRequestResult(h.db, { ...result(), errorSummary: "1건 실패" });
    assert.equal(transactions(calls), 1);
    assert.equal(res.error, null);
    const w = res.data!;
    assert.equal(w.readbackVerified, true);
    assert.deepEqual([w.value.status, w.value.error_summary], ["REQUESTED", "1건 실패"]);
    assert.deepEqual(w.value.recipients.map((r) => [r.id, r.status, r.solapi_message_id, r.error_summary]), [
      ["r1", "REQUESTED", "m1", null],
      ["r2", "REQUEST_FAILED", null, "번호 오류"],
    ]);
    assert.deepEqual(await updateMessageRequestResult(h.db, result()), { data: null, error: "이미 처리된 문자 요청입니다" });
  });

  test("a result naming one stored and one unknown recipient fails at guard 5 and changes nothing", async () => {
    await prepare();
    const res = await updateMessageRequestResult(h.db, 
      result({ recipients: [{ recipientId: "r1", status: "REQUESTED" }, { recipientId: "elsewhere", status: "REQUESTED" }] }) as never,
    );
    assert.deepEqual(res, { data: null, error: "SQLite write statement 5 failed" });
    const rows = await bridgeSelect(h.host, "SELECT status FROM message_batches UNION ALL SELECT status FROM message_recipients");
    assert.deepEqual(rows, [{ status: "PREPARING" }, { status: "PREPARING" }, { status: "PREPARING" }]);
  });

  test("a recipient moved meanwhile fails the guard after its update (position 3) and changes nothing", async () => {
    await prepare();
    await bridgeExecute(h.host, "UPDATE message_recipients SET status = 'REQUESTED' WHERE id = 'r1'");
    const res = await updateMessageRequestResult(h.db, result());
    assert.deepEqual(res, { data: null, error: "SQLite write statement 3 failed" });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT status FROM message_batches"), [{ status: "PREPARING" }]);
  });
});

describe("donation-receipt ledger", () => {
  before(() => clear("donation_receipt_events"));
  const event = (eventType: string, previousEventId?: string, extra: Record<string, unknown> = {}) => ({
    personId: "p1",
    personName: "헌금자",
    donationYear: 2024,
    donationTotal: 120000,
    eventType,
    previousEventId,
    ...extra,
  });
  const REFUSED = "최신 영수증 상태가 달라 사건을 기록하지 않았습니다";
  const ids: Record<string, string> = {};

  // Each step runs on the ledger the steps before it left.
  const STEPS: Array<[string, () => Record<string, unknown>, string | null, string?]> = [
    ["CANCELLED on an empty ledger", () => event("CANCELLED", "none"), REFUSED],
    ["PRINT_OPENED on an empty ledger", () => event("PRINT_OPENED"), null],
    ["ISSUED on an empty ledger", () => event("ISSUED"), null, "issued"],
    ["a second ISSUED", () => event("ISSUED"), REFUSED],
    ["REISSUED citing the ISSUED", () => event("REISSUED", ids.issued), REFUSED],
    ["CANCELLED citing the ISSUED", () => event("CANCELLED", ids.issued), null, "cancelled"],
    ["a second CANCELLED citing the same ISSUED", () => event("CANCELLED", ids.issued), REFUSED],
    ["PRINT_OPENED after the cancellation", () => event("PRINT_OPENED"), null],
    ["REISSUED citing the CANCELLED", () => event("REISSUED", ids.cancelled), null, "reissued"],
    ["REISSUED citing the REISSUED", () => event("REISSUED", ids.reissued), REFUSED],
    ["CANCELLED citing the REISSUED", () => event("CANCELLED", ids.reissued), null],
    ["ISSUED for another year", () => event("ISSUED", undefined, { donationYear: 2023 }), null],
    ["ISSUED by another tenant", () => ({ ...event("ISSUED"), tenant: "other" }), null],
  ];
  for (const [label, make, error, name] of STEPS) {
    test(`appendDonationReceiptEvent: ${label} is ${error ? "refused" : "recorded"}`, async () => {
      const input = make();
      const db = input.tenant === "other" ? new LocalDb("other") : h.db;
      const calls = spyTransport();
      const res = await appendDonationReceiptEvent(db, input as never);
      assert.equal(transactions(calls), 1);
      if (error) {
        assert.deepEqual(res, { data: null, error });
        return;
      }
      assert.equal(res.error, null);
      const w = res.data!;
      assert.equal(w.readbackVerified, true);
      assert.equal(w.value.event_type, input.eventType);
      assert.equal(w.value.previous_event_id, input.eventType === "CANCELLED" || input.eventType === "REISSUED" ? input.previousEventId : null);
      if (name) ids[name] = String(w.value.id);
    });
  }

  const INVALID: Array<[string, Record<string, unknown>, string]> = [
    ["an unknown type", event("VOIDED"), "잘못된 영수증 사건 유형입니다"],
    ["a total of -1", event("ISSUED", undefined, { donationTotal: -1 }), "영수증 연도 또는 헌금 합계가 올바르지 않습니다"],
    ["a total that is not finite", event("ISSUED", undefined, { donationTotal: Infinity }), "영수증 연도 또는 헌금 합계가 올바르지 않습니다"],
    ["the year 2024.5", event("ISSUED", undefined, { donationYear: 2024.5 }), "영수증 연도 또는 헌금 합계가 올바르지 않습니다"],
    ["PRINT_OPENED citing an event", event("PRINT_OPENED", "x"), "출력 기록은 이전 공식 사건을 참조하지 않습니다"],
    ["ISSUED citing an event", event("ISSUED", "x"), "최초 발급은 이전 공식 사건을 참조하지 않습니다"],
    ["CANCELLED without the latest event", event("CANCELLED"), "취소와 재발급에는 최신 공식 사건 식별자가 필요합니다"],
    ["REISSUED without the latest event", event("REISSUED", ""), "취소와 재발급에는 최신 공식 사건 식별자가 필요합니다"],
  ];
  for (const [label, input, message] of INVALID) {
    test(`appendDonationReceiptEvent refuses ${label} before writing`, async () => {
      const calls = spyTransport();
      assert.deepEqual(await appendDonationReceiptEvent(h.db, input as never), { data: null, error: message });
      assert.equal(transactions(calls), 0);
    });
  }
});

describe("saveWebsiteDraft", () => {
  beforeEach(async () => {
    await clear("websites");
    await updateWebsite(h.db, "w1", { site_title: "우리", updated_at: "2000-01-01" });
    await updateWebsite(new LocalDb("other"), "w2", { site_title: "남" });
    await createWebsiteSection(h.db, { id: "old", website_id: "w1", type: "hero" });
    await createWebsiteSection(h.db, { id: "theirs", website_id: "w2", type: "hero" });
  });

  test("replaces the sections in list order, stamps the website and answers them read back as objects", async () => {
    const calls = spyTransport();
    const res = await saveWebsiteDraft(h.db, {
      websiteId: "w1",
      sections: [
        { id: "s1", type: "hero", content: { title: "환영" }, settings: { dark: true } },
        { type: "footer", content: {}, settings: {} },
      ],
      completeSetup: true,
    });
    assert.equal(transactions(calls), 1);
    assert.equal(res.error, null);
    const w = res.data!;
    assert.equal(w.readbackVerified, true);
    assert.match(w.value.updatedAt, /^20\d\d-.*Z$/);
    assert.deepEqual(w.value.sections.map((s) => [s.id === "s1" ? "s1" : "new", s.type, s.sort_order, s.content, s.settings]), [
      ["s1", "hero", 0, { title: "환영" }, { dark: true }],
      ["new", "footer", 1, {}, {}],
    ]);
    assert.equal((await getWebsite(h.db)).data?.is_setup_completed, 1);
    await saveWebsiteDraft(h.db, { websiteId: "w1", sections: [], completeSetup: false });
    assert.equal((await getWebsite(h.db)).data?.is_setup_completed, 1, "completing the setup is never undone");
    assert.deepEqual(await bridgeSelect(h.host, "SELECT id FROM website_sections ORDER BY id"), [{ id: "theirs" }]);
  });

  test("another tenant's website is refused and its sections stay untouched", async () => {
    const res = await saveWebsiteDraft(h.db, { websiteId: "w2", sections: [{ type: "x", content: {}, settings: {} }], completeSetup: true });
    assert.deepEqual(res, { data: null, error: "이 교회의 홈페이지를 찾지 못해 저장하지 않았습니다" });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT id FROM website_sections ORDER BY id"), [{ id: "old" }, { id: "theirs" }]);
  });

  test("repeated section ids are refused before writing", async () => {
    const calls = spyTransport();
    const sections = [{ id: "s", type: "a", content: {}, settings: {} }, { id: "s", type: "b", content: {}, settings: {} }];
    assert.deepEqual(await saveWebsiteDraft(h.db, { websiteId: "w1", sections, completeSetup: false }), {
      data: null,
      error: "홈페이지 섹션 식별자가 중복되었습니다",
    });
    assert.equal(transactions(calls), 0);
  });

  test("stored section text that is not a JSON object is read back as {}", async () => {
    spyTransport((cmd, args) =>
      cmd === "plugin:sql|select" && String(args.query).startsWith("SELECT s.*")
        ? Promise.resolve([{ id: "s", type: "t", sort_order: 0, content: "[1]", settings: "not json" }])
        : undefined,
    );
    const res = await saveWebsiteDraft(h.db, { websiteId: "w1", sections: [{ id: "s", type: "t", content: { a: 1 }, settings: {} }], completeSetup: false });
    assert.deepEqual(res.data?.value.sections.map((s) => [s.content, s.settings]), [[{}, {}]]);
  });
});
