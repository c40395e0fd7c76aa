// The members' app page's rules: the names and defaults it shows, when the
// page counts as hosted, and the notice form's outcome. Pure.
//
// Inside the desktop shell the page is never hosted: the share address, the
// QR code and push notices need the app deployed on a hosting service. A
// notice therefore always ends in the sending error and stores nothing.
import type { WebsiteRow } from "../data/rows";

export const DEFAULT_THEME_COLOR = "#1e3a8a";
export const APP_SAVE_FAILED = "저장하지 못했습니다. 다시 시도해 주세요.";
export const NOTICE_MISSING = "제목과 내용을 입력해주세요";
export const NOTICE_FAILED = "발송 중 오류가 발생했습니다";
export const HOSTING_NEW_PROJECT = "https://vercel.com/new";

export function isAppSetUp(row: Pick<WebsiteRow, "app_name"> | null): boolean {
  return !!row?.app_name;
}

export function appChurchName(row: Pick<WebsiteRow, "site_title" | "app_name"> | null): string {
  return row?.site_title || row?.app_name || "우리교회";
}

export interface AppSettingsForm {
  description: string;
  color: string;
}

export function appSettingsForm(row: Pick<WebsiteRow, "site_title" | "app_name" | "app_description" | "theme_color"> | null): AppSettingsForm {
  if (!row) return { description: "", color: DEFAULT_THEME_COLOR };
  return {
    description: row.app_description || `${appChurchName(row)} 성도들을 위한 스마트 모바일 앱`,
    color: row.theme_color || DEFAULT_THEME_COLOR,
  };
}

/** True when the page runs from a hosting service: not in the shell and not on a loopback host. */
export function isHosted(hostname: string, inShell: boolean): boolean {
  if (inShell) return false;
  return !hostname.includes("localhost") && !hostname.includes("127.0.0.1");
}

/** The notice form's outcome: the missing-fields alert, or the sending error (there is no sending route here). */
export function noticeOutcome(title: string, body: string): string {
  return title.trim() === "" || body.trim() === "" ? NOTICE_MISSING : NOTICE_FAILED;
}
