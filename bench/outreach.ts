// Outreach on generated fixtures, in the real window, timed to the painted
// frame: a filter keystroke over 2,000 sermons; a finder keystroke over
// 5,000 members and a preparation record to all of them stored and read
// back; 200 albums listed; an album of 1,000 photos opened. Prints the
// median and worst of the runs. Not a test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/outreach.ts [runs]
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { deflateSync } from "node:zlib";

import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";
import { stats, timed } from "./timing";

const runs = Number(process.argv[2] ?? 10);
const CHUNK = 500;

async function write(browser: Browser, statements: Array<{ sql: string; values: unknown[] }>): Promise<void> {
  for (let i = 0; i < statements.length; i += CHUNK) {
    const error = await browser.executeAsync(
      (s: unknown, done: (e: string | null) => void) => {
        const bridge = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: unknown) => Promise<unknown> } }).__RASU_INTERNALS__;
        bridge.invoke("execute_sqlite_write_transaction", { statements: s }).then(
          () => done(null),
          (e) => done(String(e)),
        );
      },
      statements.slice(i, i + CHUNK),
    );
    if (error) throw new Error(error);
  }
}

/** A tiny valid PNG (one grey pixel, stretched by the grid). */
function tinyPng(): Buffer {
  const crc = (buf: Buffer) => {
    let c = 0xffffffff;
    for (const b of buf) {
      c ^= b;
      for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    }
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type: string, data: Buffer) => {
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const out = Buffer.alloc(12 + data.length);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), 8 + data.length);
    return out;
  };
  const header = Buffer.from([0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0]);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header), chunk("IDAT", deflateSync(Buffer.from([0, 128]))), chunk("IEND", Buffer.alloc(0))]);
}

const setInput = (selector: string, value: string) =>
  `const el = document.querySelector(${JSON.stringify(selector)}); Object.getOwnPropertyDescriptor(el instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype, "value").set.call(el, ${JSON.stringify(value)}); el.dispatchEvent(new Event("input", { bubbles: true }));`;
/** Render plus layout of an input event, measured inside the page (React commits a discrete event at once). */
async function renderAndLayout(browser: Browser, selector: string, value: string): Promise<number> {
  return browser.execute(
    (sel: string, v: string) => {
      const t0 = performance.now();
      const el = document.querySelector(sel) as HTMLInputElement;
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(el, v);
      el.dispatchEvent(new Event("input", { bubbles: true }));
      void document.body.offsetHeight;
      return performance.now() - t0;
    },
    selector,
    value,
  );
}

const textIs = (selector: string, text: string) => `document.querySelector(${JSON.stringify(selector)})?.textContent === ${JSON.stringify(text)}`;

