// The reset of all registered data, after a backup. The order is the safety:
// a local copy first (a failed copy stops everything before a row is
// deleted), then the data service's one-statement reset (all or nothing),
// then this computer's browser keys that belong to the cleared data. Backups,
// document and photo files, the app lock and the display size stay.
//
// Never throws: the answer says what failed. The page reloads afterwards.
import { CHURCH_PROFILE_KEY, PROFILE_CHANGED_EVENT } from "../church-profile";
import type { LocalDb } from "../data/local-db";
import { resetLocalData } from "./data";
import type { DbResult } from "../data/types";
import { errorText } from "../data/values";
import { createBackup } from "./local";
import { shellBackupPort, type BackupPort } from "./port";
import { sessionStore } from "../shell/web-view";

/** The text the user types to unlock the reset button; compared exactly (no trimming). */
export const RESET_CONFIRM_TEXT = "초기화";

/** Browser-storage keys removed by every reset (local storage). */
export const RESET_LOCAL_KEYS = [
  "rasu_compliance_statuses",
  "rasu_risk_alert_dismissed",
  "bulletin-template-id",
] as const;
/** Session-storage keys removed by every reset. */
export const RESET_SESSION_KEYS = ["rasu_sms_preselect"] as const;

export function canReset(typed: string, busy: boolean): boolean {
  return !busy && typed === RESET_CONFIRM_TEXT;
}

/** The confirmation's three lines. */
export function resetQuestion(keepSetup: boolean): string {
  return [
    "성도·헌금·문서·주보·행사·홈페이지 등 등록 기록을 모두 삭제합니다.",
    keepSetup ? "교회 기본정보는 남깁니다." : "교회 기본정보도 삭제합니다.",
    "기존 백업, 컴퓨터에 보관된 문서·사진 파일, 앱 잠금은 삭제되지 않습니다. 계속할까요?",
  ].join("\n");
}

/** The browser keys a reset removes: local storage, then session storage. */
export function resetStorageKeys(keepSetup: boolean): { local: string[]; session: string[] } {
  return {
    local: keepSetup ? [...RESET_LOCAL_KEYS] : [CHURCH_PROFILE_KEY, ...RESET_LOCAL_KEYS],
    session: [...RESET_SESSION_KEYS],
  };
}

/** Session storage, which the backup port does not cover. */
export interface SessionStore {
  removeItem(key: string): void;
}

function pageSessionStore(): SessionStore | null {
  return sessionStore();
}

export async function resetAfterBackup(
  db: LocalDb,
  keepSetup: boolean,
  port: BackupPort = shellBackupPort,
  session: SessionStore | null = pageSessionStore(),
): Promise<DbResult<null>> {
  const backup = await createBackup(db, port);
  if (!backup.ok) return { data: null, error: `백업 실패로 초기화를 중단했습니다: ${backup.error}` };
  const reset = await resetLocalData(db, keepSetup);
  if (reset.error) return { data: null, error: reset.error };
  try {
    const keys = resetStorageKeys(keepSetup);
    for (const key of keys.local) port.storageRemove(key);
    for (const key of keys.session) session?.removeItem(key);
    port.dispatch(new CustomEvent(PROFILE_CHANGED_EVENT));
  } catch (err) {
    return { data: null, error: errorText(err) };
  }
  return { data: null, error: null };
}
