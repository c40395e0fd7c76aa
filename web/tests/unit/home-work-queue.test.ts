import assert from "node:assert/strict";
import { describe, it } from "node:test";

import { settingStorageKey } from "../../lib/data/settings";
import {
  type WorkItem,
  type WorkQueuePort,
  type WorkSources,
  buildWorkItems,
  checkWorkItemState,
  compareWorkItems,
  createLoadGate,
  earliestSnoozeDate,
  isWorkItemHidden,
  loadWorkQueue,
  parseWorkItemState,
  preferenceRefusal,
  queueHeadingSuffix,
  saveWorkItemState,
  serializeWorkItemState,
  shouldReload,
  splitWorkItems,
  workItemSettingKey,
} from "../../lib/home/work-queue";

// Local times, so the local calendar date is the one named.
const SUNDAY = new Date(2026, 4, 3, 9, 0); // 2026-05-03
const FRIDAY = new Date(2026, 4, 1, 23, 59); // 2026-05-01
const MONDAY = new Date(2026, 4, 4, 0, 0); // 2026-05-04

const empty: WorkSources = { bulletins: [], donations: [], expenses: [], care: [] };

describe("bulletin item", () => {
  const cases: Array<[string, Date, string, string, string]> = [
    ["on a Sunday", SUNDAY, "2026-05-03", "urgent", "today"],
    ["on a Friday", FRIDAY, "2026-05-03", "high", "week"],
    ["on a Monday", MONDAY, "2026-05-10", "normal", "week"],
  ];
  for (const [name, now, sunday, priority, group] of cases) {
    it(name, () => {
      const [item] = buildWorkItems(empty, now);
      assert.deepEqual([item.id, item.priority, item.group, item.dueDate, item.href], [
        `bulletin:${sunday}`,
        priority,
        group,
        sunday,
        `/dashboard/bulletin?date=${sunday}`,
      ]);
    });
  }

  it("is made for a title of spaces and not for a real title; never without bulletins", () => {
    assert.equal(buildWorkItems({ ...empty, bulletins: [{ date: "2026-05-10", sermon_title: "  " }] }, MONDAY).length, 1);
    assert.equal(buildWorkItems({ ...empty, bulletins: [{ date: "2026-05-10", sermon_title: "빛" }] }, MONDAY).length, 0);
    assert.equal(buildWorkItems({ ...empty, bulletins: null }, MONDAY).length, 0);
  });
});

describe("care items", () => {
  const base = { person_id: "p/1", person_name: "김하나" };
  const sources: WorkSources = {
    bulletins: null,
    donations: [],
    expenses: [],
    care: [
      { id: "in7", due_date: "2026-05-11", ...base },
      { id: "in8", due_date: "2026-05-12", ...base },
      { id: "yesterday", due_date: "2026-05-03", assignee: " 박목사 ", ...base },
      { id: "today", due_date: "2026-05-04", ...base },
      { id: "feb30", due_date: "2026-02-30", ...base },
      { id: "done", due_date: "2026-05-04", completed_at: "2026-05-04T01:00:00Z", ...base },
    ],
  };
  const items = buildWorkItems(sources, MONDAY);
  const byId = Object.fromEntries(items.map((i) => [i.id, i]));

  it("lists tasks due up to seven days ahead, not real dates and done tasks left out", () => {
    assert.deepEqual(Object.keys(byId).sort(), ["care:in7", "care:today", "care:yesterday"]);
  });

  it("marks overdue, today's and coming tasks", () => {
    assert.deepEqual([byId["care:yesterday"].priority, byId["care:yesterday"].group], ["urgent", "today"]);
    assert.equal(byId["care:yesterday"].reason, "예정일 2026-05-03 · 예정일이 지났습니다.");
    assert.equal(byId["care:yesterday"].assignee, "박목사");
    assert.deepEqual([byId["care:today"].priority, byId["care:today"].group], ["high", "today"]);
    assert.deepEqual([byId["care:in7"].priority, byId["care:in7"].group], ["normal", "week"]);
    assert.equal(byId["care:in7"].assignee, undefined);
    assert.equal(byId["care:in7"].href, "/dashboard/people?person=p%2F1&section=care&task=in7");
  });
});

