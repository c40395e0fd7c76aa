// The shell-check panel: a test-only probe of the page -> shell -> page round
// trip. It is not part of the app: the end-to-end harness loads a shipped
// page and runs this file in it through WebDriver (support/app.ts,
// openShellCheck), so nothing of it is in the app's catalogue.
//
// It speaks to the shell only through the bridge global the shell injects
// (window.__RASU_INTERNALS__.invoke), with the same command names and
// argument shapes as web/lib/shell. The tests drive it by element ids:
//
//   #shell-check-ready        data-ready="true" once the panel is built
//   #in-shell                 "true" / "false"
//   For each probe P below: button #P-run, answer in #P-result (JSON text of
//   the answer), error in #P-error (the rejection text), and #P-status with
//   "idle" | "pending" | "ok" | "error" (also as data-status).
//     invoke      any command: #invoke-cmd, #invoke-args (JSON object)
//     app-version plugin:app|version
//     home-dir    plugin:path|resolve_directory (home)
//     config-dir  plugin:path|resolve_directory (app config)
//     path-join   plugin:path|join of #path-a and #path-b
//     fs-write    writes #fs-text (UTF-8) to #fs-path as base64
//     fs-read     reads #fs-path; result is the decoded text
//     fs-exists   exists of #fs-path
//     fs-bytes    writes all 256 byte values to #fs-path and reads them back;
//                 result "256 bytes ok" when identical
//     sql-select  #sql-query with #sql-values (JSON array) on #sql-db
//     sql-execute the same through execute
//     dialog-message / dialog-confirm / dialog-ask   native dialogs with #dialog-text
//     zoom        set_webview_zoom with #zoom-value
//     emit        plugin:event|emit of #emit-name with payload #emit-payload;
//                 events received by the listener on #emit-name appear in #events-log
//     alert / confirm   window.alert / window.confirm (the dialog plugin's page script)
//   localStorage: #ls-key, #ls-value, #ls-write-run, #ls-read-run, #ls-result
//   Links: #link-blank-http (target _blank, https), #link-blank-mailto, #link-self
//
// Plain browser JavaScript, run as the body of a function: no imports, no
// build step.
(() => {
  if (document.getElementById("shell-check")) return;

  const internals = window.__RASU_INTERNALS__;
  const invoke = (cmd, args = {}) =>
    internals ? internals.invoke(cmd, args) : Promise.reject("데스크톱 앱에서만 사용할 수 있습니다.");
  const label = () => internals?.metadata?.currentWebview?.label ?? internals?.metadata?.currentWindow?.label ?? "main";

  const errorText = (err) => {
    if (typeof err === "string") return err;
    if (err instanceof Error) return err.message;
    try {
      return JSON.stringify(err);
    } catch {
      return String(err);
    }
  };
  const answerText = (value) => {
    if (value === undefined) return "undefined";
    try {
      return JSON.stringify(value);
    } catch {
      return String(value);
    }
  };
  const parseJson = (text, fallback) => (text.trim() ? JSON.parse(text) : fallback);

  const toBase64 = (bytes) => {
    let binary = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, Array.from(bytes.subarray(i, i + 0x8000)));
    }
    return btoa(binary);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));

  const panel = document.createElement("section");
  panel.id = "shell-check";
  panel.style.cssText = "position:relative;z-index:1000;background:#fff;padding:8px;font:13px sans-serif";

  const el = (tag, props = {}, parent = panel) => {
    const node = Object.assign(document.createElement(tag), props);
    parent.append(node);
    return node;
  };
  const row = () => el("div", { style: "display:flex;flex-wrap:wrap;gap:4px;margin:2px 0" });
  const field = (id, value, parent, wide = false) =>
    el("input", { id, value, size: wide ? 48 : 20 }, parent);
  const value = (id) => document.getElementById(id).value;

  const status = el("p");
  status.append("ready: ");
  const ready = el("span", { id: "shell-check-ready", textContent: "false" }, status);
  ready.dataset.ready = "false";
  status.append(" · in shell: ");
  el("span", { id: "in-shell", textContent: String(typeof internals?.invoke === "function") }, status);

  // A probe: inputs (made by `inputs` in its row), a run button and its outcome.
  const probe = (id, text, action, inputs) => {
    const line = row();
    if (inputs) inputs(line);
    const run = el("button", { id: `${id}-run`, type: "button", textContent: text }, line);
    const state = el("span", { id: `${id}-status`, textContent: "idle" }, line);
    state.dataset.status = "idle";
    const result = el("pre", { id: `${id}-result` });
    const error = el("pre", { id: `${id}-error` });
    const set = (s, r, e) => {
      state.textContent = s;
      state.dataset.status = s;
      result.textContent = r;
      error.textContent = e;
    };
    run.addEventListener("click", () => {
      set("pending", "", "");
      // Still inside the click (a microtask): a throw becomes a rejection.
      Promise.resolve()
        .then(action)
        .then(
          (v) => set("ok", answerText(v), ""),
          (e) => set("error", "", errorText(e)),
        );
    });
  };

  probe(
    "invoke",
    "invoke",
    () => invoke(value("invoke-cmd"), parseJson(value("invoke-args"), {})),
    (line) => {
      field("invoke-cmd", "plugin:app|version", line, true);
      el("textarea", { id: "invoke-args", value: "{}", rows: 2, cols: 48 }, line);
    },
  );
  probe("app-version", "app version", () => invoke("plugin:app|version"));
  probe("home-dir", "home dir", () => invoke("plugin:path|resolve_directory", { directory: 21 }));
  probe("config-dir", "app config dir", () => invoke("plugin:path|resolve_directory", { directory: 13 }));
  probe(
    "path-join",
    "join",
    () => invoke("plugin:path|join", { paths: [value("path-a"), value("path-b")] }),
    (line) => {
      field("path-a", "a", line);
      field("path-b", "b.txt", line);
    },
  );

  const fsRow = row();
  field("fs-path", "", fsRow, true).placeholder = "absolute path";
  field("fs-text", "라수 shell-check", fsRow);
  const writeBytes = (bytes) => invoke("plugin:fs|write_file", { path: value("fs-path"), data: toBase64(bytes), options: {} });
  const readBytes = async () => fromBase64(await invoke("plugin:fs|read_file", { path: value("fs-path") }));
  probe("fs-write", "write file", () => writeBytes(new TextEncoder().encode(value("fs-text"))).then(() => null));
  probe("fs-read", "read file", async () => new TextDecoder().decode(await readBytes()));
  probe("fs-exists", "exists", () => invoke("plugin:fs|exists", { path: value("fs-path") }));
  probe("fs-bytes", "256 bytes round trip", async () => {
    const bytes = Uint8Array.from({ length: 256 }, (_, i) => i);
    await writeBytes(bytes);
    const back = await readBytes();
    if (back.length !== 256 || back.some((b, i) => b !== i)) throw `mismatch: ${back.length} bytes`;
    return "256 bytes ok";
  });

  const sqlRow = row();
  field("sql-db", "sqlite:rasu.db", sqlRow);
  field("sql-query", "SELECT 1 AS one", sqlRow, true);
  field("sql-values", "[]", sqlRow);
  for (const kind of ["select", "execute"]) {
    probe(`sql-${kind}`, kind, async () => {
      const loaded = await invoke("plugin:sql|load", { db: value("sql-db") });
      const db = typeof loaded === "string" && loaded ? loaded : value("sql-db");
      const args = { db, query: value("sql-query"), values: parseJson(value("sql-values"), []) };
      const raw = await invoke(`plugin:sql|${kind}`, args);
      if (kind === "select") return Array.isArray(raw) ? raw : [];
      const o = Array.isArray(raw) ? { rowsAffected: raw[0], lastInsertId: raw[1] } : (raw ?? {});
      return { rowsAffected: Number(o.rowsAffected ?? 0), lastInsertId: Number(o.lastInsertId ?? 0) };
    });
  }

  field("dialog-text", "라수 확인", row(), true);
  const isYes = (answer) => answer === true || answer === "Ok" || answer === "Yes";
  probe("dialog-message", "message", () =>
    invoke("plugin:dialog|message", { message: value("dialog-text"), title: "알림" }).then(() => null),
  );
  probe("dialog-confirm", "confirm", async () =>
    isYes(await invoke("plugin:dialog|message", { message: value("dialog-text"), title: "확인", buttons: "OkCancel" })),
  );
  probe("dialog-ask", "ask", async () =>
    isYes(await invoke("plugin:dialog|message", { message: value("dialog-text"), title: "확인", buttons: "YesNo" })),
  );

  probe(
    "zoom",
    "set zoom",
    () => invoke("plugin:webview|set_webview_zoom", { label: label(), value: Number(value("zoom-value")) }).then(() => null),
    (line) => field("zoom-value", "1", line),
  );

  // Events reach the page through window.__RASU_DELIVER_EVENT__ (the shell
  // calls it on the page and its same-origin frames); the page's own
  // listeners, if any, keep getting theirs.
  const events = [];
  let listening = null;
  const previousDeliver = window.__RASU_DELIVER_EVENT__;
  window.__RASU_DELIVER_EVENT__ = (event, payload, id) => {
    if (event === listening) {
      events.push(`${event} ${answerText(payload)}`);
      document.getElementById("events-log").textContent = events.join("\n");
    }
    if (typeof previousDeliver === "function") previousDeliver(event, payload, id);
  };
  probe(
    "emit",
    "listen + emit",
    async () => {
      const name = value("emit-name");
      if (listening !== name) {
        await invoke("plugin:event|listen", { event: name, target: { kind: "Any" }, handler: 1 });
        listening = name;
      }
      await invoke("plugin:event|emit", { event: name, payload: parseJson(value("emit-payload"), null) });
      return null;
    },
    (line) => {
      field("emit-name", "rasu-shell-check", line);
      field("emit-payload", '{"hello":"라수"}', line);
    },
  );
  el("pre", { id: "events-log" });

  probe("alert", "window.alert", () => {
    window.alert(value("dialog-text"));
    return "returned";
  });
  probe("confirm", "window.confirm", () => window.confirm(value("dialog-text")));

  const lsRow = row();
  field("ls-key", "rasu:shell-check", lsRow);
  field("ls-value", "", lsRow);
  const lsResult = el("pre", { id: "ls-result" });
  const storage = (action) => {
    try {
      lsResult.textContent = action();
    } catch (err) {
      lsResult.textContent = `error: ${errorText(err)}`;
    }
  };
  el("button", { id: "ls-write-run", type: "button", textContent: "localStorage write" }, lsRow).addEventListener(
    "click",
    () =>
      storage(() => {
        window.localStorage.setItem(value("ls-key"), value("ls-value"));
        return value("ls-value");
      }),
  );
  el("button", { id: "ls-read-run", type: "button", textContent: "localStorage read" }, lsRow).addEventListener(
    "click",
    () => storage(() => window.localStorage.getItem(value("ls-key")) ?? "null"),
  );

  const links = row();
  el("a", { id: "link-blank-http", href: "https://example.com/", target: "_blank", rel: "noreferrer", textContent: "https (new window)" }, links);
  el("a", { id: "link-blank-mailto", href: "mailto:office@example.com", target: "_blank", rel: "noreferrer", textContent: "mailto (new window)" }, links);
  el("a", { id: "link-self", href: "/", textContent: "home (same window)" }, links);

  document.body.prepend(panel);
  ready.textContent = "true";
  ready.dataset.ready = "true";
})();
