// The updater plugin (plugin "updater"): the release is found, verified and
// installed natively; the page only asks and answers.
//   "plugin:updater|check"                {} -> null | {version, currentVersion, date, body}
//   "plugin:updater|download_and_install" {} -> null; the package is verified
//       before anything runs, and once the install step has started the app
//       ends (the answer may never arrive)
import { invoke } from "./transport";

export interface UpdateOffer {
  version: string;
  currentVersion: string;
  date: string | null;
  /** Release notes; null when the release has none. */
  body: string | null;
}

export async function check(): Promise<UpdateOffer | null> {
  const answer = await invoke<UpdateOffer | null>("plugin:updater|check");
  return answer ?? null;
}

export async function downloadAndInstall(): Promise<void> {
  await invoke("plugin:updater|download_and_install");
}
