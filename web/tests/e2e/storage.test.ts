// The page's browser storage lives in the app's configuration folder and
// survives a restart.
import assert from "node:assert/strict";
import { test } from "node:test";

import { fill, openShellCheck, STORED_KEY, startApp } from "./support/app";

test("localStorage survives a restart of the app", async () => {
  const first = await startApp();
  const home = first.home;
  try {
    await openShellCheck(first.browser);
    await fill(first.browser, "ls-key", STORED_KEY);
    await fill(first.browser, "ls-value", "large");
    await first.browser.$("#ls-write-run").click();
    assert.equal(await first.browser.$("#ls-result").getText(), "large");
  } finally {
    // Closed right after the write: the app must still get it to disk.
    await first.close({ keepHome: true });
  }

  const second = await startApp({ home });
  try {
    await openShellCheck(second.browser);
    await fill(second.browser, "ls-key", STORED_KEY);
    await second.browser.$("#ls-read-run").click();
    assert.equal(await second.browser.$("#ls-result").getText(), "large");
  } finally {
    await second.close();
  }
});
