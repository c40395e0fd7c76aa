// Page half of bench/backup-bench.ts: the app's own export and restore
// modules, bundled for the page and called with a port whose save dialog
// answers a fixed path (the one native dialog the bench cannot click).
import { deriveBackupKey } from "../web/lib/backup/crypto";
import { exportEncryptedBackup, type ExportPhase } from "../web/lib/backup/export";
import { shellBackupPort } from "../web/lib/backup/port";
import { restoreBackup } from "../web/lib/backup/restore";
import { LocalDb } from "../web/lib/data/service";

declare global {
  interface Window {
    __rasuBackupBench?: unknown;
  }
}

window.__rasuBackupBench = {
  /** Milliseconds of the 600,000 key-derivation rounds alone. */
  async derive(password: string): Promise<number> {
    const t0 = performance.now();
    await deriveBackupKey(password, new Uint8Array(16));
    return performance.now() - t0;
  },
  async exportTo(target: string, password: string) {
    const marks: Array<[ExportPhase | "done", number]> = [];
    const t0 = performance.now();
    const port = { ...shellBackupPort, saveDialog: async () => target };
    const res = await exportEncryptedBackup(new LocalDb(), password, (p) => marks.push([p, performance.now() - t0]), port);
    marks.push(["done", performance.now() - t0]);
    return { res, marks };
  },
  async restoreFrom(file: string, password: string) {
    const t0 = performance.now();
    const res = await restoreBackup(new LocalDb(), file, password, { ...shellBackupPort, storageSet: () => undefined });
    return { res, ms: performance.now() - t0 };
  },
};
