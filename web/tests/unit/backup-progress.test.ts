// The progress of the native export and restore copy reaches the page as
// events; the backup port turns those of its own operation into steps with
// a whole percent, and stops listening when the operation ends, also when it
// fails. The transport is a stand-in that emits events while a call runs.
import assert from "node:assert/strict";
import { afterEach, test } from "node:test";

import { shellBackupPort, type BackupStep } from "../../lib/backup/port";
import { deliverEvent } from "../../lib/shell/event";
import { setTransport } from "../../lib/shell/transport";
import { shellRefusal } from "../support/shell-refusal";

afterEach(() => setTransport(null));

/** A transport that answers listen/unlisten and, for `cmd`, emits `events` before answering (or failing). */
function emitting(cmd: string, events: unknown[], fail?: string) {
  const calls: string[] = [];
  setTransport(async (name) => {
    calls.push(name);
    if (name === "plugin:event|listen") return 7;
    if (name === "plugin:event|unlisten") return null;
    if (name !== cmd) return shellRefusal(`unexpected ${name}`);
    for (const payload of events) deliverEvent("rasu://backup-progress", payload);
    if (fail) return shellRefusal(fail);
    return cmd === "plugin:sql|stage_restore" ? { encrypted: true } : null;
  });
  return calls;
}

test("an export's events become steps; another operation's are ignored; the listener goes when it ends", async () => {
  const calls = emitting("plugin:sql|export_encrypted", [
    { op: "export", phase: "copy", done: 0, total: 0 },
    { op: "restore", phase: "cipher", done: 1, total: 2 },
    { op: "export", phase: "key", done: 0, total: 0 },
    { op: "export", phase: "cipher", done: 1, total: 3 },
    { op: "export", phase: "write", done: 3, total: 3 },
  ]);
  const steps: BackupStep[] = [];
  await shellBackupPort.exportEncrypted("/media/usb/a.rasubak", "비밀번호", (s) => steps.push(s));
  assert.deepEqual(steps, [
    { phase: "copy", percent: null },
    { phase: "key", percent: null },
    { phase: "cipher", percent: 33 },
    { phase: "write", percent: 100 },
  ]);
  assert.deepEqual(calls, ["plugin:event|listen", "plugin:sql|export_encrypted", "plugin:event|unlisten"]);
});

test("a refused restore still stops listening and passes the native text on", async () => {
  const damaged = "비밀번호가 올바르지 않거나 파일이 손상되었습니다.";
  const calls = emitting("plugin:sql|stage_restore", [{ op: "restore", phase: "key", done: 0, total: 0 }], damaged);
  const steps: BackupStep[] = [];
  await assert.rejects(
    shellBackupPort.stageRestore("/media/usb/a.rasubak", "rasu-restore-x.db", "틀린 비밀번호", (s) => steps.push(s)),
    (err) => err === damaged,
  );
  assert.deepEqual(steps, [{ phase: "key", percent: null }]);
  assert.deepEqual(calls, ["plugin:event|listen", "plugin:sql|stage_restore", "plugin:event|unlisten"]);
});
