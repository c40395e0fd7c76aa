// Rules of the bulletin's HWP mode (the host around the HWP studio), kept
// apart from the component so that they can be tested on their own: which
// files it opens, the kind a copy is saved as and its suggested name, what
// the last-file cache keeps and removes, when a saved copy counts as saved,
// which link clicks the unsaved-edit guard stops, and the texts it shows.
//
// The last-file cache is the folder "bulletin-hwp" of the app's
// configuration folder: it holds exactly one file, the bulletin opened or
// saved last, under a bare file name that ends in .hwp or .hwpx. Only
// regular files are ever removed from it (never a folder or a link).

/** Names the host opens: .hwp or .hwpx, any case. */
export const HWP_FILE_PATTERN = /\.(hwp|hwpx)$/i;

/** The cache folder's name inside the app's configuration folder. */
export const HWP_CACHE_FOLDER = "bulletin-hwp";

/** What the native dialogs and the hidden file chooser offer. */
export const HWP_FILE_FILTER = { name: "한글 주보", extensions: ["hwp", "hwpx"] } as const;
export const HWP_FILE_ACCEPT = ".hwp,.hwpx";

export type HwpKind = "hwp" | "hwpx";

export function isHwpFileName(name: string): boolean {
  return HWP_FILE_PATTERN.test(name);
}

/** The kind a document is exported and saved as: HWPX for a .hwpx name, else HWP. */
export function exportKind(name: string): HwpKind {
  return /\.hwpx$/i.test(name) ? "hwpx" : "hwp";
}

const COPY_MARK = "-편집본";

/**
 * The name a copy is offered under: the name without its extension and
 * without a trailing "-편집본", then "-편집본." and the exported kind.
 */
export function suggestedCopyName(name: string): string {
  const kind = exportKind(name);
  let base = name.replace(/\.[^./\\]*$/, "");
  if (base.endsWith(COPY_MARK)) base = base.slice(0, -COPY_MARK.length);
  return `${base}${COPY_MARK}.${kind}`;
}

/** A file name without any folder part, nothing special, and not empty. */
export function isBareName(name: string): boolean {
  return name !== "" && name !== "." && name !== ".." && !/[/\\\0]/.test(name);
}

/** The name a file is kept under in the cache, or null when it may not be. */
export function cacheName(name: string): string | null {
  return isBareName(name) && isHwpFileName(name) ? name : null;
}

/**
 * The cache name of a copy saved under `savedName` (the saved path's last
 * part): the name itself, or with the exported kind's extension added when
 * the user saved it without one.
 */
export function cacheNameForSaved(savedName: string, kind: HwpKind): string | null {
  return cacheName(savedName) ?? cacheName(`${savedName}.${kind}`);
}

export interface CacheEntry {
  name: string;
  isFile: boolean;
}

/** The cached bulletin to reopen: the first regular file with a name the cache keeps. */
export function restoreCandidate(entries: readonly CacheEntry[]): string | null {
  return entries.find((e) => e.isFile && cacheName(e.name) !== null)?.name ?? null;
}

/** What storing `kept` removes: every other regular file (folders and links stay). */
export function staleCacheEntries(entries: readonly CacheEntry[], kept: string): string[] {
  return entries.filter((e) => e.isFile && e.name !== kept).map((e) => e.name);
}

/** True when the bytes read back are exactly the bytes written. */
export function sameBytes(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** What the unsaved-edit guard needs of a clicked link. */
export interface LinkClick {
  /** The anchor's resolved address ("" without href). */
  href: string;
  target: string;
  download: boolean;
  /** A modifier or a button other than the main one: a new window or tab. */
  newWindow: boolean;
}

/**
 * The address a click on a link would leave the page for, when the guard
 * has to hold it: a link of the page's own origin, opening no new window,
 * no download, to another address than the current one. Null otherwise.
 */
export function guardedLinkTarget(link: LinkClick, current: string): string | null {
  if (!link.href || link.download || link.newWindow) return null;
  if (link.target !== "" && link.target !== "_self") return null;
  let to: URL;
  let here: URL;
  try {
    to = new URL(link.href, current);
    here = new URL(current);
  } catch {
    return null;
  }
  // Compared by scheme and host: the app's own scheme is not one the URL
  // standard knows, so its `origin` is "null" for every host.
  if (to.protocol !== here.protocol || to.host !== here.host) return null;
  if (to.href === here.href) return null;
  return to.href;
}

export const HWP_TEXT = {
  preparing: "편집기를 준비하고 있습니다.",
  ready: "HWP 또는 HWPX 주보 파일을 열어 주세요.",
  openFailedEditor: "편집기를 열지 못했습니다: ",
  notHwp: "HWP 또는 HWPX 파일을 선택해 주세요.",
  openingRestored: "지난번에 쓰던 주보를 여는 중입니다.",
  opening: "문서를 여는 중입니다.",
  openFailed: "파일을 열지 못했습니다: ",
  notKept: " (다음에 바로 열 수 있도록 보관하지는 못했습니다.)",
  preparingCopy: "저장할 사본을 준비하고 있습니다.",
  saveCancelled: "저장을 취소했습니다. 편집 내용은 유지됩니다.",
  verifyFailed: "저장한 파일 확인에 실패했습니다. 다시 저장해 주세요.",
  saved: "저장 완료: ",
  downloaded: "사본 다운로드를 요청했습니다. 다운로드 폴더에서 파일을 확인해 주세요.",
  saveFailed: "저장하지 못했습니다: ",
  print: "현재 시험판은 HWP/HWPX 사본 저장을 지원합니다. 저장한 파일을 한글에서 확인하고 인쇄해 주세요.",
  linkedEdited: "연결 문구를 수정했습니다. 긴 문구의 줄바꿈과 표 높이를 확인해 주세요.",
  askQuit: "저장하지 않은 주보 편집 내용이 있습니다. 라수를 종료하시겠습니까?",
  askOpenOther: "저장하지 않은 편집 내용이 있습니다. 다른 파일을 여시겠습니까?",
  askLeave: "저장하지 않은 주보 편집 내용이 있습니다. 다른 화면으로 이동하시겠습니까?",
  askClose: "저장하지 않은 편집 내용이 있습니다. 편집기를 닫으시겠습니까?",
  savingFirst: "문서 저장이 끝난 뒤 다시 시도해 주세요.",
  openFirst: "주보 파일을 먼저 열어 주세요.",
} as const;

/** The status after a file opened. */
export function openedStatus(name: string, pageCount: number, restored: boolean): string {
  return restored
    ? `지난번에 쓰던 주보(${name})를 열었습니다. 다른 파일은 '다른 주보 열기'로 바꿀 수 있습니다.`
    : `${pageCount}쪽을 열었습니다. 인쇄 전 표·글꼴·줄바꿈을 확인해 주세요.`;
}
