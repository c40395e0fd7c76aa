// Runs once when a page of the front end starts, before React hydrates it.
// On a dashboard page in the desktop shell it asks for the app lock's
// settings at once (the database opening comes with it), so the reading
// runs while the framework's scripts load and the page hydrates; the lock
// provider then usually finds it answered and draws the frame uncovered
// from the first frame on (lib/app-lock/early-read.ts).
import { isDashboardPath, readLockSettingsEarly } from "@/lib/app-lock/early-read";
import { DEFAULT_TENANT } from "@/lib/data/local-db";
import { isDesktopShell } from "@/lib/shell/desktop";

if (isDesktopShell() && isDashboardPath(window.location.pathname)) readLockSettingsEarly(DEFAULT_TENANT);
