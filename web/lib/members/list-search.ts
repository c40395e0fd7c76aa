// The member list's filtering at register size (100,000 members) within a
// keystroke. `filterMembers` (filters.ts) is the definition; this is the same
// result, in the same order, reached by less work:
//
// - The search keys of every member are built once per load and joined into
//   one text, so a query is found by the engine's own string search over
//   that text instead of one `includes` per member.
// - A query that contains the previous one can only keep members that the
//   previous one kept, so it looks at those alone.
// - The chip conditions (quick filter, titles, small groups, birth years) do
//   not change while the user types: they are worked out apart from the
//   search and kept, so a keystroke never re-runs them and a chip change
//   never re-runs the search.
// - With no condition at all the loaded list itself is the answer (no copy).
//
// Member positions are indexes into the loaded list, always ascending.
import type { MemberRow } from "../data/rows";
import { FIELD_SEPARATOR, SEARCH_FIELDS, chipTest, normalizeSearch, searchKey, type ChipFilters } from "./filters";

/** Between two members' keys in the joined text. */
const MEMBER_SEPARATOR = "\u0001";

export interface SearchIndex {
  /** The members' search keys joined by MEMBER_SEPARATOR, in list order. */
  readonly text: string;
  /** Where each member's key starts in `text`; one entry more, the text's length + 1. */
  readonly starts: Int32Array;
}

/**
 * A text the engine holds in one piece. Texts put together (joins, `+`) can
 * be kept as trees of their parts until a search reads them, and the first
 * search then copies them into one: for the joined keys of a whole register
 * that copy is tens of milliseconds, so it is made here, at the load, and not
 * at the first keystroke. The search's answer is used, or the engine may
 * drop the call as one without effect.
 */
function inOnePiece(text: string): string {
  return text.indexOf("\uffff") < -1 ? "" : text;
}

type SearchFields = Pick<MemberRow, (typeof SEARCH_FIELDS)[number]>;

/**
 * The index of a loaded list. The joined text is made as a whole: the raw
 * fields joined, then lower-cased and stripped of white space in one go
 * (the separators are neither letters nor white space, so this is each
 * key's `searchKey`), and the members' starts found by their separators.
 * A field that holds a member separator itself would shift them: such a
 * list is indexed key by key instead.
 */
export function buildSearchIndex(members: readonly SearchFields[]): SearchIndex {
  const parts: string[] = [];
  for (let i = 0; i < members.length; i++) {
    if (i > 0) parts.push(MEMBER_SEPARATOR);
    const p = members[i];
    for (let f = 0; f < SEARCH_FIELDS.length; f++) {
      if (f > 0) parts.push(FIELD_SEPARATOR);
      const v = p[SEARCH_FIELDS[f]];
      if (v) parts.push(v);
    }
  }
  let text = parts.join("").toLowerCase();
  if (/\s/.test(text)) text = text.replace(/\s+/g, "");
  const starts = new Int32Array(members.length + 1);
  let at = 0;
  for (let i = 1; i < members.length && at >= 0; i++) {
    at = text.indexOf(MEMBER_SEPARATOR, at);
    if (at >= 0) starts[i] = ++at;
  }
  starts[members.length] = text.length + MEMBER_SEPARATOR.length;
  const last = members.length > 0 ? starts[members.length - 1] : 0;
  if (at < 0 || text.indexOf(MEMBER_SEPARATOR, last) >= 0) return indexByKeys(members);
  return { text: inOnePiece(text), starts };
}

/** The index built from each member's `searchKey`. */
function indexByKeys(members: readonly SearchFields[]): SearchIndex {
  const keys = members.map(searchKey);
  const starts = new Int32Array(keys.length + 1);
  let at = 0;
  for (let i = 0; i < keys.length; i++) {
    starts[i] = at;
    at += keys[i].length + MEMBER_SEPARATOR.length;
  }
  starts[keys.length] = at;
  return { text: inOnePiece(keys.join(MEMBER_SEPARATOR)), starts };
}

/** Where member `i`'s key ends in the index text. */
function keyEnd(index: SearchIndex, i: number): number {
  return index.starts[i + 1] - MEMBER_SEPARATOR.length;
}

/**
 * The members whose key contains `query` (already normalised, not empty), by
 * one pass of string search over the joined text. A hit that runs over a
 * member's end (possible only for a query holding the separator) is no
 * match; the search goes on from the next character.
 */
function scanIndex(index: SearchIndex, query: string): number[] {
  const { text, starts } = index;
  const out: number[] = [];
  let member = 0;
  let from = 0;
  for (;;) {
    const pos = text.indexOf(query, from);
    if (pos < 0) return out;
    // Hits come in ascending order, so the member only ever moves forward.
    while (starts[member + 1] <= pos) member++;
    if (pos + query.length <= keyEnd(index, member)) {
      out.push(member);
      from = starts[member + 1];
    } else {
      from = pos + 1;
    }
  }
}

/** A search answer, kept to narrow the next one. */
export interface SearchAnswer {
  readonly index: SearchIndex;
  /** The normalised query. */
  readonly query: string;
  readonly matches: readonly number[];
}

/**
 * The members whose search key contains the search text, or null when the
 * text is empty after normalising (no search condition). With `last`, an
 * answer on the same index for a query that the new one contains, only its
 * matches are looked at.
 */
export function searchMembers(index: SearchIndex, search: string, last: SearchAnswer | null): SearchAnswer | null {
  const query = normalizeSearch(search);
  if (query === "") return null;
  if (last && last.index === index && last.query === query) return last;
  if (last && last.index === index && query.includes(last.query)) {
    // A part of the index text shares its storage: no copy per member.
    const matches = last.matches.filter((i) => index.text.substring(index.starts[i], keyEnd(index, i)).includes(query));
    return { index, query, matches };
  }
  return { index, query, matches: scanIndex(index, query) };
}

/**
 * A search that remembers its last answer and narrows from it: the list
 * page keeps one for its life, so each keystroke looks at what the one
 * before kept.
 */
export function narrowingSearch(): (index: SearchIndex, search: string) => SearchAnswer | null {
  let last: SearchAnswer | null = null;
  return (index, search) => {
    const answer = searchMembers(index, search, last);
    if (answer) last = answer;
    return answer;
  };
}

/**
 * The members that pass every chip condition, in list order, or null when no
 * chip condition is set.
 */
export function chipMatches(members: readonly MemberRow[], f: ChipFilters, today: Date): number[] | null {
  const test = chipTest(f, today);
  if (test === null) return null;
  const out: number[] = [];
  for (let i = 0; i < members.length; i++) if (test(members[i])) out.push(i);
  return out;
}

/**
 * The members in both ascending position lists (null: every member), in
 * list order. Without either condition the list itself is answered.
 */
export function pickMembers<P>(members: readonly P[], chips: readonly number[] | null, search: readonly number[] | null): readonly P[] {
  if (chips === null && search === null) return members;
  if (chips === null || search === null) return (chips ?? search)!.map((i) => members[i]);
  const out: P[] = [];
  let a = 0;
  let b = 0;
  while (a < chips.length && b < search.length) {
    if (chips[a] < search[b]) a++;
    else if (chips[a] > search[b]) b++;
    else {
      out.push(members[chips[a]]);
      a++;
      b++;
    }
  }
  return out;
}
