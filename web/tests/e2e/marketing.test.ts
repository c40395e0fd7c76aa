// The product pages in the real app: every page's heading, moving between
// them through the bar, an anchor landing below the fixed bar, the narrow
// menu, where the download links lead, and the feature carousel under a
// real pointer.
import assert from "node:assert/strict";
import { after, describe, test } from "node:test";

import { APP_ORIGIN, openPage, type Browser } from "./support/app";
import { useSharedApp } from "./support/one-app";

const HOME_HEADING = "사역에만 집중하세요. 행정은 라수가 함께합니다.";

const PAGES: Array<[path: string, heading: string]> = [
  ["/", HOME_HEADING],
  ["/features", "교회 행정의 처음부터 끝까지"],
  ["/security", "교인 정보를 지키는 것이 라수의 첫 번째 설계 원칙입니다"],
  ["/download", "라수 데스크톱 앱"],
  ["/about", "라수가 만들어진 이유"],
];

/** The page's h1 as one line, once it is there and shown. */
async function heading(browser: Browser): Promise<string> {
  let text = "";
  await browser.waitUntil(
    async () => {
      text = await browser.execute(() => {
        const h1 = document.querySelector("main h1");
        if (!h1 || document.readyState !== "complete") return "";
        // Shown: the hero has faded in (its wrapper's opacity reached 1).
        let el: Element | null = h1;
        while (el) {
          if (Number(getComputedStyle(el).opacity) < 1) return "";
          el = el.parentElement;
        }
        return (h1 as HTMLElement).innerText.replace(/\s+/g, " ").trim();
      });
      return text !== "";
    },
    { timeout: 20_000, timeoutMsg: "no heading shown" },
  );
  return text;
}

async function waitPath(browser: Browser, path: string): Promise<void> {
  await browser.waitUntil(async () => new URL(await browser.getUrl()).pathname === path, {
    timeout: 15_000,
    timeoutMsg: `did not reach ${path} (at ${await browser.getUrl()})`,
  });
}

/** Until `read` answers the same twice 300 ms apart (scrolling and animations have settled). */
async function settled<T>(browser: Browser, read: () => Promise<T>): Promise<T> {
  let last = JSON.stringify(await read());
  for (let i = 0; i < 40; i++) {
    await browser.pause(300);
    const now = await read();
    if (JSON.stringify(now) === last) return now;
    last = JSON.stringify(now);
  }
  throw new Error("did not settle");
}

