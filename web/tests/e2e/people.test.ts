// The member register in the real app: a member is created, found by
// search, edited in place, opened by its address, linked to a spouse (seen
// in the family tree), followed up with a care task, two members are
// deleted together, and a birth date is picked from the field's calendar.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { openUncovered, startApp, type Browser, type RunningApp } from "./support/app";
import { answerNativeDialogs, nativeDialogs } from "./support/page";
import { select, sql } from "./support/sql";

const PAGE = "[data-people-page]";

async function acceptAlert(browser: Browser, text: string): Promise<void> {
  await browser.waitUntil(
    async () => {
      try {
        // The native dialog may lay the lines out its own way: the first line identifies it.
        return (await browser.getAlertText()).startsWith(text.split("\n")[0]);
      } catch {
        return false;
      }
    },
    { timeout: 20_000, timeoutMsg: `no dialog "${text}"` },
  );
  await browser.acceptAlert();
}

async function openList(browser: Browser, path = "/dashboard/people"): Promise<void> {
  await openUncovered(browser, path, PAGE);
}

function row(browser: Browser, name: string) {
  return browser.$(`[data-member-name="${name}"]`);
}

async function listedNames(browser: Browser): Promise<string[]> {
  return browser.execute(() => Array.from(document.querySelectorAll("[data-member-name]")).map((r) => r.getAttribute("data-member-name") ?? ""));
}

