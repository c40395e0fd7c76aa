// Pure rules of the local backups: file names, what is listed and pruned,
// and when the daily copy is due. No I/O here, so every rule is tested with
// a table of cases and a frozen clock.
//
// Copies are named "rasu-YYYYMMDD-HHMMSS.db" in local time. Under this scheme
// the name order is the age order, so listing and pruning sort by name only.
// Files that do not match exactly (the export's temporary copy, a folder
// named like a backup, a name with a short time part) are never listed and
// never removed.

/** How many automatic copies are kept. */
export const BACKUP_KEEP = 7;
/** The daily copy is due this long after the last successful one. */
export const BACKUP_INTERVAL_MS = 86_400_000;

export const BACKUP_NAME = /^rasu-\d{8}-\d{6}\.db$/;
const DISPLAY_NAME = /^rasu-(\d{4})(\d{2})(\d{2})-(\d{2})(\d{2})\d{2}\.db$/;

function pad(n: number, width = 2): string {
  return String(n).padStart(width, "0");
}

/** "rasu-" + local date and time of `at` + ".db". */
export function backupFileName(at: Date): string {
  const date = `${pad(at.getFullYear(), 4)}${pad(at.getMonth() + 1)}${pad(at.getDate())}`;
  const time = `${pad(at.getHours())}${pad(at.getMinutes())}${pad(at.getSeconds())}`;
  return `rasu-${date}-${time}.db`;
}

/**
 * The name for a copy taken at `at` that is not in `taken`. Two copies in
 * the same second would otherwise share a name and the second would fail
 * (the engine never overwrites a file); the later one takes the next free
 * second instead, so it still sorts after the earlier one.
 */
export function freeBackupFileName(at: Date, taken: ReadonlySet<string>, tries = 60): string | null {
  for (let i = 0; i < tries; i += 1) {
    const name = backupFileName(new Date(at.getTime() + i * 1000));
    if (!taken.has(name)) return name;
  }
  return null;
}

export function isBackupName(name: string): boolean {
  return BACKUP_NAME.test(name);
}

/** "YYYY-MM-DD HH:MM" for a backup name; any other name unchanged. */
export function backupDisplayName(name: string): string {
  const m = DISPLAY_NAME.exec(name);
  return m ? `${m[1]}-${m[2]}-${m[3]} ${m[4]}:${m[5]}` : name;
}

export interface FolderEntry {
  name: string;
  isFile: boolean;
}

/** Names of the recognised copies among the folder's entries, newest first. */
export function listedBackupNames(entries: readonly FolderEntry[]): string[] {
  return entries
    .filter((e) => e.isFile && isBackupName(e.name))
    .map((e) => e.name)
    .sort((a, b) => (a < b ? 1 : a > b ? -1 : 0));
}

/** The recognised copies to remove so that the newest `keep` remain. */
export function backupsToPrune(entries: readonly FolderEntry[], keep = BACKUP_KEEP): string[] {
  return listedBackupNames(entries).slice(keep);
}

/**
 * Whether the daily copy is due at `nowMs`, given the stored
 * `last_backup_at` text. None, or a text that is not a date: due. A stored
 * time in the future (a clock that was set wrong, a file restored from
 * another computer) is not trusted either: it would otherwise stop the daily
 * copy until that moment arrives, so it counts as due.
 */
export function isBackupDue(lastBackupAt: string | null | undefined, nowMs: number): boolean {
  if (!lastBackupAt) return true;
  const last = Date.parse(lastBackupAt);
  if (Number.isNaN(last)) return true;
  const age = nowMs - last;
  if (age < 0) return true;
  return age >= BACKUP_INTERVAL_MS;
}

/** "YYYY-MM-DD HH:MM" local for a stored time; the text itself when it does not parse; null for none. */
export function lastBackupLabel(lastBackupAt: string | null | undefined): string | null {
  if (!lastBackupAt) return null;
  const ms = Date.parse(lastBackupAt);
  if (Number.isNaN(ms)) return lastBackupAt;
  const d = new Date(ms);
  return `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

/** True when the bytes begin with the character codes of `text`. */
export function startsWithText(bytes: Uint8Array, text: string): boolean {
  if (bytes.length < text.length) return false;
  for (let i = 0; i < text.length; i += 1) {
    if (bytes[i] !== text.charCodeAt(i)) return false;
  }
  return true;
}

/**
 * True when `target` names the folder `folder` or anything inside it.
 * Compared on normalised absolute texts ("." and ".." segments and repeated
 * separators removed, "\" read as "/"); case is kept, as on Linux.
 */
export function isInsideFolder(target: string, folder: string): boolean {
  const norm = (p: string): string[] => {
    const out: string[] = [];
    for (const part of p.replace(/\\/g, "/").split("/")) {
      if (part === "" || part === ".") continue;
      if (part === "..") out.pop();
      else out.push(part);
    }
    return out;
  };
  const t = norm(target);
  const f = norm(folder);
  if (f.length === 0) return true;
  return f.length <= t.length && f.every((part, i) => part === t[i]);
}
