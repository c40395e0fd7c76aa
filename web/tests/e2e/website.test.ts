// The church website in the real app: the preview without a site, the
// builder's first opening (one row, the wizard), a template draft that the
// preview frame shows before saving, reordering with the pointer and the
// keyboard, a live title edit, saving and reloading, a refused save of
// duplicate ids, a background image reduced to a 1600 px JPEG, and the
// slider / scrolling switch at 768 px.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";

import { APP_ORIGIN, openPage, openUncovered, useApp, type Browser } from "./support/app";
import { select } from "./support/sql";

const BUILDER = "/dashboard/website";

async function storedTypes(browser: Browser): Promise<string[]> {
  const rows = await select<{ type: string }>(browser, "SELECT type FROM website_sections ORDER BY sort_order");
  return rows.map((r) => r.type);
}

async function listedTypes(browser: Browser): Promise<string[]> {
  return browser.execute(() => Array.from(document.querySelectorAll("[data-section-row]"), (el) => el.getAttribute("data-section-type") ?? ""));
}

/** Runs `fn` inside the builder's preview frame (or the frame matching `selector`). */
async function inFrame<T>(browser: Browser, fn: () => Promise<T>, selector = "[data-preview-frame]"): Promise<T> {
  await browser.switchFrame(await browser.$(selector));
  try {
    return await fn();
  } finally {
    await browser.switchFrame(null);
  }
}

async function frameText(browser: Browser, css: string): Promise<string | null> {
  return inFrame(browser, () => browser.execute((sel: string) => document.querySelector(sel)?.textContent ?? null, css));
}

async function waitForStatus(browser: Browser, text: string): Promise<void> {
  await browser.waitUntil(async () => (await browser.$("[data-draft-status]").getText()) === text, {
    timeout: 20_000,
    timeoutMsg: `status did not become "${text}"`,
  });
}

