// Bulletin timings in the real app (not a test: it prints figures only).
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/bulletin-bench.ts [runs]
//
// On a generated bulletin (30 main rows, 4 other services of 6 rows, 40 news
// lines, 6 volunteer rows) it measures, inside the page:
//   - design switch: from changing the design select to the first frame
//     painted after the new design is on the canvas, for each of the eight;
//   - picker: from the start of navigation (a full page load) to the first
//     frame painted with all eight live thumbnails, and to the frame with the
//     preview as well; and the way a user opens it, from a click on "주보
//     빌더" in the navigation menu on the records page to the first frame
//     painted with the eight thumbnails;
//   - typing: from one keystroke in the sermon title to the next painted
//     frame, and to the canvas showing the new text.
//
// BENCH_ONLY=picker measures the picker (and the records page) only;
// BENCH_PICKER_DESIGN=<id> opens the picker with that design applied.
import { DESIGN_IDS, DESIGN_STORAGE_KEY } from "../web/lib/bulletin/designs";
import { openPage, startApp, type Browser } from "../web/tests/e2e/support/app";
import { sql } from "../web/tests/e2e/support/sql";
import { stats } from "./timing";

const RUNS = Number(process.argv[2] ?? 5);
const DATE = "2026-06-07";

function fixture() {
  const cols = ["1부 | 오전 7:00", "2부 | 오전 9:30", "3부 | 오전 11:30"].map((name) => ({ name, leader: "담임목사" }));
  const rows = Array.from({ length: 30 }, (_, i) => ({
    id: String(i + 1),
    type: i === 20 ? "말씀선포" : `순서${i + 1}`,
    title: i === 20 ? "벤치 설교" : `내용 ${i + 1}`,
    isShared: i % 3 !== 0,
    persons: i % 3 !== 0 ? [`담당${i}`] : [`가${i}`, `나${i}`, `다${i}`],
  }));
  const others = Array.from({ length: 4 }, (_, s) => ({
    id: `o${s}`,
    name: `기타예배${s} | 오후 ${s + 1}:00`,
    leader: `인도${s}`,
    rows: Array.from({ length: 6 }, (_, r) => ({ id: `r${r}`, type: `구분${r}`, title: `제목${r}`, person: `사람${r}` })),
  }));
  const volunteerRows = Array.from({ length: 6 }, (_, i) => ({ id: `v${i}`, type: `봉사${i}`, persons: ["가", "나", "다", "라", "마"] }));
  return {
    news: Array.from({ length: 40 }, (_, i) => `소식 ${i + 1}: 이번 주 교회 일정과 모임 안내입니다.`).join("\n"),
    order: {
      isV2: true,
      mainWorshipCols: cols,
      mainWorshipRows: rows,
      otherServices: others,
      volunteerCols: ["1부", "2부", "3부", "찬양예배", "수요예배"],
      volunteerRows,
      churchName: "",
      churchMotto: "벤치 표어",
      volumeNumber: "제 2026-23호",
      donorList: "",
    },
  };
}


async function openEditor(browser: Browser): Promise<void> {
  await openPage(browser, `/dashboard/bulletin?date=${DATE}`);
  await browser.$('[data-bulletin-editor][data-loading="false"]').waitForExist({ timeout: 30_000 });
}

async function switchDesign(browser: Browser, id: string): Promise<number> {
  return browser.executeAsync((design: string, done: (ms: number) => void) => {
    const select = document.getElementById("bulletin-canvas-design") as HTMLSelectElement;
    const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!;
    const t0 = performance.now();
    setter.call(select, design);
    select.dispatchEvent(new Event("change", { bubbles: true }));
    if (localStorage.getItem("bench-split")) {
      const t1 = performance.now();
      void document.body.offsetHeight;
      const t2 = performance.now();
      console.log(`split react ${(t1 - t0).toFixed(0)} layout ${(t2 - t1).toFixed(0)}`);
      (window as unknown as { __split: string[] }).__split = [...((window as unknown as { __split?: string[] }).__split ?? []), `${design}: react ${(t1 - t0).toFixed(0)} layout ${(t2 - t1).toFixed(0)}`];
    }
    const wait = () => {
      if (document.querySelector(`#bulletin-print-area .a4-print-container[data-design="${design}"]`)) {
        requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
      } else requestAnimationFrame(wait);
    };
    wait();
  }, id);
}

async function typeOnce(browser: Browser, text: string): Promise<{ frame: number; canvas: number }> {
  return browser.executeAsync((value: string, done: (r: { frame: number; canvas: number }) => void) => {
    const input = document.querySelector('[name="bulletin-sermon-title"]') as HTMLInputElement;
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
    const t0 = performance.now();
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    let frame = -1;
    requestAnimationFrame(() => setTimeout(() => (frame = performance.now() - t0), 0));
    const wait = () => {
      const area = document.getElementById("bulletin-print-area");
      if (frame >= 0 && area && area.textContent?.includes(value)) done({ frame, canvas: performance.now() - t0 });
      else requestAnimationFrame(wait);
    };
    wait();
  }, text);
}

