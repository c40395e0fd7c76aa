"use client";
// Runs the update prompt once after the frame's first paint; the module's
// flag keeps it to one run per page life.
import { useEffect } from "react";

import { confirmDialog, messageDialog } from "../../lib/dialogs";
import { isDesktopShell } from "../../lib/shell/desktop";
import { runUpdatePrompt, type UpdatePort } from "../../lib/updater/prompt";

export const shellUpdatePort: UpdatePort = {
  inShell: () => isDesktopShell(),
  check: async () => (await import("../../lib/shell/updater")).check(),
  downloadAndInstall: async () => (await import("../../lib/shell/updater")).downloadAndInstall(),
  confirm: (message, title) => confirmDialog(message, { title }),
  message: (message, title, kind) => messageDialog(message, { title, kind: kind ?? "info" }),
  log: (label, err) => console.error(label, err),
};

export function useUpdatePrompt(port: UpdatePort = shellUpdatePort): void {
  useEffect(() => {
    void runUpdatePrompt(port);
  }, [port]);
}
