// Website builder and preview timings in the real app (not a test: it
// prints figures only).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/website-bench.ts [runs]
//
// On a generated site of 15 sections (one of each type), five of them with
// a 1600 × 1200 JPEG background (about 2 MB of draft), it measures:
//   - keystroke → frame: one character typed into the hero's title field
//     until the preview frame shows it and has painted the next frame;
//   - dragging: the intervals between painted frames of the builder while
//     a section row is dragged with the pointer (button held), and the
//     longest frame after the drop (new order, the frame's slides rebuilt);
//   - save: a click on "초안 저장" until the status line says the draft was
//     stored and read back, painted;
//   - /preview: navigation start until the page has drawn the stored site
//     and painted.
import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";
import { sql } from "../web/tests/e2e/support/sql";
import { stats } from "./timing";

const RUNS = Number(process.argv[2] ?? 10);
const TYPES = [
  "header", "hero", "features", "location", "sermons", "serviceTimes", "bulletin", "gallery",
  "prayerBoard", "smallGroupBoard", "offering", "contactForm", "staffIntro", "calendar", "footer",
];
const WITH_IMAGE = new Set(["hero", "features", "location", "serviceTimes", "offering"]);

/** A 1600 × 1200 JPEG at quality 0.7 made in the page: a gradient with noisy tiles, like a photo's size. */
async function makeBackground(browser: Browser, seed: number): Promise<string> {
  return browser.execute((s: number) => {
    const canvas = document.createElement("canvas");
    canvas.width = 1600;
    canvas.height = 1200;
    const g = canvas.getContext("2d")!;
    const grad = g.createLinearGradient(0, 0, 1600, 1200);
    grad.addColorStop(0, `hsl(${s * 60}, 60%, 40%)`);
    grad.addColorStop(1, `hsl(${s * 60 + 120}, 60%, 70%)`);
    g.fillStyle = grad;
    g.fillRect(0, 0, 1600, 1200);
    let x = s * 7919;
    const rand = () => ((x = (x * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff);
    for (let i = 0; i < 24000; i++) {
      g.fillStyle = `rgba(${rand() * 255},${rand() * 255},${rand() * 255},0.35)`;
      g.fillRect(rand() * 1600, rand() * 1200, 4 + rand() * 10, 4 + rand() * 10);
    }
    return canvas.toDataURL("image/jpeg", 0.7);
  }, seed);
}

async function seedSite(browser: Browser): Promise<number> {
  const websiteId = "bench-site";
  await sql(browser, "DELETE FROM website_sections", []);
  await sql(browser, "DELETE FROM websites", []);
  await sql(browser, "INSERT INTO websites (id, tenant_id, site_title, is_setup_completed, updated_at) VALUES (?, 'local', '벤치교회', 1, ?)", [
    websiteId,
    new Date().toISOString(),
  ]);
  const { sectionRegistry } = await import("../web/lib/website/registry");
  let bytes = 0;
  let seed = 0;
  for (const [i, type] of TYPES.entries()) {
    const entry = sectionRegistry[type as keyof typeof sectionRegistry];
    const content = type === "header" ? { ...entry.defaultContent, churchName: "벤치교회" } : entry.defaultContent;
    const settings: Record<string, unknown> = { ...entry.defaultSettings, ...(type === "header" ? { scrollStyle: "fullpage" } : {}) };
    if (WITH_IMAGE.has(type)) settings.backgroundImage = await makeBackground(browser, ++seed);
    const c = JSON.stringify(content);
    const st = JSON.stringify(settings);
    bytes += c.length + st.length;
    await sql(browser, "INSERT INTO website_sections (id, website_id, type, sort_order, content, settings) VALUES (?, ?, ?, ?, ?, ?)", [
      `00000000-0000-4000-8000-${String(i).padStart(12, "0")}`,
      websiteId,
      type,
      i,
      c,
      st,
    ]);
  }
  return bytes;
}

async function openBuilder(browser: Browser): Promise<void> {
  await openPage(browser, "/dashboard/website");
  await browser.$('[data-website-builder="editor"]').waitForExist({ timeout: 60_000 });
  await browser.switchFrame(await browser.$("[data-preview-frame]"));
  await browser.waitUntil(() => browser.execute(() => document.querySelectorAll("[data-section-type]").length >= Number(document.querySelectorAll("[data-section-row]").length || 2) - 1), { timeout: 60_000 });
  await browser.switchFrame(null);
}

async function keystrokes(browser: Browser, runs: number): Promise<number[]> {
  await browser.$('[data-section-row][data-section-type="hero"]').click();
  await browser.$('[data-properties-panel] input[aria-label="타이틀"]').waitForExist({ timeout: 10_000 });
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    await browser.pause(150);
    times.push(
      await browser.executeAsync((n: number, done: (ms: number) => void) => {
        const input = document.querySelector('[data-properties-panel] input[aria-label="타이틀"]') as HTMLInputElement;
        const frame = (document.querySelector("[data-preview-frame]") as HTMLIFrameElement).contentWindow!;
        const value = `${input.value}${"가나다라마바사아자차"[n % 10]}`;
        const t0 = performance.now();
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
        input.dispatchEvent(new Event("input", { bubbles: true }));
        const wait = () => {
          if (frame.document.querySelector('[data-section-type="hero"] h1')?.textContent === value) {
            frame.requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
          } else frame.requestAnimationFrame(wait);
        };
        wait();
      }, i),
    );
  }
  return times;
}

async function dragFrames(browser: Browser): Promise<{ intervals: number[]; dropWorst: number; moves: number }> {
  await browser.execute(() => {
    const w = window as unknown as { __frames: number[]; __stop: boolean };
    w.__frames = [];
    w.__stop = false;
    const tick = (t: number) => {
      w.__frames.push(t);
      if (!w.__stop) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await browser.$('[data-properties-panel] button[aria-label="닫기"]').click();
  await browser.pause(500);
  const rect = (type: string) =>
    browser.execute((t: string) => {
      const r = document.querySelector(`[data-section-row][data-section-type="${t}"] [data-grip]`)!.getBoundingClientRect();
      return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) };
    }, type);
  const from = await rect("location");
  const to = await rect("hero");
  await browser.execute(() => ((window as unknown as { __frames: number[] }).__frames = []));
  const steps = 30;
  let chain = browser.action("pointer").move({ origin: "viewport", x: from.x, y: from.y }).down({ button: 0 });
  for (let i = 1; i <= steps; i++) chain = chain.move({ origin: "viewport", x: from.x, y: Math.round(from.y + ((to.y - from.y) * i) / steps), duration: 33 });
  // The drag itself, held: the frames painted while the row follows the pointer.
  await chain.perform(true);
  const dragging = await browser.execute(() => (window as unknown as { __frames: number[] }).__frames.splice(0));
  // The drop: the list takes the new order and the frame rebuilds its slides.
  await browser.action("pointer").up({ button: 0 }).perform();
  await browser.pause(1000);
  const dropped = await browser.execute(() => {
    const w = window as unknown as { __frames: number[]; __stop: boolean };
    w.__stop = true;
    return w.__frames;
  });
  const gaps = (frames: number[]) => frames.slice(1).map((t, i) => t - frames[i]);
  return { intervals: gaps(dragging), dropWorst: Math.max(0, ...gaps(dropped)), moves: steps };
}

async function saves(browser: Browser, runs: number): Promise<number[]> {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    await browser.pause(300);
    times.push(
      await browser.executeAsync((done: (ms: number) => void) => {
        const status = document.querySelector("[data-draft-status]")!;
        const button = document.querySelector("[data-save-draft]") as HTMLButtonElement;
        const t0 = performance.now();
        button.click();
        let started = false;
        const wait = () => {
          if (button.disabled) started = true;
          if (started && !button.disabled && status.textContent?.startsWith("이 PC에 초안을 저장했습니다")) {
            const shown = performance.now() - t0;
            ((window as unknown as { __shown?: number[] }).__shown ??= []).push(shown);
            requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
          } else if (started && !button.disabled && status.textContent?.startsWith("저장 실패")) done(-1);
          else requestAnimationFrame(wait);
        };
        wait();
      }),
    );
  }
  return times;
}

async function previewPaints(browser: Browser, runs: number): Promise<number[]> {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    await openPage(browser, `/preview?t=${Date.now()}`);
    times.push(
      await browser.executeAsync((done: (ms: number) => void) => {
        const wait = () => {
          if (document.querySelectorAll("[data-site-renderer] [data-section-type]").length >= 14) {
            requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0));
          } else requestAnimationFrame(wait);
        };
        wait();
      }),
    );
  }
  return times;
}

