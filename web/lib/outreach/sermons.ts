// The sermon library's rules: video addresses, categories, the record a
// form makes, the filter and the known values. Pure; the page and the tests
// share them.
//
// Video ids follow the service's own address forms (watch page, short link,
// shorts/live/embed/v paths), with a text search as the last resort so that
// a pasted fragment still yields its id. No length or shape check is made:
// an id that does not exist just shows no thumbnail.
import type { SermonRow } from "../data/rows";

export const VIDEO_MAIN_HOST = "youtube.com";
export const VIDEO_SHORT_HOST = "youtu.be";
export const THUMBNAIL_ORIGIN = "https://img.youtube.com";

export const SERMON_CATEGORIES = ["주일예배", "수요예배", "새벽기도", "특별집회", "기타"] as const;
export type SermonCategory = (typeof SERMON_CATEGORIES)[number];

/** The category a card shows: the stored one, 기타 when there is none (or an unknown one). */
export function shownCategory(category: string | null | undefined): SermonCategory {
  return (SERMON_CATEGORIES as readonly string[]).includes(category ?? "") ? (category as SermonCategory) : "기타";
}

const FALLBACKS = [
  /youtube\.com\/watch\?.*v=([A-Za-z0-9_-]+)/,
  /youtu\.be\/([A-Za-z0-9_-]+)/,
  /youtube\.com\/(?:embed|v|shorts|live)\/([A-Za-z0-9_-]+)/,
];

function fromUrl(address: string): string | null {
  let url: URL;
  try {
    url = new URL(address.startsWith("http") ? address : `https://${address}`);
  } catch {
    return null;
  }
  const host = url.hostname.replace("www.", "").replace("m.", "");
  if (host === VIDEO_MAIN_HOST) {
    const v = url.searchParams.get("v");
    if (v) return v;
    const m = /^\/(shorts|live|embed|v)\/([a-zA-Z0-9_-]+)/.exec(url.pathname);
    return m ? m[2] : null;
  }
  if (host === VIDEO_SHORT_HOST) {
    const first = url.pathname.split("/")[1];
    return first ? first : null;
  }
  return null;
}

/** The video id of an address, or null. */
export function extractVideoId(address: string): string | null {
  if (!address) return null;
  const id = fromUrl(address);
  if (id) return id;
  for (const pattern of FALLBACKS) {
    const m = pattern.exec(address);
    if (m) return m[1];
  }
  return null;
}

export function thumbnailUrl(id: string, size: "maxresdefault" | "mqdefault"): string {
  return `${THUMBNAIL_ORIGIN}/vi/${encodeURIComponent(id)}/${size}.jpg`;
}

/** The card's image: the stored thumbnail, else the medium one of the id, else none. */
export function cardImage(row: Pick<SermonRow, "thumbnail_url" | "youtube_id">): string | null {
  if (row.thumbnail_url && isWebAddress(row.thumbnail_url)) return row.thumbnail_url;
  if (row.youtube_id) return thumbnailUrl(row.youtube_id, "mqdefault");
  return null;
}

/** True for an http(s) address: the only kind a card links to. */
export function isWebAddress(address: string | null | undefined): boolean {
  if (!address) return false;
  try {
    const url = new URL(address.trim());
    return url.protocol === "http:" || url.protocol === "https:";
  } catch {
    return false;
  }
}

export interface SermonForm {
  youtube_url: string;
  title: string;
  preacher: string;
  bible_verse: string;
  category: string;
  series: string;
  sermon_date: string;
  description: string;
}

export function newSermonForm(today: string): SermonForm {
  return { youtube_url: "", title: "", preacher: "", bible_verse: "", category: "주일예배", series: "", sermon_date: today, description: "" };
}

/**
 * The form of a stored sermon. An undated sermon stays undated and an
 * uncategorised one reads 기타, as its card shows it: opening it for an
 * edit must not stamp today's date or another category into the row.
 */
export function formFromSermon(row: SermonRow): SermonForm {
  return {
    youtube_url: row.youtube_url ?? "",
    title: row.title ?? "",
    preacher: row.preacher ?? "",
    bible_verse: row.bible_verse ?? "",
    category: shownCategory(row.category),
    series: row.series ?? "",
    sermon_date: row.sermon_date ?? "",
    description: row.description ?? "",
  };
}

export type SermonFormProblem = "YouTube URL을 입력해주세요." | "설교 제목을 입력해주세요.";

export function sermonFormProblem(form: SermonForm): SermonFormProblem | null {
  if (!form.youtube_url.trim()) return "YouTube URL을 입력해주세요.";
  if (!form.title.trim()) return "설교 제목을 입력해주세요.";
  return null;
}

export interface SermonRecord {
  title: string;
  youtube_url: string;
  youtube_id: string | null;
  thumbnail_url: string | null;
  preacher: string | null;
  bible_verse: string | null;
  series: string | null;
  category: string;
  sermon_date: string | null;
  description: string | null;
}

function orNull(text: string): string | null {
  const t = text.trim();
  return t === "" ? null : t;
}

/** The ten content fields a save sends; a blank optional field clears its column. */
export function sermonRecord(form: SermonForm): SermonRecord {
  const url = form.youtube_url.trim();
  const id = extractVideoId(url);
  return {
    title: form.title.trim(),
    youtube_url: url,
    youtube_id: id,
    thumbnail_url: id ? thumbnailUrl(id, "maxresdefault") : null,
    preacher: orNull(form.preacher),
    bible_verse: orNull(form.bible_verse),
    series: orNull(form.series),
    category: shownCategory(form.category),
    sermon_date: form.sermon_date === "" ? null : form.sermon_date,
    description: orNull(form.description),
  };
}

export const ALL = "전체";

export interface SermonFilter {
  category: string;
  series: string;
  search: string;
}

export function isFiltered(filter: SermonFilter): boolean {
  return filter.category !== ALL || filter.series !== ALL || filter.search !== "";
}

/** The matches, in list order. A search of blanks only filters nothing; otherwise it is taken as typed. */
export function filterSermons<T extends Pick<SermonRow, "category" | "series" | "title" | "bible_verse">>(
  rows: readonly T[],
  filter: SermonFilter,
): T[] {
  const needle = filter.search.trim() === "" ? null : filter.search.toLowerCase();
  return rows.filter((row) => {
    if (filter.category !== ALL && row.category !== filter.category) return false;
    if (filter.series !== ALL && row.series !== filter.series) return false;
    if (needle === null) return true;
    return (row.title ?? "").toLowerCase().includes(needle) || (row.bible_verse ?? "").toLowerCase().includes(needle);
  });
}

/** Distinct non-empty values, sorted by character code. */
export function knownValues(values: Iterable<string | null | undefined>): string[] {
  const set = new Set<string>();
  for (const v of values) if (v) set.add(v);
  return [...set].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
}

export const SERMON_PAGE_SIZE = 12;
