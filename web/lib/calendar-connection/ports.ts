// The calendar connection's ports as the app fills them: the data service
// for the events, the shell's native question for the confirmation, the
// shell's programs and opener for the installers, the embedded assets, and
// the native save dialog for "연결 파일을 저장".
import type { LocalDb } from "../data/local-db";
import { createPastoralEvent, getPastoralEvents } from "../calendar/data";
import { dialog, fs, path, shell } from "../shell";
import { shellMailboxFiles } from "./files";
import type { InstallPort, SavePort } from "./install";
import type { CalendarStore } from "./requests";

export const CONFIRM_TITLE = "외부 일정 등록 확인";

/** The two data operations the requests use. */
export function calendarStore(db: LocalDb): CalendarStore {
  return {
    getPastoralEvents: () => getPastoralEvents(db),
    createPastoralEvent: (fields) => createPastoralEvent(db, fields),
  };
}

/**
 * Asks the user in the shell's native dialog (OK/Cancel). It never falls
 * back to the web view's own confirm box, which would hold the page's
 * script, and with it the session's heartbeat, until it is answered: when
 * the native dialog fails, the question fails and nothing is saved.
 */
export function confirmRequest(text: string): Promise<boolean> {
  return dialog.confirm(text, { title: CONFIRM_TITLE });
}

/** An embedded asset of the app's own origin, or null when it is not served. */
export async function fetchAsset(address: string): Promise<Uint8Array | null> {
  try {
    const res = await fetch(address);
    if (!res.ok) return null;
    return new Uint8Array(await res.arrayBuffer());
  } catch {
    return null;
  }
}

export const shellInstallPort: InstallPort = {
  files: shellMailboxFiles,
  fetchAsset,
  spawn: (program, args) => shell.spawn(program, args),
  open: async (target) => {
    const opened = await shell.open(target);
    if (opened.error !== null) throw new Error(opened.error);
  },
  execute: (program, args) => shell.execute(program, args),
};

export const shellSavePort: SavePort = {
  fetchAsset,
  saveDialog: (defaultName) =>
    dialog.save({ title: "연결 파일 저장", defaultPath: defaultName, filters: [{ name: "Claude 확장 프로그램", extensions: ["mcpb"] }] }),
  appConfigDir: () => path.appConfigDir(),
  writeFile: (target, bytes) => fs.writeFile(target, bytes),
};