describe("finance items", () => {
  const items = buildWorkItems(
    {
      bulletins: null,
      care: [],
      donations: [
        { id: "d1", person_name: "김하나", amount: 50000, status: " Draft ", transaction_date: "2026-05-03" },
        { id: "d2", person_name: null, amount: 1000, status: "draft", transaction_date: "2026-05-03" },
        { id: "d3", person_name: "x", amount: 1000, status: "completed", transaction_date: "2026-05-03" },
        { id: "d 4", person_name: "y", amount: "1000", status: "pending", transaction_date: "2026-05-03" },
      ],
      expenses: [
        { id: "e1", description: "", category: "관리부", amount: 20000, status: "pending", payment_date: "2026-05-02" },
        { id: "e2", description: null, category: null, amount: 1, status: "PENDING", payment_date: "2026-05-02" },
      ],
    },
    MONDAY,
  );
  const byId = Object.fromEntries(items.map((i) => [i.id, i]));

  it("lists pending donations and expenses for review", () => {
    assert.deepEqual(items.map((i) => i.id), ["donation:d 4", "donation:d1", "donation:d2", "expense:e1", "expense:e2"]);
    assert.ok(items.every((i) => i.group === "review" && i.priority === "normal"));
  });

  it("words titles, reasons and links", () => {
    assert.equal(byId["donation:d1"].title, "김하나 헌금 확인");
    assert.equal(byId["donation:d1"].reason, "2026-05-03 · 50,000원 · 대기 기록");
    assert.equal(byId["donation:d2"].title, "무기명 헌금 확인");
    assert.equal(byId["donation:d2"].reason, "2026-05-03 · 1,000원 · 작성 중 기록");
    assert.equal(byId["donation:d 4"].reason, "2026-05-03 · 금액 확인 필요 · 대기 기록");
    assert.equal(byId["donation:d 4"].href, "/dashboard/finance?queue=donations&id=d%204");
    assert.equal(byId["expense:e1"].title, "관리부 확인");
    assert.equal(byId["expense:e2"].title, "지출 확인");
    assert.equal(byId["expense:e2"].href, "/dashboard/finance?queue=expenses&id=e2");
  });
});

describe("queue order", () => {
  const item = (id: string, priority: WorkItem["priority"], dueDate?: string): WorkItem => ({
    id,
    priority,
    dueDate,
    iconKey: "care",
    title: id,
    reason: "",
    completion: "",
    href: "",
    group: "week",
  });

  it("sorts by priority, then undated first, then date, then id", () => {
    const items = [
      item("n-b", "normal", "2026-05-05"),
      item("n-undated-b", "normal"),
      item("h", "high", "2026-05-09"),
      item("n-a", "normal", "2026-05-05"),
      item("u", "urgent", "2026-05-20"),
      item("n-undated-a", "normal"),
      item("n-early", "normal", "2026-05-04"),
    ];
    assert.deepEqual(items.sort(compareWorkItems).map((i) => i.id), ["u", "h", "n-undated-a", "n-undated-b", "n-early", "n-a", "n-b"]);
  });
});

