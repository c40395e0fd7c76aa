// Rules and texts of the proofreading panel (components/bulletin): the
// Bible version choice kept in this computer's storage, the panel's status
// texts and card labels. The checks themselves run in the worker
// ("/integrations/proofreading/worker.js", proofreading-protocol.ts).
import { localStore } from "@/lib/shell/web-view";

import type { BibleVersion, ProofIssueKind } from "./proofreading-protocol";

export const BIBLE_VERSION_KEY = "rasu_bulletin_bible_version";

export const BIBLE_VERSIONS: readonly { value: BibleVersion; label: string }[] = [
  { value: "none", label: "선택해 주세요 · 본문 대조 꺼짐" },
  { value: "korrv", label: "개역한글 · 본문 대조 가능" },
  { value: "nkrv", label: "개역개정 · 본문 자료 준비 중" },
  { value: "rnskv", label: "새번역 · 본문 자료 준비 중" },
];

function isBibleVersion(value: unknown): value is BibleVersion {
  return BIBLE_VERSIONS.some((v) => v.value === value);
}

/** The stored version; "none" when nothing valid is stored. */
export function readBibleVersion(): BibleVersion {
  try {
    const stored = localStore()?.getItem(BIBLE_VERSION_KEY);
    return isBibleVersion(stored) ? stored : "none";
  } catch {
    return "none";
  }
}

export function storeBibleVersion(version: BibleVersion): void {
  try {
    localStore()?.setItem(BIBLE_VERSION_KEY, version);
  } catch {
    // Storage refused: the choice lasts as long as the panel.
  }
}

/** The line under the version choice. */
export function versionExplanation(version: BibleVersion): string {
  if (version === "korrv") return "따옴표 안의 인용문과 장절이 같은 줄에 있으면 대조합니다. 다른 위치의 인용문과 그림 속 글자는 직접 확인해 주세요.";
  if (version === "none") return "번역본을 선택하면 지원되는 본문과 대조합니다.";
  return "선택한 번역본의 사용 허가·자료 확보 전에는 본문을 대조하지 않습니다. 다른 번역으로 대신 검사하지 않습니다.";
}

export const ISSUE_LABELS: Record<ProofIssueKind, string> = {
  spelling: "오탈자 후보",
  reference: "장절 확인",
  verse: "인용문 확인",
};

export const PROOFREADING_TEXT = {
  initial: "문서를 검사할 준비를 하고 있습니다.",
  checking: "문서를 검사하고 있습니다…",
  workerFailed: "검사기를 실행하지 못했습니다. 다시 검사를 눌러 주세요.",
  corrected: "수정했습니다. 다시 검사합니다.",
  empty: "검사 범위에서 추가 제안이 없습니다. 인쇄 전 이름·날짜·성경 본문은 한 번 더 확인해 주세요.",
  scope: "오탈자는 사전 기반 제안으로 최대 60개씩 표시합니다. 이름·교회 표현은 틀리지 않았을 수 있습니다. 인용문은 일반 오탈자 검사에서 제외하며, 전체 문법·띄어쓰기 검사는 아닙니다.",
  footer: "이 기기에서 검사 · 본문 외부 전송 없음",
  notice: "검사 자료 출처·라이선스",
} as const;

/** The status once a check is done. */
export function doneStatus(findings: number, references: number): string {
  return `수정 제안 ${findings}개 · 장절 표기 ${references}개 감지`;
}

/** Where the sources and licences of the checking data are written. */
export const PROOFREADING_NOTICE_URL = "/integrations/proofreading/NOTICE.txt";