async function main() {
  const app = await startApp();
  const { browser } = app;
  try {
    await openPage(browser, "/dashboard");
    await browser.$("[data-home-page]").waitForExist({ timeout: 60_000 });
    const bytes = await seedSite(browser);
    await openBuilder(browser);
    const load = () => import("node:os").then((os) => os.loadavg()[0].toFixed(1));
    console.log(`draft: 15 sections, 5 backgrounds, ${(bytes / 1024 / 1024).toFixed(2)} MB of JSON; load ${await load()}`);
    console.log(`keystroke → frame painted: ${stats(await keystrokes(browser, RUNS * 2))}`);
    const drag = await dragFrames(browser);
    const sorted = [...drag.intervals].sort((a, b) => a - b);
    const p = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))].toFixed(1);
    console.log(
      `drag: ${drag.intervals.length} frames painted, interval median ${p(0.5)} ms, p95 ${p(0.95)} ms, max ${p(1)} ms (${(1000 / Number(p(0.5))).toFixed(0)} fps at the median); the drop's longest frame ${drag.dropWorst.toFixed(0)} ms; load ${await load()}`,
    );
    console.log(`save (click → stored, read back, painted): ${stats(await saves(browser, RUNS))}; load ${await load()}`);
    console.log(`  of which click → status line set (before the frame's reload is painted): ${stats(await browser.execute(() => (window as unknown as { __shown: number[] }).__shown))}`);
    console.log(`/preview (navigation → site drawn and painted): ${stats(await previewPaints(browser, RUNS))}; load ${await load()}`);
  } finally {
    await app.close();
  }
}

void main();