describe("display states", () => {
  it("stores them under the per-tenant work queue key", () => {
    assert.equal(workItemSettingKey("donation:d1"), "workqueue:v1:donation:d1");
    assert.equal(settingStorageKey("local", workItemSettingKey("donation:d1")), "tenant:local:workqueue:v1:donation:d1");
  });

  const parsed: Array<[string | null, unknown, string | null]> = [
    [null, null, null],
    ["null", null, null],
    ['{"kind":"dismissed"}', { kind: "dismissed" }, null],
    ['{"kind":"snoozed","until":"2026-05-05"}', { kind: "snoozed", until: "2026-05-05" }, null],
    ['{"kind":"snoozed","until":"2026-5-5"}', null, "업무 표시 설정 형식이 올바르지 않습니다"],
    ['{"kind":"snoozed","until":"2026-02-30"}', null, "업무 표시 설정 형식이 올바르지 않습니다"],
    ['{"kind":"snoozed"}', null, "업무 표시 설정 형식이 올바르지 않습니다"],
    ['{"kind":"other"}', null, "업무 표시 설정 형식이 올바르지 않습니다"],
    ["[]", null, "업무 표시 설정 형식이 올바르지 않습니다"],
    ['"dismissed"', null, "업무 표시 설정 형식이 올바르지 않습니다"],
  ];
  for (const [text, data, error] of parsed) {
    it(`parses ${JSON.stringify(text)}`, () => assert.deepEqual(parseWorkItemState(text), { data, error }));
  }

  it("fails on text that is not JSON", () => {
    const r = parseWorkItemState("{nope");
    assert.equal(r.data, null);
    assert.ok(r.error && r.error.length > 0);
  });

  it("writes JSON text, null for showing again", () => {
    assert.equal(serializeWorkItemState(null), "null");
    assert.equal(serializeWorkItemState({ kind: "snoozed", until: "2026-05-05" }), '{"kind":"snoozed","until":"2026-05-05"}');
  });

  it("hides a snooze until tomorrow today and shows it again tomorrow (frozen clock)", () => {
    const now = new Date(2026, 4, 4, 18, 0);
    const until = earliestSnoozeDate(now);
    assert.equal(until, "2026-05-05");
    const state = { kind: "snoozed" as const, until };
    assert.equal(checkWorkItemState(state, "2026-05-04"), null);
    assert.equal(isWorkItemHidden(state, "2026-05-04"), true);
    assert.equal(isWorkItemHidden(state, "2026-05-05"), false);
    assert.equal(isWorkItemHidden({ kind: "dismissed" }, "2099-01-01"), true);
    assert.equal(isWorkItemHidden(null, "2026-05-04"), false);
  });

  it("refuses a snooze until today or a broken date", () => {
    assert.equal(checkWorkItemState({ kind: "snoozed", until: "2026-05-04" }, "2026-05-04"), "내일 이후의 날짜를 선택해 주세요.");
    assert.equal(checkWorkItemState({ kind: "snoozed", until: "2026-5-9" }, "2026-05-04"), "내일 이후의 날짜를 선택해 주세요.");
    assert.equal(checkWorkItemState({ kind: "dismissed" }, "2026-05-04"), null);
    assert.equal(checkWorkItemState(null, "2026-05-04"), null);
  });

  it("refuses a save while another save or a load runs", () => {
    const today = "2026-05-04";
    assert.deepEqual(preferenceRefusal(null, { saving: true, loaded: true, today }), { error: null });
    assert.deepEqual(preferenceRefusal(null, { saving: false, loaded: false, today }), { error: null });
    assert.deepEqual(preferenceRefusal({ kind: "snoozed", until: today }, { saving: false, loaded: true, today }), {
      error: "내일 이후의 날짜를 선택해 주세요.",
    });
    assert.equal(preferenceRefusal({ kind: "dismissed" }, { saving: false, loaded: true, today }), null);
  });

  it("splits shown and hidden items", () => {
    const items = buildWorkItems(
      { ...empty, bulletins: null, donations: ["a", "b", "c"].map((id) => ({ id, amount: 1, status: "pending" })) },
      MONDAY,
    );
    const prefs = new Map([
      ["donation:a", { kind: "dismissed" as const }],
      ["donation:b", { kind: "snoozed" as const, until: "2026-05-04" }],
    ]);
    const { shown, hidden } = splitWorkItems(items, prefs, "2026-05-04");
    assert.deepEqual(shown.map((i) => i.id), ["donation:b", "donation:c"]);
    assert.deepEqual(hidden.map((i) => i.id), ["donation:a"]);
  });
});

