// The page's alert and confirm inside the app.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { fill, runProbe } from "./support/app";
import { useSharedApp } from "./support/one-app";

describe("alert and confirm", () => {
  const app = useSharedApp({ shellCheck: true });

  test("alert shows a native message and the page goes on at once", async () => {
    await fill(app().browser, "dialog-text", "저장했습니다");
    // Nobody closes the message: the page must not wait for it.
    const out = await runProbe(app().browser, "alert");
    assert.deepEqual(out, { status: "ok", result: '"returned"', error: "" });
    assert.equal(await app().browser.execute(() => 1 + 1), 2);
  });

  for (const [answer, expected] of [
    ["accept", "true"],
    ["dismiss", "false"],
  ] as const) {
    test(`confirm hands the user's answer back synchronously (${answer})`, async () => {
      await fill(app().browser, "dialog-text", "삭제할까요?");
      await app().browser.$("#confirm-run").click();
      await app().browser.waitUntil(async () => {
        try {
          return (await app().browser.getAlertText()) === "삭제할까요?";
        } catch {
          return false;
        }
      }, { timeout: 10_000, timeoutMsg: "no confirmation shown" });
      if (answer === "accept") await app().browser.acceptAlert();
      else await app().browser.dismissAlert();
      const status = await app().browser.$("#confirm-status");
      await app().browser.waitUntil(async () => (await status.getAttribute("data-status")) !== "pending");
      // A boolean, not a promise: confirm answered before the caller went on.
      assert.equal(await app().browser.$("#confirm-result").getText(), expected);
    });
  }
});
