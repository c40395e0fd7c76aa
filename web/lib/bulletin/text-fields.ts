// The bulletin's texts as one ordered list of fields, each with the setter
// that changes it in the working copy. The canvas editor offers these fields
// for clicking and choosing; the proofreading reads them as one document and
// replaces a phrase only where it occurs exactly once, so a suggestion can
// never land in the wrong place.
//
// A field's `apply` is the same setter the form uses, so a sermon title
// changed on the canvas or by a suggestion also changes its sermon rows.
import {
  isReadingType,
  isSermonType,
  setOfferingPart,
  setOtherService,
  setOtherServiceRow,
  setPart,
  setPassage,
  setRowPerson,
  setRowTitle,
  setSermonTitle,
  setServiceColumn,
  setVolunteerCol,
  setVolunteerPerson,
  setVolunteerType,
  updateMainRow,
} from "./model";
import type { BulletinWorkingCopy, CopyUpdate } from "./types";

export interface BulletinTextField {
  label?: string;
  text: string;
  /** The update that gives this field the new text. */
  apply: (text: string) => CopyUpdate;
}

function field(label: string | undefined, text: string, apply: (text: string) => CopyUpdate): BulletinTextField {
  return label === undefined ? { text, apply } : { label, text, apply };
}

/** The list in its fixed order; rebuilt whenever the copy changes. */
export function bulletinTextFields(copy: BulletinWorkingCopy): BulletinTextField[] {
  const list: BulletinTextField[] = [
    field("설교 제목", copy.sermonTitle, setSermonTitle),
    field("설교자", copy.preacher, (t) => setPart("preacher", t)),
    field("성경 본문", copy.passage, setPassage),
    field("교회 표어", copy.churchMotto, (t) => setPart("churchMotto", t)),
    field("교회 소식", copy.news, (t) => setPart("news", t)),
    field("주보 호수", copy.volumeNumber, (t) => setPart("volumeNumber", t)),
    field("헌금자", copy.donorList, (t) => setPart("donorList", t)),
    field("예배 날짜", copy.date, (t) => setPart("date", t)),
    field("헌금 계좌 · 은행", copy.offering.bank, (t) => setOfferingPart("bank", t)),
    field("헌금 계좌 · 계좌번호", copy.offering.account, (t) => setOfferingPart("account", t)),
    field("헌금 계좌 · 예금주", copy.offering.name, (t) => setOfferingPart("name", t)),
  ];
  copy.mainWorshipCols.forEach((col, i) => {
    list.push(field(undefined, col.name, (t) => setServiceColumn(i, "name", t)));
    list.push(field(undefined, col.leader, (t) => setServiceColumn(i, "leader", t)));
  });
  copy.mainWorshipRows.forEach((row, i) => {
    const n = i + 1;
    list.push(field(`예배 순서 ${n} · 구분`, row.type, (t) => updateMainRow(i, { type: t })));
    const derived = isSermonType(row.type) || isReadingType(row.type);
    const source = isReadingType(row.type) ? copy.passage : copy.sermonTitle;
    if (!(derived && row.title === source)) {
      list.push(field(`예배 순서 ${n} · 내용`, row.title, (t) => setRowTitle(i, t)));
    }
    (row.persons ?? []).forEach((p, slot) => list.push(field(undefined, p, (t) => setRowPerson(i, slot, t))));
  });
  copy.volunteerCols.forEach((c, i) => list.push(field(undefined, c, (t) => setVolunteerCol(i, t))));
  copy.volunteerRows.forEach((r, i) => {
    list.push(field(undefined, r.type, (t) => setVolunteerType(i, t)));
    r.persons.forEach((p, slot) => list.push(field(undefined, p, (t) => setVolunteerPerson(i, slot, t))));
  });
  copy.otherServices.forEach((s, i) => {
    list.push(field(undefined, s.name, (t) => setOtherService(i, "name", t)));
    s.rows.forEach((r, j) => {
      list.push(field(undefined, r.type, (t) => setOtherServiceRow(i, j, "type", t)));
      list.push(field(undefined, r.title, (t) => setOtherServiceRow(i, j, "title", t)));
      list.push(field(undefined, r.person, (t) => setOtherServiceRow(i, j, "person", t)));
    });
  });
  return list;
}

/** All field texts in list order, joined with line feeds. */
export function proofreadingText(fields: readonly BulletinTextField[]): string {
  return fields.map((f) => f.text).join("\n");
}

