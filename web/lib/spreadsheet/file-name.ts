// File names of the workbooks this program writes. A name that carries
// text the user typed elsewhere (the church's name) must stay one plain
// file name in the folder the save dialog offers: a "/" or "\" would point
// the dialog into another folder, NUL ends the name early in the native
// layer, and a leading dot hides the file on Linux and macOS.
//
// Contract: `safeFileNamePart` answers the text with folder separators,
// NUL and the other control characters and the characters Windows refuses
// (: * ? " < > |) replaced by a space, runs of white space collapsed,
// leading and trailing dots and spaces removed; the fallback when nothing is
// left. `spreadsheetFileName` joins cleaned parts with "_" and adds
// ".xlsx".

const UNSAFE = /[/\\\u0000-\u001f\u007f:*?"<>|]+/g;

/** One part of a file name, safe to offer in a save dialog. */
export function safeFileNamePart(text: string | null | undefined, fallback = "교회"): string {
  const cleaned = String(text ?? "")
    .replace(UNSAFE, " ")
    .replace(/\s+/g, " ")
    .replace(/^[.\s]+/, "")
    .replace(/[.\s]+$/, "");
  return cleaned || fallback;
}

/** "{part}_{part}….xlsx" from cleaned parts (the first part's fallback "교회"). */
export function spreadsheetFileName(...parts: ReadonlyArray<string | number>): string {
  return `${parts.map((p, i) => safeFileNamePart(String(p), i === 0 ? "교회" : "자료")).join("_")}.xlsx`;
}
