// The proofreading checks that the worker runs over a bulletin's plain text:
// Bible references (do the chapter and verses exist, does a quotation on the
// same line match the cited verses of 개역한글) and spelling (Hunspell with
// the Korean dictionary). Pure functions over the text, a speller and the
// Bible text, so that tests run them in Node with the real dictionary or a
// small Bible fixture; loading the engine and the data is the worker's job
// (worker.ts).
//
// Contract, in the order the panel relies on:
// - every reference is counted (`references`), whatever the version; only
//   with the Bible text are references and quotations compared;
// - reference findings come first, then at most 60 spelling findings, each
//   word reported once however often it occurs; text inside quotation
//   marks is never spell-checked;
// - a finding whose `before` the user skipped is left out.
import type { ProofIssue, ProofRequest } from "../../web/lib/bulletin/proofreading-protocol";
import { BOOK_NAMES, bookName } from "./books";

/** The engine operations the spelling check needs. */
export interface Speller {
  spell(word: string): boolean;
  suggest(word: string): string[];
  /** Suggestions already at hand without asking the engine, if any. */
  suggested?(word: string): string[] | undefined;
}

/** "book:chapter:verse" (unpadded) → the verse's text, as in korrv.json. */
export type BibleText = Readonly<Record<string, string>>;

export interface Reference {
  raw: string;
  index: number;
  book: number;
  chapter: number;
  start: number;
  end: number;
}

export const MAX_TEXT_LENGTH = 200_000;
export const MAX_SPELLING_FINDINGS = 60;
const MAX_SPAN = 150;

export const CHECK_MESSAGES = {
  range: "장·절 범위를 확인해 주세요.",
  notFound: "선택한 자료에서 이 장·절의 본문을 찾지 못했습니다. 표기와 번역본을 확인해 주세요.",
  otherVerse: "인용 문장은 다른 장·절의 본문과 일치합니다. 표시된 장·절을 확인해 주세요.",
  spelling: "사전에서 다른 표기를 제안했습니다. 사람 이름·교회 표현이면 건너뛰세요.",
  spellingPending: "사전에 없는 표기입니다. 제안할 표기를 찾고 있습니다…",
} as const;