async function main(): Promise<void> {
  const app = await startApp();
  const browser = app.browser;
  try {
    await openPage(browser, "/dashboard");
    await browser.waitUntil(() => browser.execute(() => "__RASU_INTERNALS__" in window), { timeout: 30_000 });

    // Fixtures.
    const cats = ["주일예배", "수요예배", "새벽기도", "특별집회", "기타"];
    await write(browser, Array.from({ length: 2000 }, (_, i) => ({
      sql: "INSERT INTO sermons (id, tenant_id, title, bible_verse, category, series, youtube_url, youtube_id, sermon_date, created_at) VALUES (?, 'local', ?, ?, ?, ?, ?, ?, ?, ?)",
      values: [`s-${i}`, `설교 ${i} 믿음과 소망`, `요한복음 ${(i % 21) + 1}:${(i % 30) + 1}`, cats[i % 5], `시리즈 ${i % 40}`, `https://youtu.be/v${i}`, `v${i}`, `20${10 + (i % 16)}-0${(i % 9) + 1}-1${i % 10}`, new Date().toISOString()],
    })));
    await write(browser, Array.from({ length: 5000 }, (_, i) => ({
      sql: "INSERT INTO people (id, tenant_id, name, phone, role, department) VALUES (?, 'local', ?, ?, ?, ?)",
      values: [`m-${i}`, `성도${i}`, `010-${String(1000 + (i % 9000))}-${String(i).padStart(4, "0").slice(-4)}`, ["성도", "안수집사", "권사", "장로"][i % 4], `${(i % 30) + 1}구역`],
    })));
    const photos = join(app.home.appConfig, "photos", "album-big");
    mkdirSync(photos, { recursive: true });
    const png = tinyPng();
    const albumRows = Array.from({ length: 200 }, (_, i) => ({
      sql: "INSERT INTO gallery_albums (id, tenant_id, title, sort_order, event_date) VALUES (?, 'local', ?, ?, '2026-04-05')",
      values: [i === 0 ? "album-big" : `album-${i}`, `앨범 ${i}`, i],
    }));
    const photoRows = Array.from({ length: 1000 }, (_, i) => {
      const path = join(photos, `${String(i).padStart(4, "0")}.png`);
      writeFileSync(path, png);
      return { sql: "INSERT INTO gallery_photos (id, tenant_id, album_id, image_url, sort_order) VALUES (?, 'local', 'album-big', ?, ?)", values: [`p-${i}`, path, i] };
    });
    await write(browser, [...albumRows, ...photoRows]);

    // Sermons: a filter keystroke.
    await openPage(browser, "/dashboard/sermons");
    await browser.$("[data-sermon-count]").waitForExist({ timeout: 60_000 });
    const verseMatches = Array.from({ length: 2000 }, (_, i) => (i % 21) + 1).filter((n) => n === 3).length;
    const sermonKeys: number[] = [];
    for (let r = 0; r < runs; r++) {
      sermonKeys.push(await timed(browser, setInput('input[aria-label="설교 검색"]', "요한복음 3"), textIs("[data-sermon-count]", `총 ${verseMatches}개의 설교 (전체 2000개 중)`)));
      sermonKeys.push(await timed(browser, setInput('input[aria-label="설교 검색"]', ""), textIs("[data-sermon-count]", "총 2000개의 설교")));
    }
    console.log(`sermons (2,000) filter keystroke, to the painted frame: ${stats(sermonKeys)}`);
    const sermonRender: number[] = [];
    for (let r = 0; r < runs; r++) {
      sermonRender.push(await renderAndLayout(browser, 'input[aria-label="설교 검색"]', "요한복음 3"));
      sermonRender.push(await renderAndLayout(browser, 'input[aria-label="설교 검색"]', ""));
    }
    console.log(`sermons (2,000) filter keystroke, render and layout: ${stats(sermonRender)}`);

    // Messages: a finder keystroke, then a record to all 5,000.
    await openPage(browser, "/dashboard/messages");
    await browser.$("[data-finder-count]").waitForExist({ timeout: 60_000 });
    const finderKeys: number[] = [];
    for (let r = 0; r < runs; r++) {
      finderKeys.push(await timed(browser, setInput('input[aria-label="성도 검색"]', "성도12"), textIs("[data-finder-count]", "검색 결과 111명")));
      finderKeys.push(await timed(browser, setInput('input[aria-label="성도 검색"]', ""), textIs("[data-finder-count]", "검색 결과 5000명")));
    }
    console.log(`messages (5,000 members) finder keystroke, to the painted frame: ${stats(finderKeys)}`);
    const finderRender: number[] = [];
    for (let r = 0; r < runs; r++) {
      finderRender.push(await renderAndLayout(browser, 'input[aria-label="성도 검색"]', "성도12"));
      finderRender.push(await renderAndLayout(browser, 'input[aria-label="성도 검색"]', ""));
    }
    console.log(`messages (5,000 members) finder keystroke, render and layout: ${stats(finderRender)}`);
    const saves: number[] = [];
    for (let r = 0; r < Math.min(runs, 3); r++) {
      await openPage(browser, "/dashboard/messages");
      await browser.$("[data-finder-count]").waitForExist({ timeout: 60_000 });
      await browser.execute(() => (Array.from(document.querySelectorAll("button")).find((b) => b.textContent?.startsWith("전체 선택")) as HTMLButtonElement).click());
      await browser.execute(setInput('textarea[aria-label="메시지 본문"]', `#{이름} #{직분}님, 주일 예배에 초대합니다. ${r}`));
      await browser.waitUntil(() => browser.execute(() => document.querySelector("[data-recipient-count]")?.textContent === "발송 대상 5000명"));
      saves.push(
        await timed(
          browser,
          `(Array.from(document.querySelectorAll("button")).find((b) => b.textContent?.includes("준비 기록 저장"))).click();`,
          `!!document.querySelector("[data-saved-banner]")`,
        ),
      );
    }
    console.log(`messages: record to 5,000 recipients stored and read back: ${stats(saves, 0)}`);

    // Gallery: 200 albums listed (tab opened), an album of 1,000 photos opened.
    await openPage(browser, "/dashboard/community");
    await browser.$("[data-album]").waitForExist({ timeout: 60_000 });
    const lists: number[] = [];
    const opens: number[] = [];
    for (let r = 0; r < runs; r++) {
      await browser.execute(() => (Array.from(document.querySelectorAll("[role=tab]")).find((b) => b.textContent?.includes("기도")) as HTMLElement).click());
      lists.push(await timed(browser, `(Array.from(document.querySelectorAll("[role=tab]")).find((b) => b.textContent?.includes("갤러리"))).click();`, `document.querySelectorAll("[data-album]").length === 200`));
      opens.push(await timed(browser, `document.querySelector('[data-album="album-big"] button[aria-expanded]').click();`, `document.querySelectorAll("[data-photo]").length === 1000`));
      await browser.execute(() => (document.querySelector('[data-album="album-big"] button[aria-expanded]') as HTMLElement).click());
    }
    console.log(`gallery: 200 albums listed: ${stats(lists)}`);
    console.log(`gallery: album of 1,000 photos opened: ${stats(opens)}`);
  } finally {
    await app.close();
  }
}

void main().catch((err) => {
  console.error(err);
  process.exit(1);
});
