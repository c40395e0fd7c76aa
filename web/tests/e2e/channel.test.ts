// The command channel between page and native code, driven through the
// shell-check panel like a user would, plus the cases a page cannot show.
import assert from "node:assert/strict";
import { readFileSync, statSync } from "node:fs";
import { join } from "node:path";
import { describe, test } from "node:test";

import { fill, runProbe } from "./support/app";
import { useSharedApp } from "./support/one-app";

type Invoke = (cmd: string, args?: object) => Promise<unknown>;

describe("the command channel", () => {
  const app = useSharedApp({ shellCheck: true });

  test("a page calls a command and shows its answer", async () => {
    await fill(app().browser, "invoke-cmd", "plugin:app|version");
    await fill(app().browser, "invoke-args", "{}");
    const out = await runProbe(app().browser, "invoke");
    assert.deepEqual(out, { status: "ok", result: '"0.1.10"', error: "" });
  });

  test("an unknown command rejects with exactly its not-found text, as a plain string", async () => {
    await fill(app().browser, "invoke-cmd", "foo");
    const out = await runProbe(app().browser, "invoke");
    assert.deepEqual(out, { status: "error", result: "", error: "Command foo not found" });

    const rejection = await app().browser.executeAsync((done: (v: unknown) => void) => {
      const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
      invoke("foo", {}).then(
        () => done({ resolved: true }),
        (e: unknown) => done({ type: typeof e, isError: e instanceof Error, value: e }),
      );
    });
    assert.deepEqual(rejection, { type: "string", isError: false, value: "Command foo not found" });
  });

  test("a plugin call the permission table does not grant rejects with the ACL text", async () => {
    const refusals = await app().browser.executeAsync((done: (v: unknown) => void) => {
      const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
      const calls = ["plugin:fs|copy_file", "plugin:window|set_title"].map((cmd) =>
        invoke(cmd, { fromPath: "/etc/hostname", toPath: "/tmp/x", title: "x" }).then(
          (v) => ({ ok: v }),
          (e) => ({ error: e }),
        ),
      );
      Promise.all(calls).then(done);
    });
    assert.deepEqual(refusals, [
      { error: "Command plugin:fs|copy_file not allowed by ACL" },
      { error: "Command plugin:window|set_title not allowed by ACL" },
    ]);
  });

  test("several calls in flight each get their own answer", async () => {
    const answers = await app().browser.executeAsync((done: (v: unknown) => void) => {
      const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
      const calls = ["a", "bb", "ccc", "plugin:app|version", "dddd"].map((cmd) =>
        invoke(cmd, {}).then(
          (v) => ({ ok: v }),
          (e) => ({ error: e }),
        ),
      );
      Promise.all(calls).then(done);
    });
    assert.deepEqual(answers, [
      { error: "Command a not found" },
      { error: "Command bb not found" },
      { error: "Command ccc not found" },
      { ok: "0.1.10" },
      { error: "Command dddd not found" },
    ]);
  });

  test("the channel answers the top document only: no frame's command runs, whatever its origin", async () => {
    const FRAMES: Array<{ id: string; attrs: Record<string, string> }> = [
      { id: "same-origin-frame", attrs: { src: "/dashboard" } },
      { id: "srcdoc-frame", attrs: { srcdoc: "<p>frame</p>" } },
      { id: "blank-frame", attrs: {} },
      { id: "opaque-frame", attrs: { sandbox: "allow-scripts", srcdoc: "<p>frame</p>" } },
    ];
    await app().browser.execute((frames: typeof FRAMES) => {
      for (const { id, attrs } of frames) {
        const frame = document.createElement("iframe");
        frame.id = id;
        for (const [k, v] of Object.entries(attrs)) frame.setAttribute(k, v);
        document.body.append(frame);
      }
    }, FRAMES);
    // Each frame tries the two ways a frame could reach the channel: its own
    // bridge, and a request event on the top document in the relay's format.
    // Each try would create a table.
    const tryFromFrame = async (id: string) => {
      await app().browser.switchFrame(await app().browser.$(`#${id}`));
      try {
        await app().browser.waitUntil(() => app().browser.execute(() => document.readyState === "complete"));
        return await app().browser.executeAsync((table: string, done: (v: unknown) => void) => {
          const execute = (suffix: string) => ({
            cmd: "plugin:sql|execute",
            args: { db: "sqlite:rasu.db", query: `CREATE TABLE ${table}_${suffix} (x)`, values: [] },
          });
          const out: Record<string, unknown> = {};
          let topDoc: Document | null = null;
          try {
            topDoc = window.top!.document;
          } catch {
            out.event = "no access to the top document";
          }
          if (topDoc) {
            let answered = false;
            topDoc.addEventListener("__rasu_ipc_reply:frame-1", () => (answered = true));
            const request = execute("event");
            topDoc.dispatchEvent(new CustomEvent("__rasu_ipc_request", { detail: "frame-1\n" + JSON.stringify(request) }));
            out.event = () => answered;
          }
          const internals = (window as unknown as { __RASU_INTERNALS__?: { invoke: Invoke } }).__RASU_INTERNALS__;
          const own = internals
            ? internals.invoke(execute("bridge").cmd, execute("bridge").args).then(
                () => "ran",
                (e) => `refused: ${String(e)}`,
              )
            : Promise.resolve("no bridge");
          own.then((bridge) => {
            out.bridge = bridge;
            setTimeout(() => {
              if (typeof out.event === "function") out.event = out.event() ? "answered" : "no answer";
              done(out);
            }, 1000);
          });
        }, id.replace(/-/g, "_"));
      } finally {
        await app().browser.switchFrame(null);
      }
    };
    assert.deepEqual(await tryFromFrame("same-origin-frame"), { bridge: "no bridge", event: "no answer" });
    assert.deepEqual(await tryFromFrame("srcdoc-frame"), { bridge: "no bridge", event: "no answer" });
    assert.deepEqual(await tryFromFrame("blank-frame"), { bridge: "no bridge", event: "no answer" });
    assert.deepEqual(await tryFromFrame("opaque-frame"), { bridge: "no bridge", event: "no access to the top document" });
    const tables = await app().browser.executeAsync((done: (v: unknown) => void) => {
      const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
      invoke("plugin:sql|load", { db: "sqlite:rasu.db" })
        .then(() =>
          invoke("plugin:sql|select", {
            db: "sqlite:rasu.db",
            query: "SELECT name FROM sqlite_master WHERE name LIKE '%frame%'",
            values: [],
          }),
        )
        .then(done, (e) => done(String(e)));
    });
    assert.deepEqual(tables, []);
    // The top document's own calls still go through.
    const version = await app().browser.executeAsync((done: (v: unknown) => void) => {
      (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__
        .invoke("plugin:app|version", {})
        .then(done, (e) => done(String(e)));
    });
    assert.equal(version, "0.1.10");
    await app().browser.execute(() => document.querySelectorAll("iframe").forEach((f) => f.remove()));
  });

  test("a 100 MiB file crosses the channel both ways as base64 text", async () => {
    const file = join(app().home.appConfig, "big.bin");
    await app().browser.setTimeout({ script: 300_000 });
    const outcome = await app().browser.executeAsync((path: string, done: (v: unknown) => void) => {
      const invoke = (window as unknown as { __RASU_INTERNALS__: { invoke: Invoke } }).__RASU_INTERNALS__.invoke;
      // "ABC" x 34,952,533 plus "A": 104,857,600 bytes.
      const data = "QUJD".repeat(34_952_533) + "QQ==";
      invoke("plugin:fs|write_file", { path, data, options: {} })
        .then(() => invoke("plugin:fs|read_file", { path }))
        .then(
          (back) => done({ type: typeof back, same: back === data }),
          (e) => done({ rejected: String(e) }),
        );
    }, file);
    assert.deepEqual(outcome, { type: "string", same: true });
    assert.equal(statSync(file).size, 100 * 1024 * 1024);
    assert.equal(readFileSync(file).subarray(0, 6).toString(), "ABCABC");
  });

  test("an event emitted by the page reaches its listener", async () => {
    await fill(app().browser, "emit-name", "rasu-shell-check");
    await fill(app().browser, "emit-payload", '{"hello":"라수"}');
    const out = await runProbe(app().browser, "emit");
    assert.equal(out.status, "ok", out.error);
    const log = await app().browser.$("#events-log");
    await app().browser.waitUntil(async () => (await log.getText()).length > 0, { timeout: 10_000 });
    assert.equal(await log.getText(), 'rasu-shell-check {"hello":"라수"}');
  });

  test("the zoom command scales the page", async () => {
    const width = () => app().browser.execute(() => window.innerWidth);
    await fill(app().browser, "zoom-value", "1");
    assert.equal((await runProbe(app().browser, "zoom")).status, "ok");
    const normal = await width();
    await fill(app().browser, "zoom-value", "1.25");
    assert.equal((await runProbe(app().browser, "zoom")).status, "ok");
    const large = await width();
    assert.ok(Math.abs(normal / large - 1.25) < 0.02, `viewport ${normal} -> ${large}`);
    await fill(app().browser, "zoom-value", "1");
    await runProbe(app().browser, "zoom");
  });
});
