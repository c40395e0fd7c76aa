// Outside addresses leave the app through the system opener; the app never
// opens a second window and never shows another origin.
import assert from "node:assert/strict";
import { before, describe, test } from "node:test";

import { APP_ORIGIN, SHELL_CHECK_PAGE, openPage, openedAddresses } from "./support/app";
import { useSharedApp } from "./support/one-app";

describe("links and navigation", () => {
  const app = useSharedApp({ shellCheck: true });
  // The addresses this suite's tests handed to the opener (the shared app
  // may have opened others before).
  let earlier = 0;
  before(() => {
    earlier = openedAddresses(app().home).length;
  });
  const opened = () => openedAddresses(app().home).slice(earlier);

  const waitOpened = (count: number) =>
    app().browser.waitUntil(async () => opened().length >= count, {
      timeout: 10_000,
      timeoutMsg: `expected ${count} opened addresses, got ${JSON.stringify(opened())}`,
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
    assert.deepEqual(opened(), ["https://example.com/"]);
    await stillOnShellCheck();
  });

  test("the page cannot navigate itself to another origin", async () => {
    await app().browser.execute(() => {
      window.location.href = "https://example.org/away";
    });
    await waitOpened(2);
    assert.equal(opened()[1], "https://example.org/away");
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
      // Inside the panel: the top of the body lies under the page's fixed bar.
      document.getElementById("shell-check")!.prepend(button);
    });
    await app().browser.$("#popup-probe").click();
    await waitOpened(3);
    assert.equal(opened()[2], "https://example.net/popup");
    assert.equal(await app().browser.execute(() => document.body.dataset.popup), "true");
    await stillOnShellCheck();
  });

  // The probe panel lives in the test harness only: the app's catalogue
  // has no development page, so its old address shows the home page.
  test("no development page ships in the app", async () => {
    await openPage(app().browser, "/dev/shell-check");
    await app().browser.waitUntil(() => app().browser.execute(() => document.readyState === "complete"));
    assert.equal(await app().browser.$("#shell-check").isExisting(), false);
    assert.equal(await app().browser.$("h1").getText(), "사역에만 집중하세요.\n행정은 라수가 함께합니다.");
  });
});
