// Confirmation and message dialogs. Inside the shell they are native
// dialogs; outside it, or when the native dialog fails, the page's own
// confirm and alert boxes stand in. They never reject.
import { isDesktopShell } from "./shell/desktop";
import type { MessageKind } from "./shell/dialog";
import { webViewAlert, webViewConfirm } from "./shell/web-view";

export interface ConfirmDialogOptions {
  title?: string;
}

export interface MessageDialogOptions {
  title?: string;
  kind?: MessageKind;
}

/** True when the user accepts. */
export async function confirmDialog(message: string, options: ConfirmDialogOptions = {}): Promise<boolean> {
  if (isDesktopShell()) {
    try {
      const dialog = await import("./shell/dialog");
      return await dialog.confirm(message, { title: options.title ?? "확인" });
    } catch (err) {
      console.error(err);
    }
  }
  return webViewConfirm(message);
}

/** Resolves when the dialog is closed. */
export async function messageDialog(message: string, options: MessageDialogOptions = {}): Promise<void> {
  if (isDesktopShell()) {
    try {
      const dialog = await import("./shell/dialog");
      await dialog.message(message, { title: options.title ?? "알림", kind: options.kind ?? "info" });
      return;
    } catch (err) {
      console.error(err);
    }
  }
  webViewAlert(message);
}
