// The bulletin in the real app: composing and saving the coming Sunday's
// bulletin (never touching the sample date's record), reloading it by date,
// the eight designs on the canvas, the print document, the phone view, and
// choosing a design in the picker.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";

import { DESIGN_IDS } from "../../lib/bulletin/designs";
import { nextSundayIso } from "../../lib/dates";
import { openPage, startApp, waitUncovered, type Browser, type RunningApp } from "./support/app";
import { heldPrint, holdPrint, recordAlerts, recordedAlerts } from "./support/page";
import { select, sql } from "./support/sql";

const EDITOR = "[data-bulletin-editor]";
const PRINT_AREA = "#bulletin-print-area";

/** Opens the editor and waits until its opening load has settled. */
async function openEditor(browser: Browser, query = ""): Promise<void> {
  await openPage(browser, `/dashboard/bulletin${query}`);
  await browser.$(`${EDITOR}[data-loading="false"]`).waitForExist({ timeout: 30_000 });
  // Alerts are recorded instead of shown.
  await recordAlerts(browser);
}

async function fieldValue(browser: Browser, name: string): Promise<string> {
  return browser.$(`${EDITOR} [name="${name}"]`).getValue();
}

async function typeInto(browser: Browser, name: string, text: string): Promise<void> {
  const el = await browser.$(`${EDITOR} [name="${name}"]`);
  await el.clearValue();
  await el.setValue(text);
}

async function tab(browser: Browser, label: string): Promise<void> {
  await browser.$(EDITOR).$(`button=${label}`).click();
}

async function chooseDesign(browser: Browser, value: string): Promise<void> {
  await browser.$("#bulletin-canvas-design").selectByAttribute("value", value);
}

async function shownDesign(browser: Browser): Promise<{ design: string | null; sheets: number; text: string }> {
  return browser.execute((sel: string) => {
    const c = document.querySelector(`${sel} .a4-print-container`) as HTMLElement | null;
    return {
      design: c?.getAttribute("data-design") ?? null,
      sheets: c?.querySelectorAll(".a4-sheet").length ?? 0,
      text: c?.innerText ?? "",
    };
  }, PRINT_AREA);
}

/** Clicks the first element of the canvas with that tag whose whole text is `text` (the canvas is zoomed and scrolled). */
async function clickPrinted(browser: Browser, tag: string, text: string): Promise<void> {
  const found = await browser.execute(
    (sel: string, t: string, wanted: string) => {
      const el = Array.from(document.querySelectorAll(`${sel} ${t}`)).find((e) => e.textContent === wanted) as HTMLElement | undefined;
      el?.scrollIntoView();
      el?.click();
      return Boolean(el);
    },
    PRINT_AREA,
    tag,
    text,
  );
  assert.ok(found, `no ${tag} reading ${text}`);
}

