// Rules of the linked text panel: the paragraphs and table cells the HWP
// studio reads out of the open bulletin ("links-read"), gathered into
// groups (one per table, one per page of body text) and titled by what the
// text seems to be, so that this week's texts can be changed in plain
// input boxes. Pure functions; the panel (components/bulletin) reads the
// studio and applies the edits through the proof bridge.
import type { LinkedText } from "./hwp-kit-protocol";

export interface LinkedGroup {
  id: string;
  title: string;
  items: LinkedText[];
  /** One notice over several rows of one column: edited as one text. */
  narrative: boolean;
}

/** A group is narrative when it is rows n, n+1, … of one column, each with more than 5 characters. */
function isNarrative(items: readonly LinkedText[]): boolean {
  if (items.length < 2 || items.some((i) => i.kind === "body")) return false;
  if (new Set(items.map((i) => i.row)).size !== items.length) return false;
  if (new Set(items.map((i) => i.col)).size !== 1) return false;
  if (items.some((i) => Array.from(i.text.trim()).length <= 5)) return false;
  return items.every((item, k) => k === 0 || item.row === items[k - 1].row + 1);
}

const VERSE = /[가-힣]+\s*\d+:\d+/;

/** The group's title, by the first rule that fits (n counts groups from 1). */
function groupTitle(items: readonly LinkedText[], narrative: boolean, n: number): string {
  if (items.some((i) => i.kind === "body")) return "본문";
  const joined = items.map((i) => i.text).join(" ");
  if (narrative && /주일\s*오후예배/.test(joined)) return "주일 오후예배 안내";
  if (/성경|말씀|찬송/.test(joined) && /기도|인도/.test(joined)) return "예배 순서";
  if (/봉헌|안내/.test(joined) && /주일|수요/.test(joined)) return "예배 봉사위원";
  if (/지난주|이번주/.test(joined) && VERSE.test(joined)) return "성경 암송";
  if (/담임목사|원로장로/.test(joined)) return "섬기는 분들";
  if (/교우|새로 나오신|광고|환영/.test(joined)) return "교회 소식";
  if (narrative) return "안내 내용";
  return `문서 영역 ${n}`;
}

/** The items gathered by group, groups in the order of their first item. */
export function groupLinkedTexts(items: readonly LinkedText[]): LinkedGroup[] {
  const byId = new Map<string, LinkedText[]>();
  for (const item of items) {
    const id = item.groupId || item.id;
    const list = byId.get(id);
    if (list) list.push(item);
    else byId.set(id, [item]);
  }
  return [...byId].map(([id, list], k) => {
    const narrative = isNarrative(list);
    return { id, title: groupTitle(list, narrative, k + 1), items: list, narrative };
  });
}

/** A group passes the search when its title or one of its texts holds the search text. */
export function groupMatches(group: LinkedGroup, search: string): boolean {
  if (search === "") return true;
  return group.title.includes(search) || group.items.some((i) => i.text.includes(search));
}

/** The page part of a location ("3쪽 · 표 안 문구" → "3쪽"). */
export function locationPage(location: string): string {
  const cut = location.indexOf(" · ");
  return cut < 0 ? location : location.slice(0, cut);
}

export const FIELD_CATEGORIES = ["일반 문구", "날짜", "설교 제목", "성경 본문", "예배 담당자", "봉사위원", "교회 소식"] as const;
export type FieldCategory = (typeof FIELD_CATEGORIES)[number];

const CATEGORY_RULES: [RegExp, FieldCategory][] = [
  [/설교|말씀선포/, "설교 제목"],
  [/성경|봉독|[가-힣]+\s*\d+:\d+/, "성경 본문"],
  [/봉사|위원/, "봉사위원"],
  [/기도|인도|찬양/, "예배 담당자"],
  [/소식|광고/, "교회 소식"],
  [/\d+\s*월\s*\d+\s*일/, "날짜"],
];

/** The category a field starts with, from its text. */
export function fieldCategory(text: string): FieldCategory {
  return CATEGORY_RULES.find(([rule]) => rule.test(text))?.[1] ?? "일반 문구";
}

/** Rows of a field's text box: length / 25 rounded up, 2 to 5. */
export function fieldRows(text: string): number {
  return Math.min(5, Math.max(2, Math.ceil(text.length / 25)));
}

/** Rows of a group's text box: at least 5, or one more than its items. */
export function groupRows(group: LinkedGroup): number {
  return Math.max(5, group.items.length + 1);
}

/** A group's texts as one entry, one line per item. */
export function groupText(group: LinkedGroup): string {
  return group.items.map((i) => i.text).join("\n");
}

export const LINKED_TEXT = {
  lineCount: (n: number) => `원본의 ${n}줄에 맞춰 수정해 주세요. 줄 추가·삭제는 캔버스에서 할 수 있습니다.`,
  groupNote: (n: number) => `하나의 안내입니다. 원본의 ${n}줄 배치를 유지해 함께 반영합니다.`,
  fieldChanged: "캔버스에서 바뀐 문구입니다. 입력을 취소하고 다시 확인해 주세요.",
  groupChanged: "문서 내용이 바뀌었습니다. 취소 후 다시 확인해 주세요.",
} as const;

/**
 * The edits of a group entry, one line per item in order, or the message
 * when the number of lines differs from the number of items.
 */
export function groupEdits(group: LinkedGroup, entry: string): { edits: { key: string; replacement: string }[]; error: null } | { edits: null; error: string } {
  const lines = entry.split("\n");
  if (lines.length !== group.items.length) return { edits: null, error: LINKED_TEXT.lineCount(group.items.length) };
  return { edits: group.items.map((item, i) => ({ key: item.id, replacement: lines[i] })), error: null };
}
