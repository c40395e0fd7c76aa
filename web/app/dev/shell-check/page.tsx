"use client";

// Development page that proves the round trip page -> shell -> page. The
// end-to-end tests drive it by element ids, which must stay stable:
//
//   #shell-check-ready        data-ready="true" once the page is interactive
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

import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";

import { isInShell, invoke } from "@/lib/shell/transport";
import * as app from "@/lib/shell/app";
import * as dialog from "@/lib/shell/dialog";
import * as event from "@/lib/shell/event";
import * as fs from "@/lib/shell/fs";
import * as path from "@/lib/shell/path";
import * as sql from "@/lib/shell/sql";
import * as win from "@/lib/shell/window";

type Status = "idle" | "pending" | "ok" | "error";

interface ProbeState {
  status: Status;
  result: string;
  error: string;
}

function errorText(err: unknown): string {
  if (typeof err === "string") return err;
  if (err instanceof Error) return err.message;
  try {
    return JSON.stringify(err);
  } catch {
    return String(err);
  }
}

function answerText(value: unknown): string {
  if (value === undefined) return "undefined";
  if (typeof value === "string") return JSON.stringify(value);
  try {
    return JSON.stringify(value);
  } catch {
    return String(value);
  }
}

function useProbes() {
  const [probes, setProbes] = useState<Record<string, ProbeState>>({});
  const run = useCallback(async (id: string, action: () => Promise<unknown>) => {
    setProbes((p) => ({ ...p, [id]: { status: "pending", result: "", error: "" } }));
    try {
      const value = await action();
      setProbes((p) => ({ ...p, [id]: { status: "ok", result: answerText(value), error: "" } }));
    } catch (err) {
      setProbes((p) => ({ ...p, [id]: { status: "error", result: "", error: errorText(err) } }));
    }
  }, []);
  return { probes, run };
}

function Probe({
  id,
  label,
  state,
  onRun,
  children,
}: {
  id: string;
  label: string;
  state: ProbeState | undefined;
  onRun: () => void;
  children?: ReactNode;
}) {
  const status = state?.status ?? "idle";
  return (
    <section className="rounded border border-neutral-300 p-3" data-probe={id}>
      <div className="flex flex-wrap items-center gap-2">
        {children}
        <button
          id={`${id}-run`}
          type="button"
          className="rounded bg-neutral-800 px-3 py-1 text-sm text-white"
          onClick={onRun}
        >
          {label}
        </button>
        <span id={`${id}-status`} data-status={status} className="text-xs text-neutral-500">
          {status}
        </span>
      </div>
      <pre id={`${id}-result`} className="mt-2 whitespace-pre-wrap break-all text-xs text-green-800">
        {state?.result ?? ""}
      </pre>
      <pre id={`${id}-error`} className="whitespace-pre-wrap break-all text-xs text-red-700">
        {state?.error ?? ""}
      </pre>
    </section>
  );
}

function Field({
  id,
  value,
  onChange,
  placeholder,
  wide,
}: {
  id: string;
  value: string;
  onChange: (v: string) => void;
  placeholder?: string;
  wide?: boolean;
}) {
  return (
    <input
      id={id}
      value={value}
      placeholder={placeholder}
      onChange={(e) => onChange(e.target.value)}
      className={`rounded border border-neutral-300 px-2 py-1 text-sm ${wide ? "w-96" : "w-48"}`}
    />
  );
}

