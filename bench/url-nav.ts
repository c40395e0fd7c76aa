// WebDriver's own navigation (`url`) with one more command sent while it
// waits, as a poll of `waitUntil` that was still in flight when its time ran
// out does. The web view keeps one navigation wait per page: the driver sends
// a wait before the second command's script, that wait takes the place of
// the navigation's, and the navigation is then never answered, neither when
// its load finishes nor when the page-load limit runs out, though the page
// has loaded and answers scripts. Each round loads the members page or the
// home page by `url` and sends `execute` right behind it; a `url` not
// answered 10 s past the page-load limit counts as lost (it stays pending in
// the driver; later commands are answered). With `alone` the rounds send
// nothing behind `url`, for comparison. Not a test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/url-nav.ts [rounds] [alone]
import { loadavg } from "node:os";

import { APP_ORIGIN, startApp, waitUncovered, type Browser } from "../web/tests/e2e/support/app";

const ROUNDS = Number(process.argv[2] ?? 20);
const ALONE = process.argv[3] === "alone";
const PAGE_LOAD_MS = 5_000;
const GRACE_MS = 10_000;

const PAGES = ["/dashboard/people", "/dashboard"];

/** Resolves to "answered" or to "failed: …", or to "lost" when `url` is still pending after the grace. */
function navigate(browser: Browser, path: string): Promise<string> {
  const answered = browser.url(APP_ORIGIN + path).then(
    () => "answered",
    (err: Error) => `failed: ${err.message.split("\n")[0]}`,
  );
  let timer: NodeJS.Timeout | undefined;
  const lost = new Promise<string>((resolve) => {
    timer = setTimeout(() => resolve("lost"), PAGE_LOAD_MS + GRACE_MS);
  });
  return Promise.race([answered, lost]).finally(() => clearTimeout(timer));
}

async function main(): Promise<void> {
  const app = await startApp();
  const browser = app.browser;
  const outcomes = new Map<string, number>();
  try {
    await browser.setTimeout({ pageLoad: PAGE_LOAD_MS });
    await browser.setWindowSize(900, 600);
    await browser.url(APP_ORIGIN + PAGES[0]);
    await waitUncovered(browser, "[data-people-page]");
    for (let round = 1; round <= ROUNDS; round++) {
      const path = PAGES[round % PAGES.length];
      const t0 = performance.now();
      const going = navigate(browser, path);
      if (!ALONE) await browser.execute(() => document.readyState).catch(() => "");
      const outcome = await going;
      const kind = outcome.startsWith("failed") ? "failed" : outcome;
      outcomes.set(kind, (outcomes.get(kind) ?? 0) + 1);
      if (outcome !== "answered") {
        // The page as the driver sees it meanwhile: loaded, and answering.
        const page = await browser
          .execute(() => `${location.pathname} ${document.readyState}`)
          .catch((e: Error) => `no answer: ${e.message.split("\n")[0]}`);
        console.log(`round ${round} ${path}: ${outcome} after ${(performance.now() - t0).toFixed(0)} ms; page ${page}`);
      }
    }
  } finally {
    const summary = [...outcomes].map(([k, n]) => `${k} ${n}`).join(", ");
    console.log(`${ROUNDS} navigations ${ALONE ? "alone" : "with a command behind"}: ${summary}; load ${loadavg()[0].toFixed(2)}`);
    await app.close().catch((e: Error) => console.log(`close: ${e.message.split("\n")[0]}`));
  }
}

// A lost `url` keeps its request open until the client's own time-out: end here.
main().then(
  () => process.exit(0),
  (err: Error) => {
    console.error(err);
    process.exit(1);
  },
);