async function main() {
  const app = await startApp();
  const { browser } = app;
  try {
    await browser.$("[data-dashboard-frame]").waitForExist({ timeout: 30_000 });
    await browser.waitUntil(() => browser.execute(() => document.querySelector("[data-dashboard-frame]")?.closest("[inert]") === null), {
      timeout: 30_000,
    });
    const pickerOnly = process.env.BENCH_ONLY === "picker";
    await openEditor(browser);
    const f = fixture();
    await sql(browser, "INSERT OR REPLACE INTO bulletins (id, tenant_id, date, sermon_title, preacher, bible_verse, news, offering, worship_order, updated_at) VALUES ('bench', 'local', ?, '벤치 설교', '담임목사', '시편 23:1', ?, ?, ?, '2026-06-01T00:00:00Z')", [
      DATE,
      f.news,
      JSON.stringify({ bank: "국민은행", account: "1", name: "교회" }),
      JSON.stringify(f.order),
    ]);
    await openEditor(browser);

    if (process.env.NO_SHADOW) {
      await browser.execute(() => {
        const st = document.createElement("style");
        st.textContent = ".a4-sheet { box-shadow: none !important; }";
        document.head.appendChild(st);
      });
    }
    if (process.env.SPLIT) await browser.execute(() => localStorage.setItem("bench-split", "1"));
    const switches: Record<string, number[]> = {};
    for (let run = 0; run < (pickerOnly ? 0 : RUNS); run++) {
      for (const id of [...DESIGN_IDS, "legacy"]) {
        (switches[id] ??= []).push(await switchDesign(browser, id));
      }
    }
    if (process.env.SPLIT) console.log(await browser.execute(() => (window as unknown as { __split?: string[] }).__split));
    console.log("design switch (select change → painted):");
    if (!pickerOnly) {
      for (const [id, values] of Object.entries(switches)) console.log(`  ${id.padEnd(16)} ${stats(values)}`);
      console.log(`  all designs      ${stats(Object.values(switches).flat())}`);

      const frames: number[] = [];
      const canvas: number[] = [];
      await switchDesign(browser, "classic-navy");
      await browser.$("button=기본 설정").click();
      let text = "";
      for (let i = 0; i < 40 * RUNS; i++) {
        text = i % 40 === 0 ? "가" : text + "나";
        const t = await typeOnce(browser, text);
        frames.push(t.frame);
        canvas.push(t.canvas);
      }
      console.log("typing in the sermon title (classic-navy, 30 rows):");
      console.log(`  keystroke → next frame   ${stats(frames)}`);
      console.log(`  keystroke → canvas shows ${stats(canvas)}`);
    }

    const applied = process.env.BENCH_PICKER_DESIGN;
    if (applied) await browser.execute((key: string, id: string) => localStorage.setItem(key, id), DESIGN_STORAGE_KEY, applied);
    const picker: number[] = [];
    const preview: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      await openPage(browser, "/dashboard/bulletin/builder");
      const [thumbs, all] = await browser.executeAsync((done: (ms: [number, number]) => void) => {
        // Each time is taken after the first frame painted with what it waits for.
        let thumbs = -1;
        const painted = (then: (ms: number) => void) => requestAnimationFrame(() => setTimeout(() => then(performance.now()), 0));
        const waitPreview = () => {
          if (document.querySelector("[data-picker-preview] .a4-print-container")) painted((ms) => done([thumbs, ms]));
          else requestAnimationFrame(waitPreview);
        };
        const waitThumbs = () => {
          if (document.querySelectorAll("[data-thumbnail] .a4-print-container").length !== 8) return void requestAnimationFrame(waitThumbs);
          const withPreview = document.querySelector("[data-picker-preview] .a4-print-container") !== null;
          painted((ms) => {
            thumbs = ms;
            if (withPreview) done([ms, ms]);
            else waitPreview();
          });
        };
        waitThumbs();
      });
      picker.push(thumbs);
      preview.push(all);
    }
    // The way a user opens it: the navigation menu's "주보 빌더", from the
    // records page (a page that has not loaded the bulletin's fonts).
    const fromMenu: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      await openPage(browser, "/dashboard/records");
      await browser.$("[data-records-page]").waitForExist({ timeout: 30_000 });
      await browser.$('[data-rail="fixed"] button[data-area="bulletin"]').click();
      await browser.$('[role="menu"] a[href="/dashboard/bulletin/builder"]').waitForExist({ timeout: 10_000 });
      fromMenu.push(
        await browser.executeAsync((done: (ms: number) => void) => {
          const link = document.querySelector('[role="menu"] a[href="/dashboard/bulletin/builder"]') as HTMLAnchorElement;
          const t0 = performance.now();
          link.click();
          const wait = () => {
            if (document.querySelectorAll("[data-thumbnail] .a4-print-container").length === 8) {
              requestAnimationFrame(() => setTimeout(() => done(performance.now() - t0), 0));
            } else requestAnimationFrame(wait);
          };
          wait();
        }),
      );
    }
    const baseline: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      await openPage(browser, "/dashboard/records");
      baseline.push(
        await browser.executeAsync((done: (ms: number) => void) => {
          const wait = () => {
            if (document.querySelector("[data-records-page]")) requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0));
            else requestAnimationFrame(wait);
          };
          wait();
        }),
      );
    }
    console.log("picker (navigation start → eight thumbnails painted):");
    console.log(`  ${stats(picker)}`);
    console.log("picker (navigation start → the thumbnails and the preview painted):");
    console.log(`  ${stats(preview)}`);
    console.log('picker from the navigation menu (click on "주보 빌더" on the records page → eight thumbnails painted):');
    console.log(`  ${stats(fromMenu)}`);
    console.log("for reference, the records page (navigation start → page painted):");
    console.log(`  ${stats(baseline)}`);
  } finally {
    await app.close();
  }
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
