// The start guide's rules: its three steps, the stored display state
// ("onboarding:v1:display", kept per tenant by the data service), which step
// status word shows, and when the card hides itself. Steps are checked
// against the real data (a church name, a member, a recorded backup), never
// against clicks.
import { parseStoredTime } from "../home/rules";

export type GuideStepKey = "church" | "people" | "backup";

export interface GuideStep {
  key: GuideStepKey;
  label: string;
  href: string;
  hint: string;
  rule: string;
}

export const GUIDE_STEPS: readonly GuideStep[] = [
  {
    key: "church",
    label: "교회 기본정보",
    href: "/dashboard/setup?tab=church",
    hint: "주보와 문서에 쓸 교회 이름을 준비하세요. 소속 교단과 조직 유형도 실제 정보인지 확인해 주세요.",
    rule: "교회 설정에서 이름을 입력하고 저장하면 완료됩니다.",
  },
  {
    key: "people",
    label: "교인 등록",
    href: "/dashboard/migration",
    hint: "기존 교인 명부 엑셀(.xlsx·.xls) 또는 CSV 파일을 준비하세요. 파일이 없다면 예시 양식을 내려받거나 한 명씩 등록할 수 있습니다.",
    rule: "열 연결과 오류를 확인한 뒤 실제 교인이 한 명 이상 등록되면 완료됩니다.",
  },
  {
    key: "backup",
    label: "첫 백업",
    href: "/dashboard/setup?tab=backup",
    hint: "교회 정보와 교인을 확인한 다음 현재 자료의 사본을 만드세요. 처음 도입할 때는 복원이 아니라 백업을 선택합니다.",
    rule: "지금 백업이 성공하고 마지막 백업 시간이 기록되면 완료됩니다. USB 보관은 암호화 내보내기를 이용하세요.",
  },
];

export const GUIDE_SETTING_KEY = "onboarding:v1:display";

export const GUIDE_MESSAGES = {
  profileError: "교회 기본정보를 읽지 못해 완료 여부를 확인할 수 없습니다. 설정에서 정보를 확인해 주세요.",
  saveError: "안내 표시 설정을 저장하지 못했습니다.",
  readError: "진행 상태를 불러오지 못했습니다. 완료 여부를 확인할 수 없습니다.",
  intro: "세 단계로 시작하세요. 이미 등록한 자료는 다시 넣을 필요가 없습니다. 필수서류와 재정 자료는 이후 필요한 때 준비할 수 있습니다.",
  note: "가이드는 설정 → 시작 가이드에서 언제든 다시 볼 수 있습니다. 교회 기본정보는 현재 앱의 별도 설정에 저장되어 DB 백업 파일에는 포함되지 않습니다.",
} as const;

export interface GuideDisplayState {
  collapsed: boolean;
  deferred: GuideStepKey[];
}

export const DEFAULT_DISPLAY: GuideDisplayState = { collapsed: false, deferred: [] };

const STEP_KEYS: readonly string[] = GUIDE_STEPS.map((s) => s.key);

/** The stored state; a missing row is the default; anything of another shape is an error. */
export function parseGuideDisplay(text: string | null): { data: GuideDisplayState | null; error: boolean } {
  if (text === null) return { data: { ...DEFAULT_DISPLAY, deferred: [] }, error: false };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { data: null, error: true };
  }
  if (!value || typeof value !== "object" || Array.isArray(value)) return { data: null, error: true };
  const { collapsed, deferred } = value as Record<string, unknown>;
  if (typeof collapsed !== "boolean" || !Array.isArray(deferred)) return { data: null, error: true };
  if (!deferred.every((k) => typeof k === "string" && STEP_KEYS.includes(k))) return { data: null, error: true };
  return { data: { collapsed, deferred: deferred as GuideStepKey[] }, error: false };
}

/** True when the stored last backup time is present and readable. */
export function backupRecorded(lastBackupAt: string | null | undefined): boolean {
  if (!lastBackupAt) return false;
  return parseStoredTime(lastBackupAt) !== null || !Number.isNaN(Date.parse(lastBackupAt));
}

export interface GuideStatus {
  church: boolean;
  people: boolean;
  backup: boolean;
}

export function doneCount(status: GuideStatus): number {
  return Number(status.church) + Number(status.people) + Number(status.backup);
}

/** The word after a step's title. */
export function stepStatusWord(ready: boolean, readError: boolean, done: boolean, deferred: boolean): string {
  if (!ready || readError) return "확인 필요";
  if (done) return "완료";
  return deferred ? "나중에 진행 · 미완료" : "시작 전";
}

/** The home form renders nothing once ready, all done and no error. */
export function guideHidden(alwaysShow: boolean, ready: boolean, status: GuideStatus | null, error: string | null): boolean {
  return !alwaysShow && ready && status !== null && doneCount(status) === 3 && error === null;
}

/** The step link's text. */
export function stepLinkText(key: GuideStepKey, done: boolean): string {
  if (done) return "내용 확인";
  return key === "people" ? "파일 준비·가져오기" : "이어서 하기";
}
