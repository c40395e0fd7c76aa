// Runs once when a page of the front end starts, before React hydrates it.
// In the desktop shell it asks for the stored display scale at once, so the
// web view's zoom is set before the page's first drawing (applied after
// hydration, the first frame was drawn at 100 % and then zoomed). On a
// dashboard page it also asks for the app lock's settings (the database's
// opening comes with it), so the reading runs while the framework's scripts
// load and the page hydrates; the lock provider then usually finds it
// answered and draws the frame uncovered from the first frame on
// (lib/app-lock/early-read.ts).
import { isDashboardPath, readLockSettingsEarly } from "@/lib/app-lock/early-read";
import { DEFAULT_TENANT } from "@/lib/data/local-db";
import { applyUiScale, readUiScale } from "@/lib/display-scale";
import { isDesktopShell } from "@/lib/shell/desktop";

if (isDesktopShell()) {
  void applyUiScale(readUiScale());
  if (isDashboardPath(window.location.pathname)) readLockSettingsEarly(DEFAULT_TENANT);
}
