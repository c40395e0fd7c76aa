// What the user reads when a backup, export or restore fails. The engine and
// the operating system answer in English ("database disk image is
// malformed", "No space left on device (os error 28)", "Is a directory (os
// error 21)"); those answers become a Korean sentence that says what to do,
// with the system's own text kept in brackets for support. A damaged file
// answers exactly the integrity message of the restore's checks. Korean texts
// and answers not named here pass unchanged.
import { MAINTENANCE_MESSAGES } from "./data";

export const DISK_MESSAGES = {
  full: "저장 공간이 부족합니다. 디스크에서 필요 없는 파일을 지워 공간을 확보한 뒤 다시 시도해 주세요.",
  folder: "선택한 위치가 폴더입니다. 저장할 파일 이름을 정해 다시 선택해 주세요.",
  denied: "이 위치에 쓸 수 있는 권한이 없습니다. 폴더의 권한을 확인하거나 다른 위치를 선택해 주세요.",
  readOnly: "읽기 전용 저장 장치입니다. 쓸 수 있는 다른 위치를 선택해 주세요.",
} as const;

/** [what the system said, the Korean sentence, whether the system's text follows] in check order. */
const RULES: ReadonlyArray<readonly [RegExp, string, boolean]> = [
  [/database disk image is malformed|file is not a database|database corruption/i, MAINTENANCE_MESSAGES.integrity, false],
  [/No space left on device|os error 28\b|database or disk is full|Disk quota exceeded|os error 122\b/i, DISK_MESSAGES.full, true],
  [/Is a directory|os error 21\b/i, DISK_MESSAGES.folder, true],
  [/Permission denied|os error 13\b|Operation not permitted|os error 1\b/i, DISK_MESSAGES.denied, true],
  [/Read-only file system|os error 30\b|attempt to write a readonly database/i, DISK_MESSAGES.readOnly, true],
];

/**
 * The Korean text for a failure text of the engine or the system. A Korean
 * prefix before the system's text ("복원을 되돌렸습니다: …") is kept.
 */
export function userFacingError(raw: string): string {
  for (const [pattern, korean, withOriginal] of RULES) {
    const found = pattern.exec(raw);
    if (!found) continue;
    const prefix = raw.slice(0, found.index).replace(/[\s:(]+$/, "");
    const hasKoreanPrefix = /[가-힣]/.test(prefix);
    const sentence = withOriginal ? `${korean} (${raw.slice(hasKoreanPrefix ? found.index : 0).trim()})` : korean;
    return hasKoreanPrefix ? `${prefix}: ${sentence}` : sentence;
  }
  return raw;
}
