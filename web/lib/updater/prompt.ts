// The update prompt of the dashboard frame: once per page life, inside the
// desktop shell, ask the updater for a newer release, ask the user, and have
// the updater download, verify and install it.
//
// The flag lives in this module, so it is false when the page's scripts load
// (a reload asks again) and stays set while the user moves between
// dashboard pages. Declining stores nothing: the next start asks again.
// Failures of the check are logged only (the app works on); a failure of the
// download or install is shown, since the user asked for it.
import type { UpdateOffer } from "../shell/updater";

export const UPDATE_TITLE = "라수 업데이트";

export const UPDATE_TEXTS = {
  notesHeading: "바뀐 점",
  ask: (version: string) => `라수 새 버전(${version})이 나왔습니다. 지금 업데이트할까요?`,
  keepsData: "교인 명부와 헌금 기록은 그대로 유지됩니다. 설치하는 동안 라수가 잠시 꺼졌다가 다시 켜집니다.",
  installFailed:
    "업데이트를 내려받지 못했습니다. 지금 쓰던 라수는 그대로 사용할 수 있고, 다음에 라수를 켤 때 다시 확인합니다.",
  installed: "업데이트를 설치했습니다. 라수를 다시 켜 주세요.",
  checkFailedLog: "업데이트 확인 실패:",
  installFailedLog: "업데이트 설치 실패:",
} as const;

/** What the prompt needs from the shell, the dialogs and the console. */
export interface UpdatePort {
  inShell(): boolean;
  check(): Promise<UpdateOffer | null>;
  downloadAndInstall(): Promise<void>;
  confirm(message: string, title: string): Promise<boolean>;
  message(message: string, title: string, kind?: "warning"): Promise<void>;
  log(label: string, err: unknown): void;
}

export type UpdateOutcome =
  | "outside-shell"
  | "already-checked"
  | "check-failed"
  | "up-to-date"
  | "declined"
  | "install-failed"
  | "installed";

/** The question for an offer: the notes block only when the notes hold text. */
export function updateQuestion(offer: Pick<UpdateOffer, "version" | "body">): string {
  const notes = offer.body?.trim() ? `\n${UPDATE_TEXTS.notesHeading}\n${offer.body.trim()}` : "";
  return `${UPDATE_TEXTS.ask(offer.version)}${notes}\n${UPDATE_TEXTS.keepsData}`;
}

let checked = false;

/** Clears the page-wide flag (tests stand in for a page reload with it). */
export function resetUpdateCheckFlag(): void {
  checked = false;
}

export async function runUpdatePrompt(port: UpdatePort): Promise<UpdateOutcome> {
  if (!port.inShell()) return "outside-shell";
  if (checked) return "already-checked";
  checked = true;

  let offer: UpdateOffer | null;
  let accepted: boolean;
  try {
    offer = await port.check();
    if (!offer) return "up-to-date";
    accepted = await port.confirm(updateQuestion(offer), UPDATE_TITLE);
  } catch (err) {
    port.log(UPDATE_TEXTS.checkFailedLog, err);
    return "check-failed";
  }
  if (!accepted) return "declined";

  try {
    await port.downloadAndInstall();
  } catch (err) {
    port.log(UPDATE_TEXTS.installFailedLog, err);
    await port.message(UPDATE_TEXTS.installFailed, UPDATE_TITLE, "warning");
    return "install-failed";
  }
  await port.message(UPDATE_TEXTS.installed, UPDATE_TITLE);
  return "installed";
}
