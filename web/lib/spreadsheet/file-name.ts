// File names built from member or church text (a church name in an export's
// name, say). The name is offered to the native save dialog as its default,
// so it must be one plain name: no folder separators that would lead it
// elsewhere, no NUL or control characters that cut or garble it, no leading
// dots that hide it or climb out of its folder, and none of the characters
// other systems refuse in names, so a file copied onward keeps its name.

/** The text as a plain file-name part; `fallback` when nothing is left. */
export function safeFileNamePart(text: string, fallback = "파일"): string {
  const cleaned = text
    .replace(/[/\\\u0000-\u001f\u007f:*?"<>|]+/g, " ")
    .replace(/\s+/g, " ")
    .replace(/^[.\s]+/, "")
    .replace(/[.\s]+$/, "")
    .trim();
  return cleaned || fallback;
}
