// The start guide's rules: its three first steps, the display state the user
// keeps in `_meta` (collapsed, steps put off for later), and what each step
// shows. A step is done by the real data, never by a click: a church name in
// the stored profile, at least one member, a recorded backup time. The
// state read here is what the card shows, so every rule is a pure function
// tested with a table of cases; the reads and writes go through the data
// service's settings and member count.
import type { LocalDb } from "../data/local-db";
import { getMemberCount } from "../members/data";
import { getAppSettings, setAppSetting } from "../data/settings";
import type { DbResult } from "../data/types";

export type GuideStepKey = "church" | "people" | "backup";

export interface GuideStep {
  key: GuideStepKey;
  label: string;
  href: string;
  /** What to have ready before the step. */
  prepare: string;
  /** When the step counts as done. */
  doneWhen: string;
}

export const GUIDE_STEPS: readonly GuideStep[] = [
  {
    key: "church",
    label: "교회 기본정보",
    href: "/dashboard/setup?tab=church",
    prepare: "주보와 문서에 쓸 교회 이름을 준비하세요. 소속 교단과 조직 유형도 실제 정보인지 확인해 주세요.",
    doneWhen: "교회 설정에서 이름을 입력하고 저장하면 완료됩니다.",
  },
  {
    key: "people",
    label: "교인 등록",
    href: "/dashboard/migration",
    prepare:
      "기존 교인 명부 엑셀(.xlsx·.xls) 또는 CSV 파일을 준비하세요. 파일이 없다면 예시 양식을 내려받거나 한 명씩 등록할 수 있습니다.",
    doneWhen: "열 연결과 오류를 확인한 뒤 실제 교인이 한 명 이상 등록되면 완료됩니다.",
  },
  {
    key: "backup",
    label: "첫 백업",
    href: "/dashboard/setup?tab=backup",
    prepare:
      "교회 정보와 교인을 확인한 다음 현재 자료의 사본을 만드세요. 처음 도입할 때는 복원이 아니라 백업을 선택합니다.",
    doneWhen:
      "지금 백업이 성공하고 마지막 백업 시간이 기록되면 완료됩니다. USB 보관은 암호화 내보내기를 이용하세요.",
  },
];

const STEP_KEYS: readonly GuideStepKey[] = GUIDE_STEPS.map((s) => s.key);

/** The `_meta` setting of the display state (stored per tenant by the data service). */
export const GUIDE_DISPLAY_KEY = "onboarding:v1:display";
export const LAST_BACKUP_SETTING = "last_backup_at";
/** Dispatched by the backup tab after a manual backup; the card reads again. */
export const ONBOARDING_CHANGED_EVENT = "rasu:onboarding-changed";

export interface GuideDisplayState {
  collapsed: boolean;
  deferred: GuideStepKey[];
}

export const DEFAULT_GUIDE_DISPLAY: GuideDisplayState = { collapsed: false, deferred: [] };

export const GUIDE_MESSAGES = {
  read: "진행 상태를 불러오지 못했습니다. 완료 여부를 확인할 수 없습니다.",
  save: "안내 표시 설정을 저장하지 못했습니다.",
  profile: "교회 기본정보를 읽지 못해 완료 여부를 확인할 수 없습니다. 설정에서 정보를 확인해 주세요.",
} as const;

export type GuideError = "read" | "save" | null;

/**
 * The stored display state: the default for a missing row, null for text that
 * is not exactly {collapsed: boolean, deferred: [step keys]} (a read failure).
 */
export function parseGuideDisplay(text: string | null): GuideDisplayState | null {
  if (text === null) return { ...DEFAULT_GUIDE_DISPLAY, deferred: [] };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!value || typeof value !== "object" || Array.isArray(value)) return null;
  const { collapsed, deferred } = value as { collapsed?: unknown; deferred?: unknown };
  if (typeof collapsed !== "boolean" || !Array.isArray(deferred)) return null;
  if (!deferred.every((k) => typeof k === "string" && (STEP_KEYS as readonly string[]).includes(k))) return null;
  return { collapsed, deferred: deferred as GuideStepKey[] };
}

/** A recorded backup time: non-empty text that parses as a date. */
export function isBackupRecorded(text: string | null | undefined): boolean {
  return typeof text === "string" && text.trim() !== "" && !Number.isNaN(Date.parse(text));
}

/** The steps that the data decides (the church step comes from the profile hook). */
export interface GuideStatus {
  people: boolean;
  backup: boolean;
}

export function stepDone(key: GuideStepKey, churchDone: boolean, status: GuideStatus | null): boolean {
  if (key === "church") return churchDone;
  return status?.[key] ?? false;
}

/** The status word after a step's title. */
export function stepStatusWord(done: boolean, deferred: boolean, trusted: boolean): string {
  if (!trusted) return "확인 필요";
  if (done) return "완료";
  if (deferred) return "나중에 진행 · 미완료";
  return "시작 전";
}

/** The text of a step's link. */
export function stepLinkText(key: GuideStepKey, done: boolean): string {
  if (done) return "내용 확인";
  return key === "people" ? "파일 준비·가져오기" : "이어서 하기";
}

/** Without alwaysShow the card disappears once all steps are done and were read without error. */
export function guideHidden(alwaysShow: boolean, ready: boolean, doneCount: number, error: GuideError): boolean {
  return !alwaysShow && ready && doneCount === GUIDE_STEPS.length && error === null;
}

/** The step put off for later, or taken back. */
export function toggleDeferred(state: GuideDisplayState, key: GuideStepKey): GuideDisplayState {
  const deferred = state.deferred.includes(key) ? state.deferred.filter((k) => k !== key) : [...state.deferred, key];
  return { ...state, deferred };
}

export interface GuideProgress {
  status: GuideStatus;
  display: GuideDisplayState;
}

/** Reads the member count and both settings together; any failure or an invalid display text is an error. */
export async function readGuideProgress(db: LocalDb): Promise<DbResult<GuideProgress | null>> {
  const [count, settings] = await Promise.all([
    getMemberCount(db),
    getAppSettings(db, [LAST_BACKUP_SETTING, GUIDE_DISPLAY_KEY]),
  ]);
  const error = count.error ?? settings.error;
  if (error) return { data: null, error };
  const display = parseGuideDisplay(settings.data[GUIDE_DISPLAY_KEY]);
  if (!display) return { data: null, error: "invalid display state" };
  return {
    data: { status: { people: count.data > 0, backup: isBackupRecorded(settings.data[LAST_BACKUP_SETTING]) }, display },
    error: null,
  };
}

export function saveGuideDisplay(db: LocalDb, state: GuideDisplayState): Promise<DbResult<null>> {
  return setAppSetting(db, GUIDE_DISPLAY_KEY, JSON.stringify({ collapsed: state.collapsed, deferred: state.deferred }));
}
