// Outside addresses leave the app through the system opener; the app never
// opens a second window and never shows another origin.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { APP_ORIGIN, SHELL_CHECK_PAGE, openPage, openedAddresses, useApp } from "./support/app";

describe("links and navigation", () => {
  const app = useApp({ shellCheck: true });

  const waitOpened = (count: number) =>
    app().browser.waitUntil(async () => openedAddresses(app().home).length >= count, {
      timeout: 10_000,
      timeoutMsg: `expected ${count} opened addresses, got ${JSON.stringify(openedAddresses(app().home))}`,
    });

  const stillOnShellCheck = async () => {
    assert.equal(await app().browser.getUrl(), `${APP_ORIGIN}${SHELL_CHECK_PAGE}`);
    assert.ok(await app().browser.$("#shell-check").isExisting(), "the page was reloaded or replaced");
    assert.equal((await app().browser.getWindowHandles()).length, 1);
  };

  test("a target=_blank https link goes to the system opener, not a window", async () => {
    // mailto is outside the open pattern: it must not reach the opener.
    await app().browser.$("#link-blank-mailto").click();
    await app().browser.$("#link-blank-http").click();
    await waitOpened(1);
    assert.deepEqual(openedAddresses(app().home), ["https://example.com/"]);
    await stillOnShellCheck();
  });

  test("the page cannot navigate itself to another origin", async () => {
    await app().browser.execute(() => {
      window.location.href = "https://example.org/away";
    });
    await waitOpened(2);
    assert.equal(openedAddresses(app().home)[1], "https://example.org/away");
    await stillOnShellCheck();
    assert.equal(await app().browser.execute(() => typeof (window as { __RASU_INTERNALS__?: unknown }).__RASU_INTERNALS__), "object");
  });

  test("window.open from a click never opens a second window", async () => {
    await app().browser.execute(() => {
      const button = document.createElement("button");
      button.id = "popup-probe";
      button.textContent = "popup";
      button.onclick = () => {
        document.body.dataset.popup = String(window.open("https://example.net/popup") === null);
      };
      document.body.prepend(button);
    });
    await app().browser.$("#popup-probe").click();
    await waitOpened(3);
    assert.equal(openedAddresses(app().home)[2], "https://example.net/popup");
    assert.equal(await app().browser.execute(() => document.body.dataset.popup), "true");
    await stillOnShellCheck();
  });

  // The probe panel lives in the test harness only: the app's catalogue
  // has no development page, so its old address shows the home page.
  test("no development page ships in the app", async () => {
    await openPage(app().browser, "/dev/shell-check");
    await app().browser.waitUntil(() => app().browser.execute(() => document.readyState === "complete"));
    assert.equal(await app().browser.$("#shell-check").isExisting(), false);
    assert.equal(await app().browser.$("h1").getText(), "라수");
  });
});