function escapeRegExp(s: string): string {
  return s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

const BOOK_BY_NAME = new Map(BOOK_NAMES.map((b) => [b.name, b.book]));

// Not directly after a Hangul syllable; a book name (longest first, so 요한일서
// wins over 요); chapter; ":" or "장"; verse; optional "절"; optional range.
const REFERENCE = new RegExp(
  "(?<![\\uAC00-\\uD7A3])(" +
    BOOK_NAMES.map((b) => escapeRegExp(b.name)).join("|") +
    ")\\s*(\\d{1,3})\\s*(?::|장)\\s*(\\d{1,3})\\s*절?(?:\\s*[-~\\u2013]\\s*(\\d{1,3})\\s*절?)?",
  "gu",
);

const OPEN = "“「『\"";
const CLOSE = "”」』\"";
const MARKS = "“”「」『』\"";
const QUOTATION = `[${OPEN}][^${MARKS}]{12,1000}[${CLOSE}]`;
const QUOTATION_BEFORE = new RegExp(`(${QUOTATION})\\s*[(（]?\\s*$`, "u");
const QUOTATION_AFTER = new RegExp(`^\\s*[)）]?\\s*[:：]?\\s*(${QUOTATION})`, "u");
const ANY_QUOTATION = new RegExp(`[${OPEN}][^${MARKS}]*[${CLOSE}]`, "gu");
const HANGUL_WORD = /[\uAC00-\uD7A3]{2,40}/g;

/** Every reference in the text, left to right. */
export function findReferences(text: string): Reference[] {
  const out: Reference[] = [];
  for (const m of text.matchAll(REFERENCE)) {
    const start = Number(m[3]);
    out.push({
      raw: m[0].trim(),
      index: m.index,
      book: BOOK_BY_NAME.get(m[1])!,
      chapter: Number(m[2]),
      start,
      end: m[4] === undefined ? start : Number(m[4]),
    });
  }
  return out;
}

/** NFC without white space, punctuation and symbols: the form compared. */
export function normalizeForComparison(text: string): string {
  return text.normalize("NFC").replace(/[\s\p{P}\p{S}]/gu, "");
}

// Normalised verse text → the keys of the verses that read so, built once
// per Bible text: by the worker when it loads the text (prepareBible), else
// on first need (when a quotation differs).
const verseIndexes = new WeakMap<BibleText, Map<string, string[]>>();

/** Builds the verse index now, so that no check waits for it later. */
export function prepareBible(bible: BibleText): void {
  verseIndex(bible);
}

function verseIndex(bible: BibleText): Map<string, string[]> {
  let index = verseIndexes.get(bible);
  if (!index) {
    index = new Map();
    for (const [key, verse] of Object.entries(bible)) {
      const norm = normalizeForComparison(verse);
      const keys = index.get(norm);
      if (keys) keys.push(key);
      else index.set(norm, [key]);
    }
    verseIndexes.set(bible, index);
  }
  return index;
}

function lineBounds(text: string, from: number, to: number): [number, number] {
  let start = from;
  while (start > 0 && text[start - 1] !== "\n" && text[start - 1] !== "\r") start--;
  let end = to;
  while (end < text.length && text[end] !== "\n" && text[end] !== "\r") end++;
  return [start, end];
}

/** The quotation (with its marks) that belongs to a reference, if any. */
function quotationOf(text: string, ref: Reference): string | null {
  const refEnd = ref.index + ref.raw.length;
  const [lineStart, lineEnd] = lineBounds(text, ref.index, refEnd);
  const before = QUOTATION_BEFORE.exec(text.slice(lineStart, ref.index));
  if (before) return before[1];
  const after = QUOTATION_AFTER.exec(text.slice(refEnd, lineEnd));
  return after ? after[1] : null;
}

function referenceFinding(before: string, message: string, excerpt: string, suggestions: string[] = []): ProofIssue {
  return { kind: "reference", before, suggestions, message, excerpt };
}

/**
 * Findings for the references: without the Bible text none (the references
 * are only counted by the caller).
 */
export function checkReferences(text: string, refs: readonly Reference[], bible: BibleText | null): ProofIssue[] {
  if (!bible) return [];
  const out: ProofIssue[] = [];
  for (const ref of refs) {
    const { book, chapter, start, end } = ref;
    if (chapter < 1 || start < 1 || end < start || end - start > MAX_SPAN) {
      out.push(referenceFinding(ref.raw, CHECK_MESSAGES.range, ref.raw));
      continue;
    }
    const verses: string[] = [];
    for (let v = start; v <= end; v++) {
      const verse = bible[`${book}:${chapter}:${v}`];
      if (verse === undefined) break;
      verses.push(verse);
    }
    if (verses.length !== end - start + 1) {
      out.push(referenceFinding(ref.raw, CHECK_MESSAGES.notFound, ref.raw));
      continue;
    }
    const quotation = quotationOf(text, ref);
    if (quotation === null) continue;
    const quoted = normalizeForComparison(quotation);
    if ([...quoted].length < 12) continue;
    const cited = verses.join(" ");
    if (normalizeForComparison(cited).includes(quoted)) continue;

    const matches = verseIndex(bible).get(quoted) ?? [];
    if (matches.length === 1) {
      const [b, c, v] = matches[0].split(":").map(Number);
      out.push(referenceFinding(ref.raw, CHECK_MESSAGES.otherVerse, quotation, [`${bookName(b)} ${c}:${v}`]));
      continue;
    }
    const label = `${bookName(book)} ${chapter}:${start}${end !== start ? `-${end}` : ""}`;
    out.push({
      kind: "verse",
      before: quotation.slice(1, -1),
      suggestions: [cited],
      message: `인용 문장이 개역한글 ${label} 본문과 다릅니다. 다른 번역이나 의역일 수 있으니 확인 후 적용하세요.`,
      excerpt: quotation,
    });
  }
  return out;
}

/** Quoted text (marks included) turned into spaces; positions stay. */
export function maskQuotations(text: string): string {
  return text.replace(ANY_QUOTATION, (q) => " ".repeat(q.length));
}

/** A word the speller rejected, where it first stands in the text. */
export interface SpellingCandidate {
  word: string;
  index: number;
}

/**
 * The words the speller rejects, each once, left to right, leaving out the
 * skipped ones and everything inside quotation marks. Asking the speller
 * whether a word is right is quick; its suggestions are what costs (up to
 * several hundred milliseconds a word), so they are asked separately.
 */
export function spellingCandidates(text: string, speller: Speller, ignored: ReadonlySet<string>): SpellingCandidate[] {
  const masked = maskQuotations(text);
  const seen = new Set<string>();
  const out: SpellingCandidate[] = [];
  for (const m of masked.matchAll(HANGUL_WORD)) {
    const word = m[0];
    if (seen.has(word) || ignored.has(word)) continue;
    seen.add(word);
    if (!speller.spell(word)) out.push({ word, index: m.index });
  }
  return out;
}

function spellingExcerpt(text: string, c: SpellingCandidate): string {
  return text.slice(Math.max(0, c.index - 20), c.index + c.word.length + 25);
}

/** The finding for a rejected word and the speller's suggestions; none without a suggestion. */
export function spellingFinding(text: string, c: SpellingCandidate, suggested: readonly string[]): ProofIssue | null {
  const suggestions = suggested.filter((s) => s !== c.word).slice(0, 4);
  if (suggestions.length === 0) return null;
  return { kind: "spelling", before: c.word, suggestions, message: CHECK_MESSAGES.spelling, excerpt: spellingExcerpt(text, c) };
}

/** A rejected word whose suggestions are still being looked up (the first answer of a check). */
export function pendingSpellingFinding(text: string, c: SpellingCandidate): ProofIssue {
  return { kind: "spelling", before: c.word, suggestions: [], message: CHECK_MESSAGES.spellingPending, excerpt: spellingExcerpt(text, c), pending: true };
}

/** Spelling findings: one per rejected word with suggestions, 60 at most. */
export function checkSpelling(text: string, speller: Speller, ignored: ReadonlySet<string>): ProofIssue[] {
  const out: ProofIssue[] = [];
  for (const c of spellingCandidates(text, speller, ignored)) {
    const finding = spellingFinding(text, c, speller.suggest(c.word));
    if (finding) out.push(finding);
    if (out.length >= MAX_SPELLING_FINDINGS) break;
  }
  return out;
}

/** All findings for one request; the caller has checked the text's size. */
export function checkText(
  request: Pick<ProofRequest, "text" | "ignored">,
  speller: Speller,
  bible: BibleText | null,
): { issues: ProofIssue[]; references: number } {
  const ignored = new Set(request.ignored);
  const refs = findReferences(request.text);
  const issues = [
    ...checkReferences(request.text, refs, bible),
    ...checkSpelling(request.text, speller, ignored),
  ].filter((issue) => !ignored.has(issue.before));
  return { issues, references: refs.length };
}

/** What a check in steps needs of its caller. */
export interface CheckSteps {
  /** One answer of the check. */
  post(answer: { issues: ProofIssue[]; references: number; pending?: true }): void;
  /** Called before each word the engine has to look up: false stops the check. */
  goOn(): Promise<boolean>;
}

/**
 * The check of checkText, answered in two steps when it has to: spelling
 * suggestions cost the engine up to several hundred milliseconds a word and
 * the rest of a check a few milliseconds. Words whose suggestions the
 * speller already has (`suggested`) are answered as findings at once. When
 * others remain, a first answer lists every finding with those words marked
 * `pending` (in the order and up to the number the findings would have),
 * and a second answer, after their suggestions, equals checkText's. A check
 * stopped by `goOn` gives no second answer.
 */
export async function checkInSteps(
  request: Pick<ProofRequest, "text" | "ignored">,
  speller: Speller,
  bible: BibleText | null,
  steps: CheckSteps,
): Promise<void> {
  const { text } = request;
  const ignored = new Set(request.ignored);
  const refs = findReferences(text);
  const found = checkReferences(text, refs, bible).filter((issue) => !ignored.has(issue.before));
  const candidates = spellingCandidates(text, speller, ignored);
  const first: ProofIssue[] = [];
  let open = 0;
  for (const c of candidates) {
    if (first.length >= MAX_SPELLING_FINDINGS) break;
    const known = speller.suggested?.(c.word);
    const finding = known ? spellingFinding(text, c, known) : pendingSpellingFinding(text, c);
    if (!known) open++;
    if (finding) first.push(finding);
  }
  if (open === 0) {
    steps.post({ issues: [...found, ...first], references: refs.length });
    return;
  }
  steps.post({ issues: [...found, ...first], references: refs.length, pending: true });
  const spelling: ProofIssue[] = [];
  for (const c of candidates) {
    if (spelling.length >= MAX_SPELLING_FINDINGS) break;
    if (speller.suggested?.(c.word) === undefined && !(await steps.goOn())) return;
    const finding = spellingFinding(text, c, speller.suggest(c.word));
    if (finding) spelling.push(finding);
  }
  steps.post({ issues: [...found, ...spelling], references: refs.length });
}

/**
 * The speller with its answers remembered (up to `limit` words), so that a
 * bulletin checked again after a small edit asks the engine only about new
 * words: suggestions take the engine up to a few hundred milliseconds each.
 */
export function rememberingSpeller(speller: Speller, limit = 20_000): Speller {
  const spelled = new Map<string, boolean>();
  const suggested = new Map<string, string[]>();
  const remember = <T>(map: Map<string, T>, word: string, value: T): T => {
    if (map.size >= limit) map.delete(map.keys().next().value as string);
    map.set(word, value);
    return value;
  };
  return {
    spell: (word) => spelled.get(word) ?? remember(spelled, word, speller.spell(word)),
    suggest: (word) => (suggested.get(word) ?? remember(suggested, word, speller.suggest(word))).slice(),
    suggested: (word) => suggested.get(word)?.slice(),
  };
}
