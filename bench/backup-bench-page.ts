// Page half of bench/backup-bench.ts: the app's own export and restore
// modules, bundled for the page and called with a port whose save dialog
// answers a fixed path (the one native dialog the bench cannot click).
import { exportEncryptedBackup } from "../web/lib/backup/export";
import { shellBackupPort, type BackupStep } from "../web/lib/backup/port";
import { restoreBackup } from "../web/lib/backup/restore";
import { LocalDb } from "../web/lib/data/service";

declare global {
  interface Window {
    __rasuBackupBench?: unknown;
  }
}

type Mark = [BackupStep["phase"] | "done", number];

/**
 * Records the first time each phase is reported (the native progress
 * events), and the longest gap between two turns of the page's event loop
 * while the work runs: the page stays responsive when that gap is short.
 */
async function timed<T>(work: (onStep: (s: BackupStep) => void) => Promise<T>) {
  const marks: Mark[] = [];
  const t0 = performance.now();
  let last = t0;
  let longestGap = 0;
  let running = true;
  const tick = () => {
    const now = performance.now();
    longestGap = Math.max(longestGap, now - last);
    last = now;
    if (running) setTimeout(tick, 0);
  };
  setTimeout(tick, 0);
  const value = await work((s) => {
    if (!marks.some(([p]) => p === s.phase)) marks.push([s.phase, performance.now() - t0]);
  });
  running = false;
  marks.push(["done", performance.now() - t0]);
  return { value, marks, longestGap };
}

window.__rasuBackupBench = {
  exportTo(target: string, password: string) {
    const port = { ...shellBackupPort, saveDialog: async () => target };
    return timed((onStep) => exportEncryptedBackup(new LocalDb(), password, onStep, port));
  },
  restoreFrom(file: string, password: string) {
    const port = { ...shellBackupPort, storageSet: () => undefined };
    return timed((onStep) => restoreBackup(new LocalDb(), file, password, port, onStep));
  },
};
