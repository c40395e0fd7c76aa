// The app at its minimum window size, 900×600: every dashboard page shows
// its text whole (a box that cuts its text off carries the whole text as
// its title), and the places that once cut off or pushed away what they
// hold are checked one by one: the weekly grid's kind and method cells, the
// calendar's month title, the bulletin canvas and the design preview, and
// the member list's edit button. The weekly grid's date bar stays on one
// row, narrow and wide.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { openPage, openUncovered, type Browser } from "./support/app";
import { clippedTexts } from "./support/fit";
import { useSharedApp } from "./support/one-app";
import { setField } from "./support/page";
import { sql } from "./support/sql";

const PAGES = [
  "/dashboard",
  "/dashboard/bulletin",
  "/dashboard/bulletin/builder",
  "/dashboard/people",
  "/dashboard/migration",
  "/dashboard/finance?tab=transactions",
  "/dashboard/finance?tab=expenses",
  "/dashboard/finance?tab=budget",
  "/dashboard/finance?tab=reports",
  "/dashboard/finance?tab=receipts",
  "/dashboard/admin/schedule?tab=monthly",
  "/dashboard/admin/schedule?tab=yearly",
  "/dashboard/records",
  "/dashboard/compliance",
  "/dashboard/documents",
  "/dashboard/setup?tab=guide",
  "/dashboard/setup?tab=church",
  "/dashboard/setup?tab=display",
  "/dashboard/setup?tab=security",
  "/dashboard/setup?tab=backup",
  "/dashboard/setup?tab=connections",
  "/dashboard/sermons",
  "/dashboard/messages",
  "/dashboard/website",
  "/dashboard/app",
  "/dashboard/community",
];

const MEMBER = { id: "layout-member", name: "배치확인" };
const GIFTS = [
  { id: "layout-gift-1", kind: "감사헌금", method: "현금", amount: 50_000 },
  { id: "layout-gift-2", kind: "신년감사헌금", method: "계좌이체", amount: 123_456_789 },
];

/** Waits until the page's frame is uncovered and its text stops changing. */
async function settled(browser: Browser): Promise<void> {
  let last = "";
  await browser.waitUntil(
    async () => {
      const now = await browser.execute(() => {
        const main = document.querySelector("main");
        if (!main || main.closest("[inert]") || document.querySelector("[aria-busy='true']")) return "";
        return main.innerText;
      });
      const same = now !== "" && now === last;
      last = now;
      return same;
    },
    { timeout: 30_000, interval: 500, timeoutMsg: "the page did not settle" },
  );
}

/** The rows of the weekly grid's date bar its controls sit on. */
async function barRows(browser: Browser): Promise<number> {
  return browser.execute(() => {
    const bar = document.querySelector("[data-grid-date]")?.parentElement;
    const tops = Array.from(bar?.children ?? []).map((c) => Math.round(c.getBoundingClientRect().top + c.getBoundingClientRect().height / 2));
    return new Set(tops).size;
  });
}

