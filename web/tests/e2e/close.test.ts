// Closing the window from its title bar: the page is asked first and, with
// nothing held back, the app ends at once; what the page wrote into its
// localStorage right before is there at the next start. (The leave-page
// question of an unsaved document cannot be driven here: for a page under
// WebDriver, WebKit accepts that question itself without showing it.)
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { appPid, fill, openShellCheck, STORED_KEY, startApp } from "./support/app";
import { requestClose, waitForExit } from "./support/close";

describe("closing the window", () => {
  test("without unsaved work the app ends at once and keeps what the page just stored", async () => {
    const first = await startApp();
    const home = first.home;
    try {
      await openShellCheck(first.browser);
      await fill(first.browser, "ls-key", STORED_KEY);
      await fill(first.browser, "ls-value", "larger");
      await first.browser.$("#ls-write-run").click();
      assert.equal(await first.browser.$("#ls-result").getText(), "larger");
      // Closed right after the write, from the title bar.
      const pid = appPid(home);
      requestClose(pid);
      await waitForExit(pid);
    } finally {
      await first.close({ keepHome: true });
    }

    const second = await startApp({ home });
    try {
      await openShellCheck(second.browser);
      await fill(second.browser, "ls-key", STORED_KEY);
      await second.browser.$("#ls-read-run").click();
      assert.equal(await second.browser.$("#ls-result").getText(), "larger");
    } finally {
      await second.close();
    }
  });

});
