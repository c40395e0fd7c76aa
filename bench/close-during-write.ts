// Closing the window from its title bar while one write transaction runs
// (a statement that counts a billion rows before it stores anything): the
// time from the click to the process's end, polled every 2 ms. Each run is
// a fresh app; after the last, a new start on the same data checks that
// nothing of the cut-off write was kept. Prints the median and worst. Not a
// test.
//
//   cd web && xvfb-run -a -s "-screen 0 1600x1000x24" node --import tsx ../bench/close-during-write.ts [runs]
import { appPid, openShellCheck, startApp, type Home } from "../web/tests/e2e/support/app";
import { alive, requestClose } from "../web/tests/e2e/support/close";
import { select, sql } from "../web/tests/e2e/support/sql";
import { stats } from "./timing";

const runs = Number(process.argv[2] ?? 10);
const sleep = (ms: number) => new Promise((r) => setTimeout(r, ms));

type Bridge = { invoke: (cmd: string, args: unknown) => Promise<unknown> };

async function main(): Promise<void> {
  const times: number[] = [];
  let home: Home | undefined;
  for (let run = 0; run < runs; run++) {
    const app = await startApp(home ? { home } : {});
    home = app.home;
    try {
      await openShellCheck(app.browser);
      if (run === 0) {
        await sql(app.browser, "CREATE TABLE close_probe (v TEXT)", []);
        await sql(app.browser, "INSERT INTO close_probe VALUES ('before')", []);
      }
      await app.browser.execute(() => {
        const bridge = (window as unknown as { __RASU_INTERNALS__: Bridge }).__RASU_INTERNALS__;
        const slow =
          "INSERT INTO close_probe SELECT 'during' FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL " +
          "SELECT i + 1 FROM n WHERE i < 1000000000) SELECT count(*) FROM n)";
        void bridge
          .invoke("execute_sqlite_write_transaction", {
            statements: [{ sql: "INSERT INTO close_probe VALUES ('during-first')", values: [] }, { sql: slow, values: [] }],
          })
          .catch(() => undefined);
      });
      await sleep(1000);
      const pid = appPid(app.home);
      const start = performance.now();
      requestClose(pid);
      while (alive(pid) && performance.now() - start < 10_000) await sleep(2);
      times.push(performance.now() - start);
    } finally {
      await app.close({ keepHome: true });
    }
  }

  const check = await startApp({ home });
  try {
    await openShellCheck(check.browser);
    const rows = await select<{ v: string }>(check.browser, "SELECT v FROM close_probe ORDER BY rowid");
    console.log(`rows after ${runs} cut-off writes: ${JSON.stringify(rows.map((r) => r.v))}`);
  } finally {
    await check.close();
  }
  console.log(`close during a write → process ended: ${stats(times)}`);
}

void main().catch((err) => {
  console.error(err);
  process.exitCode = 1;
});