describe("weekly bulletin", () => {
  let app: RunningApp;
  let browser: Browser;
  const sunday = nextSundayIso();

  before(async () => {
    app = await startApp();
    browser = app.browser;
    // The first page creates the database; it must finish before another page loads.
    await waitUncovered(browser, "[data-dashboard-frame]");
    await openEditor(browser);
    // A bulletin stored for the defaults' sample date must never be touched.
    await sql(
      browser,
      "INSERT INTO bulletins (id, tenant_id, date, sermon_title, news, updated_at) VALUES ('sample', 'local', '2026-05-24', '보관된 설교', '보관된 소식', '2026-05-20T00:00:00.000Z')",
      [],
    );
  });
  after(async () => {
    await app?.close();
  });

  test("opened without a date, the editor composes and saves the coming Sunday's bulletin", async () => {
    await openEditor(browser);
    assert.equal(await fieldValue(browser, "bulletin-date"), sunday);
    assert.equal(await fieldValue(browser, "bulletin-sermon-title"), "", "a date without a record starts blank");

    await typeInto(browser, "bulletin-sermon-title", "주의 길을 걷는 사람");
    await typeInto(browser, "bulletin-passage", "시편 1:1-6");
    await typeInto(browser, "bulletin-preacher", "김목자");
    await tab(browser, "소식·헌금");
    await typeInto(browser, "bulletin-news", "새가족 환영회 오후 1시");
    await browser.$("[data-save-button]").click();
    await browser.waitUntil(async () => (await recordedAlerts(browser)).length > 0, { timeout: 15_000, timeoutMsg: "no message after saving" });
    assert.deepEqual(await recordedAlerts(browser), ["주보가 성공적으로 저장되었습니다."]);

    const rows = await select<{ date: string; sermon_title: string; preacher: string; news: string; worship_order: string }>(
      browser,
      "SELECT date, sermon_title, preacher, news, worship_order FROM bulletins ORDER BY date",
    );
    assert.deepEqual(
      rows.map((r) => [r.date, r.sermon_title]),
      [
        ["2026-05-24", "보관된 설교"],
        [sunday, "주의 길을 걷는 사람"],
      ].sort((a, b) => a[0].localeCompare(b[0])),
    );
    const saved = rows.find((r) => r.date === sunday)!;
    assert.equal(saved.news, "새가족 환영회 오후 1시");
    const order = JSON.parse(saved.worship_order) as Record<string, unknown>;
    assert.equal(Object.keys(order)[0], "isV2");
    assert.deepEqual(order.mainWorshipRows, [], "the blank bulletin has no rows");
  });

  test("the bulletin is read back by its date, with the derived sermon row", async () => {
    await openEditor(browser, `?date=${sunday}`);
    assert.equal(await fieldValue(browser, "bulletin-sermon-title"), "주의 길을 걷는 사람");
    assert.equal(await fieldValue(browser, "bulletin-preacher"), "김목자");
    await tab(browser, "예배 순서");
    await browser.$(EDITOR).$("button*=순서 추가").click();
    const type = await browser.$(`${EDITOR} [data-row-card="0"] input[placeholder="구분"]`);
    await type.clearValue();
    await type.setValue("말씀선포");
    await tab(browser, "기본 설정");
    await typeInto(browser, "bulletin-sermon-title", "새로 지은 제목");
    await tab(browser, "예배 순서");
    assert.equal(await browser.$(`${EDITOR} [data-row-card="0"] input[placeholder="순서명"]`).getValue(), "새로 지은 제목");
  });

  test("all eight designs repaint the canvas with the bulletin; the choice is kept", async () => {
    await openEditor(browser, `?date=${sunday}`);
    assert.equal((await shownDesign(browser)).design, "legacy");
    for (const id of DESIGN_IDS) {
      await chooseDesign(browser, id);
      await browser.waitUntil(async () => (await shownDesign(browser)).design === id, { timeout: 10_000, timeoutMsg: `${id} not shown` });
      const shown = await shownDesign(browser);
      assert.equal(shown.sheets, id === "compact" ? 1 : 2, id);
      assert.match(shown.text, /새가족 환영회 오후 1시/, `${id} prints the news`);
      assert.equal(await browser.execute(() => localStorage.getItem("bulletin-template-id")), id);
    }
    await chooseDesign(browser, "modern-minimal");
    await openEditor(browser, `?date=${sunday}`);
    assert.equal(await browser.$("#bulletin-canvas-design").getValue(), "modern-minimal");
    assert.equal((await shownDesign(browser)).design, "modern-minimal");
  });

  test("the designs' font families are there: two from the app's own fonts, Gowun Batang as a web font", async () => {
    await openEditor(browser, `?date=${sunday}`);
    // A family the page cannot use falls back to monospace, which sets this
    // text at another width.
    const widths = await browser.executeAsync((done: (w: Record<string, number>) => void) => {
      const text = "주일 예배 순서 안내 Sunday 2026";
      const width = (family: string) => {
        const span = document.createElement("span");
        span.style.cssText = `font: 700 40px ${family}; white-space: nowrap; position: absolute; visibility: hidden`;
        span.textContent = text;
        document.body.append(span);
        const w = span.getBoundingClientRect().width;
        span.remove();
        return w;
      };
      void document.fonts.load("700 40px 'Gowun Batang'", text).then(() =>
        done({
          fallback: width("monospace"),
          pretendard: width("'Pretendard Variable', monospace"),
          wanted: width("'Wanted Sans Variable', monospace"),
          batang: width("'Gowun Batang', monospace"),
        }),
      );
    });
    for (const family of ["pretendard", "wanted", "batang"] as const) {
      assert.ok(Math.abs(widths[family] - widths.fallback) > 4, `${family} is missing: ${JSON.stringify(widths)}`);
    }
    assert.notEqual(Math.round(widths.pretendard), Math.round(widths.wanted), JSON.stringify(widths));
  });

  test("clicking a printed text chooses its field; 적용 changes the form and the derived rows", async () => {
    await openEditor(browser, `?date=${sunday}`);
    await chooseDesign(browser, "classic-navy");
    await browser.waitUntil(async () => (await shownDesign(browser)).design === "classic-navy");
    const status = browser.$("[data-canvas-status]");
    // The sermon title stands alone in the "오늘의 말씀" box.
    await clickPrinted(browser, "div", "주의 길을 걷는 사람");
    assert.equal(await status.getText(), "수정 후 적용하면 왼쪽 입력과 주보에 함께 반영됩니다.");
    assert.equal(await browser.$('select[aria-label="캔버스 수정 항목"]').getValue(), "0");
    const draft = browser.$('textarea[aria-label="선택한 주보 문구"]');
    await draft.clearValue();
    await draft.setValue("캔버스에서 고친 제목");
    await browser.$(EDITOR).$("button=적용").click();
    assert.equal(await status.getText(), "수정했습니다. 왼쪽 입력에도 반영되었습니다.");
    assert.equal(await fieldValue(browser, "bulletin-sermon-title"), "캔버스에서 고친 제목");

    // A text printed for two fields is not guessed.
    await typeInto(browser, "bulletin-preacher", "담임목사");
    await clickPrinted(browser, "span", "담임목사");
    assert.equal(await status.getText(), "같은 문구가 여러 항목에 있습니다. 위의 항목 선택에서 수정할 곳을 골라 주세요.");

    // A choice made stale by typing in the form cannot be applied.
    await browser.$('select[aria-label="캔버스 수정 항목"]').selectByAttribute("value", "1");
    await typeInto(browser, "bulletin-preacher", "다른 목사");
    assert.equal(await browser.$(EDITOR).$("button=적용").isEnabled(), false);
    assert.equal(await browser.$(EDITOR).$('[role="alert"]').getText(), "왼쪽에서 내용이 변경되었습니다. 항목을 다시 선택해 주세요.");
  });

  test("printing builds an A4 landscape document without margin: two sheets, one for compact", async () => {
    for (const [id, sheets] of [
      ["classic-navy", 2],
      ["compact", 1],
    ] as const) {
      await openEditor(browser, `?date=${sunday}`);
      await chooseDesign(browser, id);
      await browser.waitUntil(async () => (await shownDesign(browser)).design === id);
      // A zoom set by hand never reaches paper.
      await browser.$('button[aria-label="축소"]').click();
      await holdPrint(browser);
      await browser.$("[data-print-button]").click();
      const held = await heldPrint(browser);
      const printed = await browser.execute((html: string) => {
        const doc = new DOMParser().parseFromString(html, "text/html");
        const css = Array.from(doc.querySelectorAll("style"))
          .map((s) => s.textContent ?? "")
          .join("\n");
        return {
          title: doc.title,
          sheets: doc.querySelectorAll(".a4-sheet").length,
          folds: doc.querySelectorAll(".a4-fold").length,
          design: doc.querySelector(".a4-print-container")?.getAttribute("data-design") ?? null,
          zoomed: /zoom:\s*0\./.test(doc.body.innerHTML),
          css,
        };
      }, held);
      assert.equal(printed.title, "주보 인쇄");
      assert.equal(printed.design, id);
      assert.equal(printed.sheets, sheets);
      assert.match(printed.css, /@page\s*\{\s*size:\s*A4 landscape;\s*margin:\s*0;?\s*\}/);
      assert.match(printed.css, /\.a4-sheet\s*\{[^}]*width:\s*297mm[^}]*height:\s*210mm/);
      assert.match(printed.css, /\.a4-fold\s*\{\s*display:\s*none/);
      assert.match(printed.css, /print-color-adjust:\s*exact/);
      assert.equal(printed.zoomed, false);
    }
  });

  test("the phone view shows the bulletin and cannot print", async () => {
    await openEditor(browser, `?date=${sunday}`);
    await browser.$(EDITOR).$("button=모바일").click();
    const preview = await browser.$("[data-mobile-preview]");
    await preview.waitForExist({ timeout: 10_000 });
    assert.match(await preview.getText(), /주의 길을 걷는 사람/);
    assert.equal(await browser.$("[data-print-button]").isEnabled(), false);
    assert.equal(await browser.$(PRINT_AREA).isExisting(), false);
  });

  test("a design chosen in the picker shows in the editor", async () => {
    await browser.execute(() => {
      localStorage.removeItem("bulletin-template-id");
      localStorage.setItem("bulletin-design-hwp", "1");
    });
    await openPage(browser, "/dashboard/bulletin/builder");
    await browser.$("[data-design-picker]").waitForExist({ timeout: 30_000 });
    await browser.waitUntil(async () => (await browser.$$("[data-thumbnail] .a4-print-container").length) === 8, {
      timeout: 10_000,
      timeoutMsg: "eight live thumbnails",
    });
    assert.equal(await browser.$("[data-chosen-name]").getText(), "정중한 네이비");
    assert.equal(await browser.$("[data-apply-design]").getText(), "이 디자인 적용");
    await browser.$('[data-design-card="warm-cream"]').click();
    assert.equal(await browser.$("[data-chosen-name]").getText(), "따뜻한 크림");
    await browser.$('[data-picker-preview="warm-cream"] .a4-print-container[data-design="warm-cream"]').waitForExist({ timeout: 10_000 });
    await browser.$("[data-apply-design]").click();
    await browser.$("[data-applied-notice]").waitForExist({ timeout: 5_000 });
    assert.equal(await browser.$("[data-apply-design]").getText(), "적용됨");
    assert.equal(await browser.$("[data-apply-design]").isEnabled(), false);
    assert.match(await browser.$('[data-design-card="warm-cream"]').getText(), /사용 중/);
    assert.deepEqual(
      await browser.execute(() => [localStorage.getItem("bulletin-template-id"), localStorage.getItem("bulletin-design-hwp")]),
      ["warm-cream", null],
    );

    await openEditor(browser, `?date=${sunday}`);
    assert.equal(await browser.$("#bulletin-canvas-design").getValue(), "warm-cream");
    assert.equal((await shownDesign(browser)).design, "warm-cream");
  });

  test("불러오기 lays an archived bulletin over the editor after a confirmation", async () => {
    await sql(browser, "INSERT INTO bulletins (id, tenant_id, date, sermon_title, preacher, news, worship_order, updated_at) VALUES ('old', 'local', '2026-03-01', '지난 설교', '', '지난 소식', ?, '2026-03-01T00:00:00.000Z')", [
      JSON.stringify({ churchMotto: "지난 표어" }),
    ]);
    await sql(
      browser,
      "INSERT INTO local_documents (id, tenant_id, title, category, local_path, file_type, file_size, created_at) VALUES ('arch', 'local', '2026-03-01 주보', '주보 보관함', 'x', 'text/html', 3072, '2026-03-02T09:00:00.000Z')",
      [],
    );
    await openEditor(browser, `?date=${sunday}`);
    await browser.$(EDITOR).$("button=불러오기").click();
    const dialog = browser.$("[data-archive-dialog]");
    await dialog.$("span=2026-03-01 주보").waitForExist({ timeout: 10_000 });
    assert.match(await dialog.getText(), /3\.0 KB/);

    // The native confirmation is answered here: the bridge's question goes to the test.
    const answer = async (accept: boolean) => {
      await browser.execute((yes: boolean) => {
        const w = window as unknown as {
          __asked: string[];
          __RASU_INTERNALS__: { invoke: (c: string, a: Record<string, unknown>) => Promise<unknown> };
        };
        const bridge = w.__RASU_INTERNALS__;
        const original = bridge.invoke;
        w.__asked = [];
        bridge.invoke = (command, args) => {
          if (command === "plugin:dialog|message" && args.buttons === "OkCancel") {
            w.__asked.push(`${String(args.title)}: ${String(args.message)}`);
            bridge.invoke = original;
            return Promise.resolve(yes);
          }
          return original(command, args);
        };
      }, accept);
      await dialog.$("li").$("button=불러오기").click();
      await browser.waitUntil(async () => (await browser.execute(() => (window as unknown as { __asked: string[] }).__asked.length)) === 1, {
        timeout: 10_000,
        timeoutMsg: "no confirmation",
      });
      assert.deepEqual(await browser.execute(() => (window as unknown as { __asked: string[] }).__asked), [
        "주보 불러오기: 이전 주보를 불러오시겠습니까?\n현재 작성 중인 주보 에디터 내용이 모두 대체되며 복구할 수 없습니다.",
      ]);
    };
    // Declining leaves the editor as it was.
    await answer(false);
    assert.equal(await fieldValue(browser, "bulletin-sermon-title"), "주의 길을 걷는 사람");

    await answer(true);
    await dialog.waitForExist({ reverse: true, timeout: 10_000 });
    assert.deepEqual(await recordedAlerts(browser), ["2026-03-01 주보를 성공적으로 불러왔습니다."]);
    assert.equal(await fieldValue(browser, "bulletin-sermon-title"), "지난 설교");
    assert.equal(await fieldValue(browser, "bulletin-preacher"), "김목자", "an empty stored value keeps the current one");
    assert.equal(await fieldValue(browser, "bulletin-date"), "2026-03-01");
  });

  test("the sample date's stored bulletin is unchanged", async () => {
    const rows = await select<{ sermon_title: string; news: string; updated_at: string }>(
      browser,
      "SELECT sermon_title, news, updated_at FROM bulletins WHERE date = '2026-05-24'",
    );
    assert.deepEqual(rows, [{ sermon_title: "보관된 설교", news: "보관된 소식", updated_at: "2026-05-20T00:00:00.000Z" }]);
  });
});
