// The update prompt's port in the app: the desktop shell's updater, the
// app's dialogs and the console.
import { confirmDialog, messageDialog } from "../dialogs";
import { isDesktopShell } from "../shell/desktop";
import type { UpdatePort } from "./prompt";

export const shellUpdatePort: UpdatePort = {
  inShell: () => isDesktopShell(),
  check: async () => (await import("../shell/updater")).check(),
  downloadAndInstall: async () => (await import("../shell/updater")).downloadAndInstall(),
  confirm: (message, title) => confirmDialog(message, { title }),
  message: (message, title, kind) => messageDialog(message, { title, kind: kind ?? "info" }),
  log: (label, err) => console.error(label, err),
};
