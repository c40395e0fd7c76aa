// The schedule area in the real app: a weekly event shows on every week of
// the month grid, one occurrence is removed from it, a timed event is moved
// to another day and hour by dragging its block in the week view, and the
// yearly roadmap sets up next year's main liturgical days in one go.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { openUncovered, startApp, waitForGone, type Browser, type RunningApp } from "./support/app";
import { answerNativeDialogs, localIso, nativeDialogs, setField } from "./support/page";
import { select, sql } from "./support/sql";

const PAGE = "[data-pastoral-calendar]";

/** Opens a schedule page; native questions are answered yes and recorded. */
async function openSchedule(browser: Browser, path: string, ready: string): Promise<void> {
  await openUncovered(browser, path, ready);
  await answerNativeDialogs(browser);
}

/** For each week row of the month grid, how many bars carry the title. */
async function barsPerWeek(browser: Browser, title: string): Promise<number[]> {
  return browser.execute(
    (t: string) =>
      Array.from(document.querySelectorAll("[data-cal-week]")).map(
        (w) => Array.from(w.querySelectorAll("[data-cal-bar]")).filter((b) => b.getAttribute("title") === t).length,
      ),
    title,
  );
}

describe("schedule", () => {
  let app: RunningApp;
  let browser: Browser;
  const now = new Date();
  const monthFirst = localIso(new Date(now.getFullYear(), now.getMonth(), 1));
  const today = localIso(now);

  before(async () => {
    app = await startApp();
    browser = app.browser;
    await openSchedule(browser, "/dashboard/admin/schedule", PAGE);
  });

  after(async () => {
    await app?.close();
  });

  test("a required field's refusal is Korean, and typing a value clears it", async () => {
    await browser.$("[data-cal-new]").click();
    await browser.$("[data-cal-editor]").waitForExist();
    await setField(browser, "[data-cal-title]", "");
    await browser.$("[data-cal-submit]").click();
    const refused = await browser.execute(() => {
      const field = document.querySelector<HTMLInputElement>("[data-cal-title]");
      return { message: field?.validationMessage ?? "", valid: field?.checkValidity() ?? true };
    });
    assert.equal(refused.message, "이 입력란을 채워 주세요.");
    assert.equal(refused.valid, false);
    assert.equal(await browser.$("[data-cal-editor]").isExisting(), true, "nothing was saved");
    await setField(browser, "[data-cal-title]", "수요예배");
    const typed = await browser.execute(() => document.querySelector<HTMLInputElement>("[data-cal-title]")?.validationMessage ?? "?");
    assert.equal(typed, "");
    await browser.keys("Escape");
    await waitForGone(browser, "[data-cal-editor]");
  });

  test("a weekly event shows on each week of the month grid, and one occurrence is removed", async () => {
    await browser.$("[data-cal-new]").click();
    await browser.$("[data-cal-editor]").waitForExist();
    await setField(browser, "[data-cal-title]", "새벽기도회");
    await setField(browser, "[data-cal-start]", monthFirst);
    await setField(browser, "[data-cal-end]", monthFirst);
    await setField(browser, "[data-cal-repeat]", "weekly");
    await browser.$("[data-cal-submit]").click();
    await waitForGone(browser, "[data-cal-editor]");

    await browser.waitUntil(async () => (await barsPerWeek(browser, "새벽기도회")).every((n) => n === 1), {
      timeout: 10_000,
      timeoutMsg: "the weekly event is not on every week",
    });
    const weeks = (await barsPerWeek(browser, "새벽기도회")).length;
    assert.ok(weeks >= 4);

    // Open the second week's occurrence and remove only it.
    const second = await browser.$$("[data-cal-week]")[1].$('[data-cal-bar][title="새벽기도회"]');
    const occurrence = String(await second.getAttribute("data-cal-bar")).slice(-10);
    await second.click();
    await browser.$("[data-cal-delete-occurrence]").waitForExist();
    const label = await browser.$("[data-cal-delete-occurrence]").getText();
    assert.equal(label, `${Number(occurrence.slice(5, 7))}/${Number(occurrence.slice(8, 10))}만 삭제`);
    await browser.$("[data-cal-delete-occurrence]").click();
    await waitForGone(browser, "[data-cal-editor]");
    await browser.waitUntil(async () => (await barsPerWeek(browser, "새벽기도회"))[1] === 0, { timeout: 10_000, timeoutMsg: "the occurrence stayed" });
    const counts = await barsPerWeek(browser, "새벽기도회");
    assert.deepEqual(counts.filter((n, i) => i !== 1), Array(weeks - 1).fill(1));
    assert.ok((await nativeDialogs(browser)).includes(`${occurrence} 하루만 이 반복 일정에서 뺄까요?`));

    const rows = await select<{ recurrence: string }>(browser, "SELECT recurrence FROM pastoral_events WHERE title = '새벽기도회'");
    assert.equal(rows.length, 1);
    assert.deepEqual(JSON.parse(rows[0].recurrence).exdates, [occurrence]);
    assert.equal(JSON.parse(rows[0].recurrence).freq, "weekly");
  });

  test("a birthday opens its member in the person editor, and Escape closes it", async () => {
    const birth = `1980-${today.slice(5, 7)}-${monthFirst.slice(8, 10)}`;
    await sql(browser, "INSERT INTO people (id, tenant_id, name, birth_date) VALUES ('bday-1', 'local', '생일교인', ?)", [birth]);
    await browser.execute(() => window.dispatchEvent(new Event("rasu:calendar-changed")));
    const bar = await browser.$('[data-cal-bar^="birthday-bday-1-"]');
    await bar.waitForExist({ timeout: 10_000 });
    await bar.click();
    const editor = await browser.$('[data-person-editor="view"]');
    await editor.waitForExist({ timeout: 10_000 });
    assert.match(await editor.getText(), /생일교인/);
    await browser.keys("Escape");
    await editor.waitForExist({ reverse: true, timeout: 10_000 });
  });

  test("a crowded day shows three bars and the rest as \"+n건 더\", also after moving a month away and back", async () => {
    const day = `${monthFirst.slice(0, 8)}10`;
    const next = `${monthFirst.slice(0, 8)}11`;
    const values = [1, 2, 3, 4, 5].map((n) => `('crowd-${n}', 'local', '붐빔 ${n}', '${day}', '${day}', 1, 'event')`).join(", ");
    await sql(browser, `INSERT INTO pastoral_events (id, tenant_id, title, start_date, end_date, is_all_day, event_type) VALUES ${values}, ('crowd-6', 'local', '붐빔 6', '${next}', '${next}', 1, 'event')`, []);
    await browser.execute(() => window.dispatchEvent(new Event("rasu:calendar-changed")));
    await setField(browser, 'input[aria-label="일정 검색"]', "붐빔");

    const grid = () =>
      browser.execute(() => ({
        bars: Array.from(document.querySelectorAll("[data-cal-bar]"))
          .map((b) => b.getAttribute("data-cal-bar"))
          .sort(),
        more: Array.from(document.querySelectorAll("[data-cal-more]")).map((b) => `${b.getAttribute("data-cal-more")} ${b.textContent}`),
      }));
    const expected = { bars: ["pastoral-crowd-1", "pastoral-crowd-2", "pastoral-crowd-3", "pastoral-crowd-6"], more: [`${day} +2건 더`] };
    await browser.waitUntil(async () => (await grid()).more.length > 0, { timeout: 10_000, timeoutMsg: "the crowded day did not show" });
    assert.deepEqual(await grid(), expected);

    // Away to the next month (none of them there) and back.
    await browser.$("[data-cal-next]").click();
    await browser.waitUntil(async () => (await grid()).bars.length === 0, { timeout: 10_000, timeoutMsg: "the next month still shows them" });
    assert.deepEqual((await grid()).more, []);
    await browser.$("[data-cal-prev]").click();
    await browser.waitUntil(async () => (await grid()).bars.length > 0, { timeout: 10_000, timeoutMsg: "the month did not come back" });
    assert.deepEqual(await grid(), expected);

    // "+n건 더" is a click on its day: a new event on that day.
    await browser.$(`[data-cal-more="${day}"]`).click();
    await browser.$("[data-cal-editor]").waitForExist({ timeout: 10_000 });
    assert.equal(await browser.$("[data-cal-start]").getValue(), day);
    await browser.keys("Escape");
    await waitForGone(browser, "[data-cal-editor]");
    await setField(browser, 'input[aria-label="일정 검색"]', "");
  });

  test("pressing on a timed event and dragging moves nothing and starts no new range; a click opens it", async () => {
    await sql(browser, "INSERT INTO pastoral_events (id, tenant_id, title, start_date, end_date, start_time, end_time, is_all_day, event_type) VALUES ('move-me', 'local', '구역장 모임', ?, ?, '10:00', '11:00', 0, 'event')", [today, today]);
    await browser.execute(() => window.dispatchEvent(new Event("rasu:calendar-changed")));
    await browser.$('[data-cal-view-switch="week"]').click();
    const block = await browser.$('[data-cal-block="pastoral-move-me"]');
    await block.waitForExist({ timeout: 10_000 });
    await block.scrollIntoView({ block: "center" });

    const forward = now.getDay() < 6;
    const width = (await browser.$(`[data-cal-column="${today}"]`).getSize()).width;
    const dx = Math.round(forward ? width : -width);
    await browser
      .action("pointer")
      .move({ origin: block, x: 0, y: 0 })
      .down({ button: 0 })
      .move({ origin: block, x: Math.round(dx / 2), y: 30, duration: 100 })
      .move({ origin: block, x: dx, y: 56, duration: 100 })
      .up({ button: 0 })
      .perform();
    await browser.pause(500);
    const [row] = await select<{ start_date: string; start_time: string; end_time: string }>(
      browser,
      "SELECT start_date, start_time, end_time FROM pastoral_events WHERE id = 'move-me'",
    );
    assert.deepEqual(row, { start_date: today, start_time: "10:00", end_time: "11:00" });
    assert.equal(await browser.$("[data-cal-editor]").isExisting(), false, "no new event was started");
    await browser.$(`[data-cal-column="${today}"] [data-cal-block="pastoral-move-me"]`).waitForExist({ timeout: 10_000 });

    await block.click();
    await browser.$("[data-cal-editor]").waitForExist({ timeout: 10_000 });
    assert.equal(await browser.$("[data-cal-title]").getValue(), "구역장 모임");
    await browser.keys("Escape");
    await waitForGone(browser, "[data-cal-editor]");
  });

  test("the yearly roadmap sets up next year's liturgical days once", async () => {
    await openSchedule(browser, "/dashboard/admin/schedule?tab=yearly", "[data-yearly-roadmap]");
    const next = now.getFullYear() + 1;
    await browser.$("[data-roadmap-next]").click();
    await browser.$(`[data-roadmap-year="${next}"]`).waitForExist();
    await browser.$("[data-roadmap-seed]").click();
    await browser.waitUntil(async () => (await browser.$$("[data-roadmap-row]").length) === 7, {
      timeout: 15_000,
      timeoutMsg: "the seven days did not show",
    });
    const rows = await select<{ title: string; start_date: string; event_type: string }>(
      browser,
      "SELECT title, start_date, event_type FROM pastoral_events WHERE event_type = 'liturgical' ORDER BY start_date",
    );
    assert.equal(rows.length, 7);
    assert.ok(rows.every((r) => r.start_date.startsWith(String(next))));
    assert.equal(rows[6].title, "성탄절");
    assert.equal(rows[6].start_date, `${next}-12-25`);
    assert.ok(await browser.$('[data-roadmap-month="12"] [data-roadmap-row="성탄절"]').isExisting());

    await browser.$("[data-roadmap-seed]").click();
    await browser.waitUntil(async () => (await nativeDialogs(browser)).includes("올해의 주요 절기가 이미 모두 등록되어 있습니다."), {
      timeout: 10_000,
      timeoutMsg: "the second set-up did not say all were there",
    });
    assert.equal((await select(browser, "SELECT id FROM pastoral_events WHERE event_type = 'liturgical'")).length, 7);
  });
});