export default function ShellCheckPage() {
  const { probes, run } = useProbes();
  const [ready, setReady] = useState(false);
  const [inShell, setInShell] = useState(false);

  const [cmd, setCmd] = useState("plugin:app|version");
  const [args, setArgs] = useState("{}");
  const [pathA, setPathA] = useState("a");
  const [pathB, setPathB] = useState("b.txt");
  const [fsPath, setFsPath] = useState("");
  const [fsText, setFsText] = useState("라수 shell-check");
  const [sqlDb, setSqlDb] = useState("sqlite:rasu.db");
  const [sqlQuery, setSqlQuery] = useState("SELECT 1 AS one");
  const [sqlValues, setSqlValues] = useState("[]");
  const [dialogText, setDialogText] = useState("라수 확인");
  const [zoom, setZoom] = useState("1");
  const [emitName, setEmitName] = useState("rasu-shell-check");
  const [emitPayload, setEmitPayload] = useState('{"hello":"라수"}');
  const [events, setEvents] = useState<string[]>([]);
  const [lsKey, setLsKey] = useState("rasu:shell-check");
  const [lsValue, setLsValue] = useState("");
  const [lsResult, setLsResult] = useState("");
  const unlistenRef = useRef<(() => void) | null>(null);

  useEffect(() => {
    setInShell(isInShell());
    setReady(true);
    return () => unlistenRef.current?.();
  }, []);

  const parseJson = (text: string, fallback: unknown) => {
    if (!text.trim()) return fallback;
    return JSON.parse(text) as unknown;
  };

  const listenOn = async (name: string) => {
    unlistenRef.current?.();
    unlistenRef.current = null;
    unlistenRef.current = await event.listen(name, (e) => {
      setEvents((list) => [...list, `${e.event} ${answerText(e.payload)}`]);
    });
  };

  return (
    <main className="mx-auto max-w-4xl space-y-3 p-6 text-sm">
      <h1 className="text-xl font-semibold">Shell check</h1>
      <p>
        ready: <span id="shell-check-ready" data-ready={ready ? "true" : "false"}>{ready ? "true" : "false"}</span>
        {" · "}in shell: <span id="in-shell">{inShell ? "true" : "false"}</span>
      </p>

      <Probe
        id="invoke"
        label="invoke"
        state={probes.invoke}
        onRun={() =>
          run("invoke", () => {
            const parsed = parseJson(args, {});
            return invoke(cmd, parsed as Record<string, unknown>);
          })
        }
      >
        <Field id="invoke-cmd" value={cmd} onChange={setCmd} wide />
        <textarea
          id="invoke-args"
          value={args}
          onChange={(e) => setArgs(e.target.value)}
          className="h-16 w-96 rounded border border-neutral-300 px-2 py-1 font-mono text-xs"
        />
      </Probe>

      <Probe id="app-version" label="app version" state={probes["app-version"]} onRun={() => run("app-version", app.getVersion)} />
      <Probe id="home-dir" label="home dir" state={probes["home-dir"]} onRun={() => run("home-dir", path.homeDir)} />
      <Probe id="config-dir" label="app config dir" state={probes["config-dir"]} onRun={() => run("config-dir", path.appConfigDir)} />
      <Probe id="path-join" label="join" state={probes["path-join"]} onRun={() => run("path-join", () => path.join(pathA, pathB))}>
        <Field id="path-a" value={pathA} onChange={setPathA} />
        <Field id="path-b" value={pathB} onChange={setPathB} />
      </Probe>

      <div className="flex flex-wrap gap-2">
        <Field id="fs-path" value={fsPath} onChange={setFsPath} placeholder="absolute path" wide />
        <Field id="fs-text" value={fsText} onChange={setFsText} />
      </div>
      <Probe
        id="fs-write"
        label="write file"
        state={probes["fs-write"]}
        onRun={() => run("fs-write", async () => fs.writeFile(fsPath, new TextEncoder().encode(fsText)).then(() => null))}
      />
      <Probe
        id="fs-read"
        label="read file"
        state={probes["fs-read"]}
        onRun={() => run("fs-read", async () => new TextDecoder().decode(await fs.readFile(fsPath)))}
      />
      <Probe id="fs-exists" label="exists" state={probes["fs-exists"]} onRun={() => run("fs-exists", () => fs.exists(fsPath))} />
      <Probe
        id="fs-bytes"
        label="256 bytes round trip"
        state={probes["fs-bytes"]}
        onRun={() =>
          run("fs-bytes", async () => {
            const bytes = new Uint8Array(256);
            for (let i = 0; i < 256; i++) bytes[i] = i;
            await fs.writeFile(fsPath, bytes);
            const back = await fs.readFile(fsPath);
            if (back.length !== 256 || back.some((b, i) => b !== i)) {
              throw `mismatch: ${back.length} bytes`;
            }
            return "256 bytes ok";
          })
        }
      />

      <div className="flex flex-wrap gap-2">
        <Field id="sql-db" value={sqlDb} onChange={setSqlDb} />
        <Field id="sql-query" value={sqlQuery} onChange={setSqlQuery} wide />
        <Field id="sql-values" value={sqlValues} onChange={setSqlValues} />
      </div>
      {(["select", "execute"] as const).map((kind) => (
        <Probe
          key={kind}
          id={`sql-${kind}`}
          label={kind}
          state={probes[`sql-${kind}`]}
          onRun={() =>
            run(`sql-${kind}`, async () => {
              const db = await sql.Database.load(sqlDb);
              const values = parseJson(sqlValues, []) as sql.SqlValue[];
              return kind === "select" ? db.select(sqlQuery, values) : db.execute(sqlQuery, values);
            })
          }
        />
      ))}

      <div className="flex flex-wrap gap-2">
        <Field id="dialog-text" value={dialogText} onChange={setDialogText} wide />
      </div>
      <Probe
        id="dialog-message"
        label="message"
        state={probes["dialog-message"]}
        onRun={() => run("dialog-message", () => dialog.message(dialogText, { title: "알림" }).then(() => null))}
      />
      <Probe
        id="dialog-confirm"
        label="confirm"
        state={probes["dialog-confirm"]}
        onRun={() => run("dialog-confirm", () => dialog.confirm(dialogText, { title: "확인" }))}
      />
      <Probe
        id="dialog-ask"
        label="ask"
        state={probes["dialog-ask"]}
        onRun={() => run("dialog-ask", () => dialog.ask(dialogText, { title: "확인" }))}
      />

      <Probe
        id="zoom"
        label="set zoom"
        state={probes.zoom}
        onRun={() => run("zoom", () => win.setZoom(Number(zoom)).then(() => null))}
      >
        <Field id="zoom-value" value={zoom} onChange={setZoom} />
      </Probe>

      <Probe
        id="emit"
        label="listen + emit"
        state={probes.emit}
        onRun={() =>
          run("emit", async () => {
            await listenOn(emitName);
            await event.emit(emitName, parseJson(emitPayload, null));
            return null;
          })
        }
      >
        <Field id="emit-name" value={emitName} onChange={setEmitName} />
        <Field id="emit-payload" value={emitPayload} onChange={setEmitPayload} />
      </Probe>
      <pre id="events-log" className="whitespace-pre-wrap text-xs">
        {events.join("\n")}
      </pre>

      <Probe
        id="alert"
        label="window.alert"
        state={probes.alert}
        onRun={() =>
          run("alert", async () => {
            window.alert(dialogText);
            return "returned";
          })
        }
      />
      <Probe id="confirm" label="window.confirm" state={probes.confirm} onRun={() => run("confirm", async () => window.confirm(dialogText))} />

      <section className="rounded border border-neutral-300 p-3">
        <div className="flex flex-wrap items-center gap-2">
          <Field id="ls-key" value={lsKey} onChange={setLsKey} />
          <Field id="ls-value" value={lsValue} onChange={setLsValue} />
          <button
            id="ls-write-run"
            type="button"
            className="rounded bg-neutral-800 px-3 py-1 text-white"
            onClick={() => {
              try {
                window.localStorage.setItem(lsKey, lsValue);
                setLsResult(lsValue);
              } catch (err) {
                setLsResult(`error: ${errorText(err)}`);
              }
            }}
          >
            localStorage write
          </button>
          <button
            id="ls-read-run"
            type="button"
            className="rounded bg-neutral-800 px-3 py-1 text-white"
            onClick={() => {
              try {
                const v = window.localStorage.getItem(lsKey);
                setLsResult(v === null ? "null" : v);
              } catch (err) {
                setLsResult(`error: ${errorText(err)}`);
              }
            }}
          >
            localStorage read
          </button>
        </div>
        <pre id="ls-result" className="mt-2 text-xs">
          {lsResult}
        </pre>
      </section>

      <section className="flex gap-4 rounded border border-neutral-300 p-3">
        <a id="link-blank-http" href="https://example.com/" target="_blank" rel="noreferrer" className="underline">
          https (new window)
        </a>
        <a id="link-blank-mailto" href="mailto:office@example.com" target="_blank" rel="noreferrer" className="underline">
          mailto (new window)
        </a>
        <a id="link-self" href="/" className="underline">
          home (same window)
        </a>
      </section>
    </main>
  );
}