describe("layout at 900×600", () => {
  const app = useSharedApp();
  let size: { width: number; height: number } | undefined;
  const browser = () => app().browser;

  before(async () => {
    size = await browser().getWindowSize();
    await browser().setWindowSize(900, 600);
    await openUncovered(browser(), "/dashboard/finance?tab=transactions", "[data-weekly-grid]");
    const date = await browser().$("[data-weekly-grid]").getAttribute("data-date");
    await sql(browser(), "INSERT INTO people (id, tenant_id, name, role) VALUES (?, 'local', ?, '성도')", [MEMBER.id, MEMBER.name]);
    for (const g of GIFTS) {
      await sql(
        browser(),
        "INSERT INTO giving_transactions (id, tenant_id, person_id, amount, currency, payment_method, purpose, status, transaction_date) VALUES (?, 'local', ?, ?, 'KRW', ?, ?, 'completed', ?)",
        [g.id, MEMBER.id, g.amount, g.method, g.kind, date],
      );
    }
  });
  // The window and the rows are the shared app's: put them back.
  after(async () => {
    await sql(browser(), `DELETE FROM giving_transactions WHERE id IN (${GIFTS.map(() => "?").join(", ")})`, GIFTS.map((g) => g.id));
    await sql(browser(), "DELETE FROM people WHERE id = ?", [MEMBER.id]);
    if (size) await browser().setWindowSize(size.width, size.height);
  });

  test("the window is at the minimum size", async () => {
    const [w, h] = await browser().execute(() => [window.innerWidth, window.innerHeight]);
    assert.ok(w <= 900 && h <= 600, `the page is ${w}×${h}`);
  });

  test("no page of the dashboard cuts off its text", async () => {
    const clipped: string[] = [];
    for (const path of PAGES) {
      await openPage(browser(), path);
      await settled(browser());
      for (const item of await browser().execute(clippedTexts, "body")) clipped.push(`${path}: ${item}`);
    }
    assert.deepEqual(clipped, []);
  });

  test("the weekly grid shows each kind and method whole, its date bar on one row", async () => {
    await openUncovered(browser(), "/dashboard/finance?tab=transactions", "[data-weekly-grid]");
    await browser().waitUntil(() => browser().execute(() => document.querySelector("[data-weekly-grid]")?.textContent?.includes("저장됨") ?? false), {
      timeout: 20_000,
      timeoutMsg: "the grid did not show the seeded gifts",
    });
    const cells = await browser().execute(() =>
      Array.from(document.querySelectorAll<HTMLInputElement>('[data-cell$=":purpose"], [data-cell$=":method"], [data-cell$=":amount"]'))
        .filter((c) => c.value !== "")
        .map((c) => ({ value: c.value, fits: c.scrollWidth <= c.clientWidth })),
    );
    for (const g of GIFTS) {
      for (const value of [g.kind, g.method]) {
        const shown = cells.filter((c) => c.value === value);
        assert.ok(shown.length > 0, `${value} is not in the grid`);
        assert.ok(shown.every((c) => c.fits), `${value} is cut off`);
      }
    }
    assert.ok(cells.every((c) => c.fits), JSON.stringify(cells.filter((c) => !c.fits)));
    assert.equal(await barRows(browser()), 1);
  });

  test("the calendar's month title is whole", async () => {
    await openUncovered(browser(), "/dashboard/admin/schedule?tab=monthly", "[data-pastoral-calendar]");
    const title = await browser().execute(() => {
      const h = document.querySelector<HTMLElement>("[data-cal-title-text]");
      return { text: h?.innerText ?? "", fits: h ? h.scrollWidth <= h.clientWidth : false };
    });
    assert.match(title.text, /^\d{4}년 \d{1,2}월$/);
    assert.equal(title.fits, true);
  });

  test("the bulletin canvas and the design preview fit their columns", async () => {
    await openUncovered(browser(), "/dashboard/bulletin", "[data-bulletin-editor][data-loading='false']");
    await browser().$("[data-bulletin-canvas] .a4-sheet").waitForExist({ timeout: 20_000 });
    const canvas = await browser().execute(() => {
      const box = document.querySelector<HTMLElement>("[data-bulletin-canvas]")!;
      return { scroll: box.scrollWidth, client: box.clientWidth, right: box.getBoundingClientRect().right, window: window.innerWidth };
    });
    assert.ok(canvas.scroll <= canvas.client, `the canvas is ${canvas.scroll} wide in a box of ${canvas.client}`);
    assert.ok(canvas.right <= canvas.window, `the canvas ends at ${canvas.right}`);

    await openUncovered(browser(), "/dashboard/bulletin/builder", "[data-design-picker]");
    await browser().$("[data-picker-preview] .a4-sheet").waitForExist({ timeout: 20_000 });
    const preview = await browser().execute(() => {
      const column = document.querySelector<HTMLElement>("[data-picker-preview]")!;
      const sheets = Array.from(column.querySelectorAll<HTMLElement>(".a4-sheet"));
      return {
        column: column.scrollWidth <= column.clientWidth,
        sheets: sheets.length,
        cut: sheets.filter((s) => s.scrollWidth > s.clientWidth + 1).length,
      };
    });
    assert.equal(preview.column, true, "the preview is wider than its column");
    assert.ok(preview.sheets >= 1);
    assert.equal(preview.cut, 0, "a sheet of the preview cuts off its text");
  });

  test("the member list's edit button is in reach without scrolling sideways and opens the editor", async () => {
    await openUncovered(browser(), "/dashboard/people", "[data-people-page]");
    await setField(browser(), "[data-member-search]", MEMBER.name);
    const button = browser().$(`[aria-label="${MEMBER.name} 정보 수정"]`);
    await button.waitForExist({ timeout: 20_000 });
    const reach = await browser().execute((label: string) => {
      const el = document.querySelector<HTMLElement>(`[aria-label="${label}"]`)!;
      el.scrollIntoView({ block: "nearest", inline: "nearest" });
      let sideways = 0;
      for (let box = el.parentElement; box; box = box.parentElement) sideways += box.scrollLeft;
      const r = el.getBoundingClientRect();
      const hit = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
      return { sideways, right: r.right, window: window.innerWidth, hit: hit !== null && el.contains(hit) };
    }, `${MEMBER.name} 정보 수정`);
    assert.equal(reach.sideways, 0, "reaching the button scrolled sideways");
    assert.ok(reach.right <= reach.window, `the button ends at ${reach.right}`);
    assert.equal(reach.hit, true, "the button is covered");
    await button.click();
    await browser().$('[data-person-editor="edit"]').waitForExist({ timeout: 10_000 });
  });

  test("at 1600 wide the weekly grid's date bar is on one row", async () => {
    await browser().setWindowSize(1600, 1000);
    try {
      await openUncovered(browser(), "/dashboard/finance?tab=transactions", "[data-weekly-grid]");
      assert.equal(await barRows(browser()), 1);
    } finally {
      await browser().setWindowSize(900, 600);
    }
  });
});
