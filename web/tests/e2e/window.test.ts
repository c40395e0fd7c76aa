// The app window: what a freshly started app shows and offers its page.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";

import { APP_ORIGIN, openPage, useApp } from "./support/app";

describe("the main window", () => {
  const app = useApp();

  test("opens on /dashboard of the app's own origin", async () => {
    assert.equal(await app().browser.getUrl(), `${APP_ORIGIN}/dashboard`);
    await app().browser.$("[data-page-area]").waitForExist({ timeout: 20_000 });
  });

  test("gives the page a secure context with the bridge and the in-shell flag", async () => {
    const seen = await app().browser.execute(() => {
      const internals = (window as unknown as { __RASU_INTERNALS__?: Record<string, unknown> }).__RASU_INTERNALS__;
      return {
        secure: window.isSecureContext,
        uuid: typeof crypto.randomUUID === "function" ? crypto.randomUUID().length : 0,
        subtle: typeof crypto.subtle?.digest === "function",
        invoke: typeof internals?.invoke,
        inShell: internals?.inShell,
        label: (internals?.metadata as { currentWindow?: { label?: string } } | undefined)?.currentWindow?.label,
        // The native handler lives in a private script world, out of the page's reach.
        handler: typeof (window as unknown as { webkit?: { messageHandlers?: Record<string, unknown> } }).webkit
          ?.messageHandlers?.rasu,
      };
    });
    assert.deepEqual(seen, {
      secure: true,
      uuid: 36,
      subtle: true,
      invoke: "function",
      inShell: true,
      label: "main",
      handler: "undefined",
    });
  });

  test("answers window questions of the page from the real window", async () => {
    const title = await app().browser.executeAsync((done: (v: unknown) => void) => {
      const internals = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a: object) => Promise<unknown> } })
        .__RASU_INTERNALS__;
      internals.invoke("plugin:window|title", { label: "main" }).then(done, (e) => done({ rejected: e }));
    });
    assert.equal(title, "라수 — 교회 행정 워크스페이스");
  });

  test("keeps no page alive once left by a full load: going back loads it anew", async () => {
    const browser = app().browser;
    await openPage(browser, "/dashboard/migration");
    await browser.$("[data-member-import]").waitForExist({ timeout: 20_000 });
    await browser.execute(() => {
      (window as unknown as { __leftBehind?: string }).__leftBehind = "still here";
    });
    // A plain link, as the import's complete step leaves for the register.
    await browser.execute(() => {
      const link = document.createElement("a");
      link.href = "/dashboard/people";
      document.body.append(link);
      link.click();
    });
    await browser.waitUntil(async () => (await browser.getUrl()).endsWith("/dashboard/people"), { timeout: 20_000 });
    await browser.$("[data-page-area]").waitForExist({ timeout: 20_000 });
    await browser.back();
    await browser.waitUntil(async () => (await browser.getUrl()).endsWith("/dashboard/migration"), { timeout: 20_000 });
    await browser.$("[data-member-import]").waitForExist({ timeout: 20_000 });
    const kept = await browser.execute(() => (window as unknown as { __leftBehind?: string }).__leftBehind ?? null);
    assert.equal(kept, null, "the page left was kept whole, script state and all");
  });

  test("shows a local photo through the asset origin, and nothing for a missing one", async () => {
    const folder = join(app().home.appConfig, "photos", "앨범 1");
    mkdirSync(folder, { recursive: true });
    const photo = join(folder, "사진 1.png");
    // A 1x1 PNG.
    writeFileSync(
      photo,
      Buffer.from("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=", "base64"),
    );
    const load = (path: string) =>
      app().browser.executeAsync((p: string, done: (v: unknown) => void) => {
        const img = new Image();
        img.onload = () => done({ width: img.naturalWidth });
        img.onerror = () => done({ failed: true });
        img.src = `rasu-asset://localhost/${encodeURIComponent(p)}`;
      }, path);
    assert.deepEqual(await load(photo), { width: 1 });
    assert.deepEqual(await load(join(folder, "없는 사진.png")), { failed: true });
  });
});