describe("loading", () => {
  function port(over: Partial<WorkQueuePort> = {}, settings: Record<string, string | null> = {}): WorkQueuePort {
    return {
      getBulletins: async () => ({ data: [], error: null }),
      getDonations: async () => ({ data: [{ id: "d1", amount: 1, status: "pending" }, { id: "d2", amount: 1, status: "pending" }], error: null }),
      getExpenses: async () => ({ data: [], error: null }),
      getCareTasks: async () => ({ data: [], error: null }),
      getAppSetting: async (key) => ({ data: settings[key] ?? null, error: null }),
      ...over,
    };
  }

  it("loads items and their states", async () => {
    const load = await loadWorkQueue(port({}, { "workqueue:v1:donation:d1": '{"kind":"dismissed"}' }), MONDAY);
    // All normal: the undated review items come before the dated bulletin.
    assert.deepEqual(load.items.map((i) => i.id), ["donation:d1", "donation:d2", "bulletin:2026-05-10"]);
    assert.deepEqual([...load.preferences.entries()], [["donation:d1", { kind: "dismissed" }]]);
    assert.equal(load.today, "2026-05-04");
    assert.deepEqual(load.errors, []);
  });

  it("keeps the other sources when one fails or throws, and warns once about unreadable states", async () => {
    const load = await loadWorkQueue(
      port(
        {
          getBulletins: async () => ({ data: [], error: "no table" }),
          getCareTasks: async () => {
            throw new Error("no such table: care_tasks");
          },
          getAppSetting: async (key) =>
            key.endsWith("d1") ? { data: '{"kind":"snoozed","until":"2026-5-9"}', error: null } : { data: null, error: "locked" },
        },
      ),
      MONDAY,
    );
    assert.deepEqual(load.items.map((i) => i.id), ["donation:d1", "donation:d2"]);
    assert.equal(load.preferences.size, 0);
    assert.deepEqual(load.errors, [
      "주보를 불러오지 못했습니다.",
      "케어 기록을 불러오지 못했습니다.",
      "미루기·제외 설정을 확인하지 못했습니다. 목록에 다시 표시될 수 있습니다.",
    ]);
    assert.equal(queueHeadingSuffix(2, true, load.errors), "2건 · 일부 확인 필요");
    assert.equal(queueHeadingSuffix(2, false, load.errors), "확인 중");
  });
});

describe("reloads", () => {
  const cases: Array<[Parameters<typeof shouldReload>[0], boolean, boolean, boolean]> = [
    ["mount", false, true, true],
    ["focus", false, false, true],
    ["refresh-event", false, true, true],
    ["visible", false, true, true],
    ["visible", false, false, false],
    ["tick", false, true, true],
    ["tick", false, false, false],
    ["focus", true, true, false],
    ["tick", true, true, false],
    ["refresh-event", true, true, false],
  ];
  for (const [trigger, saving, visible, expected] of cases) {
    it(`${trigger} (saving ${saving}, visible ${visible}) → ${expected}`, () =>
      assert.equal(shouldReload(trigger, { saving, visible }), expected));
  }

  it("drops a stale load", () => {
    const gate = createLoadGate();
    const first = gate.begin();
    const second = gate.begin();
    assert.equal(gate.isCurrent(first), false);
    assert.equal(gate.isCurrent(second), true);
    gate.invalidate(); // a save started, or the queue unmounted
    assert.equal(gate.isCurrent(second), false);
  });
});

describe("saving a display state", () => {
  it("writes the JSON text under the item's key and reports failures", async () => {
    const written: Array<[string, string]> = [];
    const ok = await saveWorkItemState(async (k, v) => (written.push([k, v]), { error: null }), "care:t1", { kind: "snoozed", until: "2026-05-05" });
    assert.deepEqual(ok, { data: null, error: null });
    assert.deepEqual(written, [["workqueue:v1:care:t1", '{"kind":"snoozed","until":"2026-05-05"}']]);
    const failed = await saveWorkItemState(async () => ({ error: "locked" }), "care:t1", null);
    assert.deepEqual(failed, { data: null, error: "표시 설정을 저장하지 못했습니다. 다시 시도해 주세요." });
    const threw = await saveWorkItemState(async () => {
      throw new Error("x");
    }, "care:t1", null);
    assert.equal(threw.error, "표시 설정을 저장하지 못했습니다. 다시 시도해 주세요.");
  });
});