describe("member register", () => {
  let app: RunningApp;
  let browser: Browser;
  let memberId = "";

  before(async () => {
    app = await startApp();
    browser = app.browser;
    await openList(browser);
    for (const [id, name] of [
      ["p-spouse", "이배우"],
      ["p-del1", "삭제하나"],
      ["p-del2", "삭제둘"],
      ["p-keep", "남는사람"],
    ]) {
      await sql(browser, "INSERT INTO people (id, tenant_id, name, role) VALUES (?, 'local', ?, '성도')", [id, name]);
    }
    await openList(browser);
    await row(browser, "남는사람").waitForExist({ timeout: 20_000 });
  });
  after(async () => {
    await app?.close();
  });

  test("a member created in the editor is stored and listed", async () => {
    await browser.$("[data-new-member]").click();
    await browser.$('[data-person-editor="create"]').waitForExist();
    await browser.$('[data-person-editor] input[data-field="name"]').setValue("김테스트");
    await browser.$('[data-person-editor] input[data-field="phone"]').setValue("010-1111-2222");
    await browser.$("[data-editor-save]").click();
    await row(browser, "김테스트").waitForExist({ timeout: 20_000 });
    assert.equal(await browser.$("[data-person-editor]").isExisting(), false);
    const stored = await select<{ id: string; phone: string; role: string }>(browser, "SELECT id, phone, role FROM people WHERE name = '김테스트'");
    assert.equal(stored.length, 1);
    assert.equal(stored[0].phone, "010-1111-2222");
    assert.equal(stored[0].role, "성도");
    memberId = stored[0].id;
  });

  test("search finds the member with spaces and case ignored, and the summary counts", async () => {
    const box = await browser.$("[data-member-search]");
    await box.setValue("김테 스트");
    await browser.waitUntil(async () => (await listedNames(browser)).join("|") === "김테스트", { timeoutMsg: "search did not narrow the list" });
    assert.equal(await browser.$("[data-member-summary]").getText(), "1명 / 전체 5명");
  });

  test("the phone is edited in place: one update and one history row", async () => {
    await row(browser, "김테스트").$('[data-cell="phone"]').click();
    const input = await browser.$('[data-cell-input="phone"]');
    await input.waitForExist();
    // Replaces the value the way typing does, without the blur that clearing causes.
    await browser.execute((v: string) => {
      const el = document.querySelector('[data-cell-input="phone"]') as HTMLInputElement;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(el, v);
      el.dispatchEvent(new Event("input", { bubbles: true }));
    }, "010-9999-0000");
    await browser.keys("Enter");
    await browser.waitUntil(
      async () => (await select<{ phone: string }>(browser, "SELECT phone FROM people WHERE id = ?", [memberId]))[0]?.phone === "010-9999-0000",
      { timeout: 20_000, timeoutMsg: "the phone was not stored" },
    );
    // The history row is written right after the member's row: wait for it, then make sure no second one follows.
    const updates = () =>
      select<{ action: string; changed_fields: string }>(
        browser,
        "SELECT action, changed_fields FROM member_audit_logs WHERE person_id = ? AND action = 'update'",
        [memberId],
      );
    await browser.waitUntil(async () => (await updates()).length > 0, { timeout: 10_000, timeoutMsg: "no history row" });
    await browser.pause(300);
    const history = await updates();
    assert.equal(history.length, 1);
    assert.deepEqual(Object.keys(JSON.parse(history[0].changed_fields)), ["phone"]);
  });

  test("?person= opens the member's editor in view mode, with its history", async () => {
    await openList(browser, `/dashboard/people?person=${memberId}`);
    await browser.$('[data-person-editor="view"]').waitForExist({ timeout: 20_000 });
    assert.match(await browser.$("[data-editor-title]").getText(), /김테스트/);
    await browser.$('[data-editor-tab="history"]').click();
    await browser.waitUntil(async () => (await browser.$$("[data-history-row]").length) === 2, { timeoutMsg: "history not listed" });
    assert.match(await browser.$("[data-member-history]").getText(), /연락처: 010-1111-2222 → 010-9999-0000/);
  });

  test("a spouse is added on the family tab and shown in the family tree with a couple line", async () => {
    await browser.$('[data-editor-tab="family"]').click();
    await browser.$('[data-family-add="배우자"]').click();
    await browser.$("[data-family-search-input]").setValue("이배");
    await browser.$('[data-family-pick="이배우"]').waitForExist({ timeout: 20_000 });
    await browser.$('[data-family-pick="이배우"]').click();
    await acceptAlert(browser, "이배우님을 [배우자] 역할로 추가하시겠습니까?");
    await browser.$('[data-family-member="이배우"]').waitForExist({ timeout: 20_000 });
    const rows = await select<{ name: string; family_id: string | null; family_role: string | null }>(
      browser,
      "SELECT name, family_id, family_role FROM people WHERE id IN (?, 'p-spouse') ORDER BY name",
      [memberId],
    );
    assert.ok(rows[0].family_id);
    assert.equal(rows[0].family_id, rows[1].family_id);
    assert.deepEqual(rows.map((r) => r.family_role), [null, "배우자"]);

    await browser.$("[data-open-tree]").click();
    await browser.$('[data-family-tree] [data-tree-card="이배우"]').waitForExist();
    await browser.waitUntil(async () => Number(await browser.$("[data-tree-lines]").getAttribute("data-tree-lines")) >= 1, {
      timeoutMsg: "no couple line drawn",
    });
    await browser.$('[data-family-tree] button[aria-label="닫기"]').click();
  });

  test("a care task is added and completed, announcing the work-queue refresh", async () => {
    await browser.$('[data-editor-tab="care"]').click();
    await browser.$("[data-care-assignee]").setValue("담임목사");
    await browser.$('input[aria-label="케어 예정일"]').setValue("20260315");
    await browser.$("[data-care-add]").click();
    await browser.$('[data-care-task="open"]').waitForExist({ timeout: 20_000 });
    await browser.execute(() => {
      const w = window as unknown as { __refreshes: number };
      w.__refreshes = 0;
      window.addEventListener("rasu:workqueue-refresh", () => (w.__refreshes += 1));
      window.prompt = () => "방문 완료";
    });
    await browser.$("[data-care-complete]").click();
    await browser.$('[data-care-task="done"]').waitForExist({ timeout: 20_000 });
    assert.match(await browser.$('[data-care-task="done"]').getText(), /김테스트 · 담임목사 · 예정 2026-03-15[\s\S]*방문 완료/);
    assert.equal(await browser.execute(() => (window as unknown as { __refreshes: number }).__refreshes), 1);
  });

  test("two selected members are deleted together", async () => {
    await openList(browser);
    await row(browser, "삭제하나").waitForExist({ timeout: 20_000 });
    await row(browser, "삭제하나").$("[data-select-row]").click();
    await row(browser, "삭제둘").$("[data-select-row]").click();
    await browser.$("[data-selection-bar]").waitForExist();
    assert.match(await browser.$("[data-selection-bar]").getText(), /2명 선택/);
    await answerNativeDialogs(browser);
    await browser.$("[data-bulk-delete]").click();
    await browser.waitUntil(async () => !(await listedNames(browser)).includes("삭제둘"), { timeout: 20_000, timeoutMsg: "rows stayed" });
    const left = await select<{ name: string }>(browser, "SELECT name FROM people ORDER BY name");
    assert.deepEqual(left.map((r) => r.name).sort(), ["김테스트", "남는사람", "이배우"].sort());
    assert.equal(await browser.$("[data-selection-bar]").isExisting(), false);
    assert.deepEqual(await nativeDialogs(browser), [
      "선택한 2명을 교적에서 삭제할까요?\n삭제한 교인은 되돌릴 수 없습니다. 먼저 설정 → 백업을 권합니다.",
    ]);
  });

  test("a birth date picked from the calendar in view mode is saved", async () => {
    await openList(browser, "/dashboard/people?person=p-keep");
    await browser.$('[data-person-editor="view"]').waitForExist({ timeout: 20_000 });
    await browser.$('[data-inline="birth_date"]').click();
    const input = browser.$('[data-person-editor] input[aria-label="생년월일"]');
    await input.waitForExist();
    const calendar = browser.$("[data-date-calendar]");
    const button = browser.$('[data-person-editor] button[aria-label="달력에서 선택"]');

    // Escape closes only the calendar: the field stays open for editing.
    await button.click();
    await calendar.waitForExist();
    await browser.keys("Escape");
    await calendar.waitForExist({ reverse: true });
    assert.equal(await input.isExisting(), true);

    await button.click();
    await calendar.waitForExist();
    assert.match(await calendar.getText(), /일\s*월\s*화\s*수\s*목\s*금\s*토/);
    await calendar.$('select[aria-label="연도"]').selectByVisibleText("1987년");
    const month = await calendar.$("[data-calendar-month]").getText();
    for (let m = Number.parseInt(month, 10); m > 6; m--) await calendar.$('button[aria-label="이전 달"]').click();
    await browser.waitUntil(async () => (await calendar.$("[data-calendar-month]").getText()) === "6월", { timeoutMsg: "not on June" });
    await calendar.$('[data-calendar-day="1987-06-13"]').click();

    await calendar.waitForExist({ reverse: true });
    assert.equal(await input.getValue(), "1987-06-13");
    assert.equal(await browser.execute(() => document.activeElement?.getAttribute("aria-label")), "생년월일");
    await browser.keys("Enter");
    await browser.waitUntil(
      async () => (await select<{ birth_date: string | null }>(browser, "SELECT birth_date FROM people WHERE id = 'p-keep'"))[0]?.birth_date === "1987-06-13",
      { timeout: 20_000, timeoutMsg: "the picked date was not stored" },
    );
    assert.equal(await browser.$('[data-person-editor="view"]').isExisting(), true);
  });

  test("eight digits that are no date turn the date field's border red while it has the focus", async () => {
    await openList(browser, "/dashboard/people?person=p-keep");
    await browser.$('[data-person-editor="view"]').waitForExist({ timeout: 20_000 });
    await browser.$('[data-inline="birth_date"]').click();
    const input = browser.$('[data-person-editor] input[aria-label="생년월일"]');
    await input.waitForExist();
    const border = () =>
      browser.execute(() => {
        const field = document.querySelector<HTMLInputElement>('[data-person-editor] input[aria-label="생년월일"]')!;
        const probe = document.createElement("span");
        probe.style.color = getComputedStyle(document.documentElement).getPropertyValue("--color-danger").trim();
        document.body.append(probe);
        const danger = getComputedStyle(probe).color;
        probe.remove();
        return { focused: document.activeElement === field, colour: getComputedStyle(field).borderTopColor, danger };
      });
    await input.click();
    await browser.execute(() => {
      const field = document.querySelector<HTMLInputElement>('[data-person-editor] input[aria-label="생년월일"]')!;
      field.select();
    });
    await browser.keys("19870231".split(""));
    await browser.waitUntil(async () => (await input.getValue()) === "1987-02-31", { timeoutMsg: "the digits were not typed" });
    const bad = await border();
    assert.equal(bad.focused, true);
    assert.equal(bad.colour, bad.danger, "the invalid date keeps the focus colour");
    await browser.keys("Escape");
    const [stored] = await select<{ birth_date: string | null }>(browser, "SELECT birth_date FROM people WHERE id = 'p-keep'");
    assert.equal(stored?.birth_date, "1987-06-13");
  });
});