describe("product pages", () => {
  const app = useSharedApp();
  const browser = () => app().browser;

  test("each page shows its heading, by address and through the bar", async () => {
    for (const [path, expected] of PAGES) {
      await openPage(browser(), path);
      assert.equal(await heading(browser()), expected, path);
    }
    // Moving through the bar keeps the page (no reload) and shows the next heading.
    await openPage(browser(), "/");
    await heading(browser());
    await browser().execute(() => ((window as unknown as { __samePage: boolean }).__samePage = true));
    for (const [label, path] of [["기능", "/features"], ["보안과 데이터", "/security"], ["소개", "/about"], ["다운로드", "/download"]]) {
      const link = await browser().$(`header nav a[href='${path}']`);
      assert.equal(await link.getText(), label);
      await link.click();
      await waitPath(browser(), path);
      assert.equal(await heading(browser()), PAGES.find(([p]) => p === path)![1], path);
    }
    // A footer link, clicked at the bottom of a page: the next page starts at its top at once.
    await browser().execute(() => window.scrollTo({ top: document.body.scrollHeight, behavior: "instant" }));
    await browser().$("footer a[href='/about']").click();
    let scrolled: number | null = null;
    await browser().waitUntil(async () => {
      scrolled = await browser().execute(() => (location.pathname === "/about" ? window.scrollY : null));
      return scrolled !== null;
    });
    assert.equal(scrolled, 0);
    assert.equal(await browser().execute(() => (window as unknown as { __samePage?: boolean }).__samePage), true, "a link reloaded the page");
  });

  test('"/features#compliance" puts the section and its heading below the fixed bar', async () => {
    await openPage(browser(), "/features#compliance");
    await heading(browser());
    const box = await settled(browser(), () =>
      browser().execute(() => {
        const bar = document.querySelector("header")!.getBoundingClientRect();
        const section = document.getElementById("compliance")!.getBoundingClientRect();
        const h2 = document.querySelector("#compliance h2")!;
        const h = h2.getBoundingClientRect();
        return { bar: bar.bottom, section: Math.round(section.top), top: h.top, bottom: h.bottom, text: h2.textContent, view: window.innerHeight, scrolled: window.scrollY };
      }),
    );
    assert.equal(box.text, "노회 검사, 더 이상 밤새우지 마세요");
    assert.ok(box.scrolled > 0, "the page did not scroll to the anchor");
    // The anchor lands 6 rem down, below the 4 rem bar; its heading is wholly in view under the bar.
    assert.ok(box.section >= box.bar, `section at ${box.section}, bar ends at ${box.bar}`);
    assert.ok(box.top >= box.bar && box.bottom <= box.view, JSON.stringify(box));
  });

  describe("on a narrow window", () => {
    let size: { width: number; height: number } | undefined;
    const zoom = (value: number) =>
      browser().executeAsync((v: number, done: (e: string | null) => void) => {
        const w = window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown>; metadata?: { currentWebview?: { label?: string } } } };
        const label = w.__RASU_INTERNALS__.metadata?.currentWebview?.label ?? "main";
        w.__RASU_INTERNALS__.invoke("plugin:webview|set_webview_zoom", { label, value: v }).then(
          () => done(null),
          (e) => done(String(e)),
        );
      }, value);
    // The window's smallest width is 900 px; a display scale of 125 % makes
    // the page 720 px wide, below the bar's wide layout. WebDriver places
    // pointer clicks as if unzoomed, so the menu is worked by keyboard.
    const press = async (selector: string) => {
      await browser().execute((sel: string) => (document.querySelector(sel) as HTMLElement).focus(), selector);
      await browser().keys("Enter");
    };

    after(async () => {
      await zoom(1);
      if (size) await browser().setWindowSize(size.width, size.height);
    });

    test("the menu opens from its button and closes after a choice", async () => {
      size = await browser().getWindowSize();
      await browser().setWindowSize(900, 700);
      await openPage(browser(), "/features");
      await heading(browser());
      assert.equal(await zoom(1.25), null);
      await browser().waitUntil(() => browser().execute(() => window.innerWidth < 768), { timeoutMsg: "the page did not narrow" });
      const state = () =>
        browser().execute(() => ({
          label: document.querySelector("header button[aria-controls='marketing-menu']")?.getAttribute("aria-label"),
          panel: document.getElementById("marketing-menu") !== null,
          wideLinks: (document.querySelector("header nav ul") as HTMLElement).offsetParent !== null,
        }));
      assert.deepEqual(await state(), { label: "메뉴 열기", panel: false, wideLinks: false });

      await press("header button[aria-controls='marketing-menu']");
      await browser().waitUntil(async () => (await state()).panel);
      assert.equal((await state()).label, "메뉴 닫기");
      const choices = await browser().execute(() => Array.from(document.querySelectorAll("#marketing-menu a"), (a) => a.textContent?.trim()));
      assert.deepEqual(choices, ["기능", "보안과 데이터", "소개", "다운로드"]);

      // A link of the panel: the page changes and the panel closes.
      await press("#marketing-menu a[href='/security']");
      await waitPath(browser(), "/security");
      await browser().waitUntil(async () => !(await state()).panel, { timeoutMsg: "the panel stayed open after a link" });
      assert.equal((await state()).label, "메뉴 열기");

      // The brand closes it too.
      await press("header button[aria-controls='marketing-menu']");
      await browser().waitUntil(async () => (await state()).panel);
      await press("header a[data-marketing-brand]");
      await waitPath(browser(), "/");
      await browser().waitUntil(async () => !(await state()).panel, { timeoutMsg: "the panel stayed open after the brand" });
    });
  });

  test('every "Windows용 다운로드" leads to "/download"; only its button points at the installer, which the app answers with the home page', async () => {
    const links = () =>
      browser().execute(() =>
        Array.from(document.querySelectorAll("a"), (a) => ({ text: (a.textContent ?? "").trim(), path: new URL(a.href).pathname })),
      );
    for (const [path] of PAGES) {
      await openPage(browser(), path);
      await heading(browser());
      const all = await links();
      const download = all.filter((l) => l.text === "Windows용 다운로드");
      if (path !== "/download") assert.ok(download.length > 0, `${path} has no download link`);
      assert.deepEqual(download.filter((l) => l.path !== "/download"), [], path);
      const installer = all.filter((l) => l.path === "/RasuSetup.exe");
      assert.deepEqual(installer.map((l) => l.text), path === "/download" ? ["Windows용 라수 다운로드"] : [], path);
    }

    await openPage(browser(), "/about");
    await heading(browser());
    const first = await browser().$("main a[data-download-link]");
    await first.scrollIntoView({ block: "center", behavior: "instant" });
    await first.click();
    await waitPath(browser(), "/download");
    assert.equal(await heading(browser()), "라수 데스크톱 앱");

    // No installer ships with the app: its address falls back to the home page.
    await browser().$("a=Windows용 라수 다운로드").click();
    await waitPath(browser(), "/RasuSetup.exe");
    assert.equal(await heading(browser()), HOME_HEADING);
    assert.equal(new URL(await browser().getUrl()).origin, new URL(APP_ORIGIN + "/").origin);
  });

  test("the carousel moves on by itself, holds the fourth entry once clicked, and goes on after the pointer leaves", async () => {
    await openPage(browser(), "/");
    await heading(browser());
    const carousel = () =>
      browser().execute(() => {
        const el = document.querySelector("[data-feature-carousel]") as HTMLElement;
        const visual = el.querySelectorAll("[data-visual]");
        return {
          active: el.dataset.active,
          paused: el.dataset.paused,
          visual: Array.from(visual, (v) => (v as HTMLElement).dataset.visual),
          card: el.querySelector("[data-visual] [data-compliance-card]")?.textContent?.includes("노회 서류 준비 진척도") ?? false,
          title: el.querySelector("[data-visual] .font-mono")?.textContent,
        };
      });
    await browser().execute(() => document.querySelector("[data-feature-carousel]")!.scrollIntoView({ block: "center", behavior: "instant" }));
    // The pointer rests on the bar, away from the carousel.
    await browser().$("header a[data-marketing-brand]").moveTo();
    const start = (await carousel()).active;
    await browser().waitUntil(async () => (await carousel()).active !== start, { timeout: 20_000, timeoutMsg: "the carousel did not move on by itself" });

    await browser().$("[data-feature-carousel] button[data-slide='compliance']").click();
    await browser().waitUntil(async () => (await carousel()).card, { timeout: 10_000, timeoutMsg: "the compliance card is not shown" });
    const held = await carousel();
    assert.deepEqual(held, { active: "compliance", paused: "true", visual: ["compliance"], card: true, title: "라수 — 노회 서류" });

    // Longer than a period with the pointer still over it: nothing moves.
    await browser().pause(6_500);
    assert.deepEqual(await carousel(), held);

    await browser().$("header a[data-marketing-brand]").moveTo();
    await browser().waitUntil(async () => (await carousel()).paused === "false", { timeout: 10_000, timeoutMsg: "leaving did not resume" });
    await browser().waitUntil(async () => (await carousel()).active === "website", { timeout: 20_000, timeoutMsg: "the carousel did not go on after the pointer left" });
  });
});