describe("website builder and preview", () => {
  const app = useApp();
  let browser: Browser;
  beforeEach(() => {
    browser = app().browser;
  });

  test("/preview without a site shows the preview name, the default menu and the empty notice", async () => {
    await openPage(browser, "/preview");
    await browser.$("[data-site-renderer]").waitForExist({ timeout: 30_000 });
    assert.equal(await browser.execute(() => document.querySelector("[data-site-name]")?.textContent), "preview Church");
    assert.deepEqual(
      await browser.execute(() => Array.from(document.querySelectorAll("[data-site-menu] a"), (a) => [a.textContent, a.getAttribute("href")])),
      [["홈", "#hero"], ["예배 안내", "#features"], ["오시는 길", "#location"]],
    );
    assert.match(await browser.$("[data-preview-empty]").getText(), /등록된 섹션이 없습니다\. 홈페이지 빌더에서 섹션을 추가해주세요\./);
    assert.deepEqual(await select(browser, "SELECT id FROM websites"), [], "the preview creates nothing");
  });

  test("the first opening creates one website row and shows the wizard", async () => {
    await openUncovered(browser, BUILDER, '[data-website-builder="wizard"]');
    const rows = await select<{ site_title: string; is_setup_completed: number; tenant_id: string }>(
      browser,
      "SELECT site_title, is_setup_completed, tenant_id FROM websites",
    );
    assert.deepEqual(rows, [{ site_title: "우리교회", is_setup_completed: 0, tenant_id: "local" }]);
    await openUncovered(browser, BUILDER, '[data-website-builder="wizard"]');
    assert.equal((await select(browser, "SELECT id FROM websites")).length, 1, "opening again creates no second row");
  });

  test("a template draft shows in the frame before it is saved", async () => {
    await browser.$("[data-wizard-name]").setValue("  새빛교회 ");
    await browser.$("button=다음: 템플릿 선택").click();
    await browser.$('[data-template="medium_fullpage"]').click();
    await browser.$("[data-wizard-create]").click();
    await browser.$('[data-website-builder="editor"]').waitForExist({ timeout: 10_000 });
    assert.deepEqual(await listedTypes(browser), ["header", "hero", "features", "serviceTimes", "sermons", "gallery", "location", "footer"]);
    await browser.waitUntil(async () => (await frameText(browser, "[data-site-name]")) === "  새빛교회 ", {
      timeout: 20_000,
      timeoutMsg: "the frame did not show the unsaved draft",
    });
    assert.deepEqual(await storedTypes(browser), [], "nothing is stored before saving");
    assert.equal(await inFrame(browser, () => browser.execute(() => window.location.origin)), APP_ORIGIN, "the frame has the app's own origin");
  });

  test("rows move with the pointer and with the keyboard", async () => {
    const grip = (type: string) => browser.$(`[data-section-row][data-section-type="${type}"] [data-grip]`);
    const from = await grip("features");
    const to = await grip("header");
    const dy = (await to.getLocation()).y - (await from.getLocation()).y;
    await browser
      .action("pointer")
      .move({ origin: from, x: 0, y: 0 })
      .down({ button: 0 })
      .move({ origin: from, x: 0, y: Math.round(dy / 3), duration: 100 })
      .move({ origin: from, x: 0, y: Math.round((2 * dy) / 3), duration: 100 })
      .move({ origin: from, x: 0, y: dy - 2, duration: 100 })
      .pause(150)
      .up({ button: 0 })
      .perform();
    await browser.waitUntil(async () => (await listedTypes(browser))[0] === "features", { timeout: 10_000, timeoutMsg: "the pointer drag did not move the row" });
    assert.deepEqual(await listedTypes(browser), ["features", "header", "hero", "serviceTimes", "sermons", "gallery", "location", "footer"]);

    await browser.execute(() => (document.querySelector('[data-section-row][data-section-type="serviceTimes"] [data-grip]') as HTMLElement).focus());
    for (const key of [" ", "ArrowUp", " "]) {
      await browser.keys([key]);
      await browser.pause(300);
    }
    await browser.waitUntil(async () => (await listedTypes(browser))[2] === "serviceTimes", { timeout: 10_000, timeoutMsg: "the keyboard did not move the row" });
    assert.deepEqual(await listedTypes(browser), ["features", "header", "serviceTimes", "hero", "sermons", "gallery", "location", "footer"]);
  });

  test("a hero title typed in the panel reaches the frame before saving; saving keeps the order across a reload", async () => {
    await browser.$('[data-section-row][data-section-type="hero"]').click();
    const title = await browser.$('[data-properties-panel] input[aria-label="타이틀"]');
    await title.waitForExist({ timeout: 5_000 });
    // The opened panel narrows the frame below 768 px, so the page turns from
    // slides into a scrolling page: the selected hero stays highlighted and in view.
    await browser.waitUntil(
      async () =>
        inFrame(browser, () =>
          browser.execute(() => {
            const lit = Array.from(document.querySelectorAll(".builder-highlight"));
            const layout = document.querySelector("[data-site-renderer]")?.getAttribute("data-layout");
            return layout === "standard" && lit.length === 1 && lit[0].getAttribute("data-section-type") === "hero" && Math.abs(lit[0].getBoundingClientRect().top) < 2;
          }),
        ),
      { timeout: 10_000, timeoutMsg: "the selected section was not shown after the frame narrowed" },
    );
    await title.clearValue();
    await title.setValue("주님의 교회");
    await browser.waitUntil(async () => (await frameText(browser, '[data-section-type="hero"] h1')) === "주님의 교회", {
      timeout: 10_000,
      timeoutMsg: "the typed title did not reach the frame",
    });
    assert.deepEqual(await storedTypes(browser), []);

    await browser.$("[data-save-draft]").click();
    await waitForStatus(browser, "이 PC에 초안을 저장했습니다. 공개 사이트 배포는 별도 연결이 필요합니다.");
    const order = ["features", "header", "serviceTimes", "hero", "sermons", "gallery", "location", "footer"];
    assert.deepEqual(await storedTypes(browser), order);
    const [site] = await select<{ is_setup_completed: number }>(browser, "SELECT is_setup_completed FROM websites");
    assert.equal(site.is_setup_completed, 1);
    const sortOrders = await select<{ sort_order: number }>(browser, "SELECT sort_order FROM website_sections ORDER BY sort_order");
    assert.deepEqual(sortOrders.map((r) => r.sort_order), [0, 1, 2, 3, 4, 5, 6, 7]);
    const ids = await select<{ id: string }>(browser, "SELECT id FROM website_sections");
    for (const { id } of ids) assert.match(id, /^[0-9a-f-]{36}$/);

    await openUncovered(browser, BUILDER, '[data-website-builder="editor"]');
    await browser.$("[data-section-row]").waitForExist({ timeout: 10_000 });
    assert.deepEqual(await listedTypes(browser), order);
    assert.match(await browser.$("[data-draft-status]").getText(), /^마지막 저장: /);
  });

  test("duplicate section ids are refused and change nothing", async () => {
    const before = await select(browser, "SELECT id, type, sort_order, content FROM website_sections ORDER BY sort_order");
    await browser.execute(() => {
      Object.defineProperty(window.crypto, "randomUUID", { value: () => "00000000-0000-4000-8000-000000000000", configurable: true });
    });
    await browser.$('[data-add-section="gallery"]').click();
    await browser.$('[data-add-section="calendar"]').click();
    await browser.$("[data-save-draft]").click();
    await waitForStatus(browser, "저장 실패: 홈페이지 섹션 식별자가 중복되었습니다");
    assert.deepEqual(await select(browser, "SELECT id, type, sort_order, content FROM website_sections ORDER BY sort_order"), before);
    assert.equal((await listedTypes(browser)).length, 10, "the draft in memory stays as it was");
    await openUncovered(browser, BUILDER, '[data-website-builder="editor"]');
    await browser.$("[data-section-row]").waitForExist({ timeout: 10_000 });
  });

  test("a background image is stored as a JPEG with its longer side at 1600 px", async () => {
    await browser.$('[data-section-row][data-section-type="hero"]').click();
    await browser.$("[data-background-drop]").waitForExist({ timeout: 5_000 });
    await browser.executeAsync((done: () => void) => {
      const canvas = document.createElement("canvas");
      canvas.width = 4000;
      canvas.height = 3000;
      const g = canvas.getContext("2d")!;
      g.fillStyle = "#336699";
      g.fillRect(0, 0, 4000, 3000);
      canvas.toBlob((blob) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([blob!], "photo.png", { type: "image/png" }));
        document.querySelector("[data-background-drop]")!.dispatchEvent(new DragEvent("drop", { bubbles: true, cancelable: true, dataTransfer: transfer }));
        done();
      }, "image/png");
    });
    // The frame gets the image by a blob address of the draft's JPEG bytes.
    const image = async () =>
      inFrame(browser, () =>
        browser.execute(() => {
          const img = document.querySelector('[data-section-type="hero"] img') as HTMLImageElement | null;
          return img && img.complete && img.naturalWidth > 0 ? { scheme: img.src.split(":")[0], width: img.naturalWidth, height: img.naturalHeight } : null;
        }),
      );
    await browser.waitUntil(async () => (await image()) !== null, { timeout: 20_000, timeoutMsg: "the image did not reach the frame" });
    assert.deepEqual(await image(), { scheme: "blob", width: 1600, height: 1200 });
    assert.equal(await browser.execute(() => (document.querySelector("[data-background-drop] img") as HTMLImageElement).src.slice(0, 23)), "data:image/jpeg;base64,");
    await browser.$("[data-save-draft]").click();
    await waitForStatus(browser, "이 PC에 초안을 저장했습니다. 공개 사이트 배포는 별도 연결이 필요합니다.");
    const [hero] = await select<{ settings: string }>(browser, "SELECT settings FROM website_sections WHERE type = 'hero'");
    assert.match(JSON.parse(hero.settings).backgroundImage, /^data:image\/jpeg;base64,/, "the draft stores the JPEG itself");
  });

  test("the frame pages as slides from 768 px and scrolls below", async () => {
    // Without the properties panel the desktop frame is wider than 768 px.
    await browser.$('[data-properties-panel] button[aria-label="닫기"]').click();
    await browser.waitUntil(async () => (await inFrame(browser, () => browser.$("[data-site-renderer]").getAttribute("data-layout"))) === "fullpage", {
      timeout: 10_000,
      timeoutMsg: "the desktop frame did not page as slides",
    });
    await browser.$("button=모바일 뷰").click();
    await browser.waitUntil(async () => (await inFrame(browser, () => browser.$("[data-site-renderer]").getAttribute("data-layout"))) === "standard", {
      timeout: 10_000,
      timeoutMsg: "the phone-sized frame did not scroll",
    });
    await browser.$("button=데스크탑 뷰").click();

    const rows = await select<{ id: string; website_id: string; type: string; sort_order: number; content: string; settings: string }>(
      browser,
      "SELECT * FROM website_sections ORDER BY sort_order",
    );
    const sections = rows.map((r) => ({ ...r, content: JSON.parse(r.content), settings: JSON.parse(r.settings) }));
    // A calendar too: its month opens on May 2026 once the page runs in the browser.
    sections.push({ id: "calendar-probe", website_id: rows[0].website_id, type: "calendar", sort_order: rows.length, content: {}, settings: {} });
    await browser.execute(() => {
      for (const width of [768, 767]) {
        const frame = document.createElement("iframe");
        frame.id = `probe-${width}`;
        frame.src = "/preview";
        frame.style.width = `${width}px`;
        frame.style.height = "600px";
        frame.style.border = "0";
        document.body.append(frame);
      }
    });
    for (const width of [768, 767]) {
      await browser.waitUntil(
        async () =>
          browser.execute(
            (id: string, list: unknown) => {
              const frame = document.getElementById(id) as HTMLIFrameElement;
              if (frame.contentDocument?.readyState !== "complete") return false;
              frame.contentWindow!.postMessage({ type: "UPDATE_PREVIEW", sections: list }, window.location.origin);
              return frame.contentDocument.querySelector("[data-site-renderer]") !== null;
            },
            `probe-${width}`,
            sections,
          ),
        { timeout: 20_000, timeoutMsg: `the ${width}px frame did not draw` },
      );
    }
    assert.equal(await inFrame(browser, () => browser.$("[data-site-renderer]").getAttribute("data-layout"), "#probe-768"), "fullpage");
    assert.equal(await inFrame(browser, () => browser.$("[data-site-renderer]").getAttribute("data-layout"), "#probe-767"), "standard");
    const month = () => browser.execute(() => document.querySelector("#section-calendar-probe [data-calendar-month]")?.textContent ?? null);
    await browser.waitUntil(async () => (await inFrame(browser, month, "#probe-767")) === "2026년 5월", {
      timeout: 10_000,
      timeoutMsg: "the calendar did not show its month",
    });
    await browser.execute(() => document.querySelectorAll('iframe[id^="probe-"]').forEach((f) => f.remove()));
  });

  test("/preview opened on its own reads the saved site", async () => {
    await openPage(browser, "/preview");
    await browser.$("[data-site-renderer]").waitForExist({ timeout: 30_000 });
    assert.equal(await browser.execute(() => document.querySelector("[data-site-name]")?.textContent), "  새빛교회 ");
    assert.equal(await browser.$('[data-section-type="hero"] h1').getText(), "주님의 교회");
    assert.equal(await browser.$("[data-site-renderer]").getAttribute("data-layout"), "fullpage");
    // The hosted widgets show their empty states; the sermons fall back to the section's own videos.
    await browser.$("[data-sermon-card]").waitForExist({ timeout: 20_000 });
    assert.equal(await browser.execute(() => document.querySelectorAll("[data-sermon-card]").length), 4);
    await browser.waitUntil(async () => (await browser.$("[data-gallery]").getText()).includes("아직 등록된 갤러리가 없습니다"), { timeout: 20_000 });
  });
});