/** The option label of field n (counting from 1) in the canvas editor's select. */
export function fieldOptionLabel(f: BulletinTextField, n: number): string {
  if (f.label) return f.label;
  return f.text === "" ? `${n}. 빈 항목` : `${n}. ${Array.from(f.text).slice(0, 24).join("")}`;
}

/** White space runs made one space, ends trimmed: how a printed text is compared with a field. */
export function squashSpace(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}

/** Indexes of the non-blank fields whose squashed text equals the squashed `shown` text. */
export function fieldsMatchingText(fields: readonly BulletinTextField[], shown: string): number[] {
  const wanted = squashSpace(shown);
  if (wanted === "") return [];
  const out: number[] = [];
  fields.forEach((f, i) => {
    const t = squashSpace(f.text);
    if (t !== "" && t === wanted) out.push(i);
  });
  return out;
}

/** Non-overlapping occurrences of `phrase` in `text`, left to right. */
export function countOccurrences(text: string, phrase: string): number {
  if (phrase === "") return 0;
  let count = 0;
  for (let at = text.indexOf(phrase); at !== -1; at = text.indexOf(phrase, at + phrase.length)) count += 1;
  return count;
}

/** `text` with its first occurrence of `phrase` replaced literally: no pattern characters ("$&" stays "$&"). */
export function replaceLiteral(text: string, phrase: string, replacement: string): string {
  const at = text.indexOf(phrase);
  if (phrase === "" || at === -1) return text;
  return text.slice(0, at) + replacement + text.slice(at + phrase.length);
}

export const PROOFREADING_MESSAGES = {
  stale: "주보 내용이 변경되었습니다. 다시 검사해 주세요.",
  notUnique: "같은 문구가 여러 곳에 있습니다. 해당 입력칸에서 직접 수정해 주세요.",
} as const;

/**
 * The update that replaces `phrase` where it occurs exactly once across all
 * fields (a phrase spanning two fields counts as absent), or the error text.
 */
export function replaceOnce(
  fields: readonly BulletinTextField[],
  phrase: string,
  replacement: string,
): { update: CopyUpdate; error: null } | { update: null; error: string } {
  if (phrase === "") return { update: null, error: PROOFREADING_MESSAGES.stale };
  const counts = fields.map((f) => countOccurrences(f.text, phrase));
  if (counts.reduce((a, b) => a + b, 0) !== 1) return { update: null, error: PROOFREADING_MESSAGES.notUnique };
  const target = fields[counts.indexOf(1)];
  return { update: target.apply(replaceLiteral(target.text, phrase, replacement)), error: null };
}

/** An answer of a proofreading access: the data, or the message to show. */
export type AccessAnswer<T> = { data: T; error: null } | { data: null; error: string };

/**
 * What a document gives the proofreading panel: its plain text with a
 * revision, a replace of a phrase in the document as it was at that
 * revision, and (where the document can show a place) find. Asynchronous,
 * since a document may live in another window (the HWP studio's frame).
 */
export interface ProofreadingAccess {
  read(): Promise<AccessAnswer<{ text: string; revision: number }>>;
  replace(phrase: string, replacement: string, revision: number): Promise<{ error: string | null }>;
  find?(phrase: string, revision: number): Promise<{ error: string | null }>;
}

/**
 * An access over the editor's current fields. `current` answers the fields
 * now; `apply` changes the copy; `touched` marks the page as used. A replace
 * is refused unless it comes from the last read and the text is unchanged.
 * It has no find: the fields have no place to show.
 */
export function createProofreadingAccess(
  current: () => readonly BulletinTextField[],
  apply: (update: CopyUpdate) => void,
  touched: () => void,
): ProofreadingAccess {
  let revision = 0;
  let lastText: string | null = null;
  return {
    async read() {
      revision += 1;
      lastText = proofreadingText(current());
      return { data: { text: lastText, revision }, error: null };
    },
    async replace(phrase, replacement, fromRevision) {
      const fields = current();
      if (phrase === "" || fromRevision !== revision || proofreadingText(fields) !== lastText) {
        return { error: PROOFREADING_MESSAGES.stale };
      }
      const res = replaceOnce(fields, phrase, replacement);
      if (res.error !== null) return { error: res.error };
      apply(res.update);
      touched();
      return { error: null };
    },
  };
}
