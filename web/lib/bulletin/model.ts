// Rules of the working copy: the derived row titles (a sermon row follows the
// sermon title, a reading row the passage), the row operations of the main
// order, and the small texts that several designs compose from the copy.
//
// Every function is pure and answers a new copy; the editor applies them as
// state updates, so the form, the canvas and the proofreading all go through
// the same setters and the derived titles never drift apart.
import type { BulletinWorkingCopy, CopyUpdate, OfferingAccount, WorshipRow } from "./types";

/** A row whose type names the sermon ("말씀" or "설교" anywhere). */
export function isSermonType(type: string): boolean {
  return type.includes("말씀") || type.includes("설교");
}

/** A row whose type names the Scripture reading. */
export function isReadingType(type: string): boolean {
  return type.includes("성경봉독");
}

/** Sets the sermon title and the title of every sermon row, in one step. */
export function setSermonTitle(text: string): CopyUpdate {
  return (copy) => ({
    ...copy,
    sermonTitle: text,
    mainWorshipRows: copy.mainWorshipRows.map((r) => (isSermonType(r.type) ? { ...r, title: text } : r)),
  });
}

/** Sets the passage and the title of every reading row. */
export function setPassage(text: string): CopyUpdate {
  return (copy) => ({
    ...copy,
    passage: text,
    mainWorshipRows: copy.mainWorshipRows.map((r) => (isReadingType(r.type) ? { ...r, title: text } : r)),
  });
}

/**
 * Sets one main row's title. A sermon row sets the sermon title (and so all
 * sermon rows), a reading row the passage; the sermon test goes first.
 */
export function setRowTitle(index: number, text: string): CopyUpdate {
  return (copy) => {
    const target = copy.mainWorshipRows[index];
    if (!target) return copy;
    if (isSermonType(target.type)) return setSermonTitle(text)(copy);
    if (isReadingType(target.type)) return setPassage(text)(copy);
    return updateMainRow(index, { title: text })(copy);
  };
}

/** Changes one main row's own fields; nothing else follows (a new type copies nothing). */
export function updateMainRow(index: number, patch: Partial<WorshipRow>): CopyUpdate {
  return (copy) => ({
    ...copy,
    mainWorshipRows: copy.mainWorshipRows.map((r, i) => (i === index ? { ...r, ...patch } : r)),
  });
}

/** Sets the person at `slot` of a main row (missing entries before it become empty texts). */
export function setRowPerson(index: number, slot: number, text: string): CopyUpdate {
  return (copy) => ({
    ...copy,
    mainWorshipRows: copy.mainWorshipRows.map((r, i) => {
      if (i !== index) return r;
      const persons = [...(r.persons ?? [])];
      while (persons.length <= slot) persons.push("");
      persons[slot] = text;
      return { ...r, persons };
    }),
  });
}

/** Appends a new shared row; its id is the time in milliseconds as a decimal text. */
export function addMainRow(nowMs: number = Date.now()): CopyUpdate {
  return (copy) => ({
    ...copy,
    mainWorshipRows: [...copy.mainWorshipRows, { id: String(nowMs), type: "새 순서", title: "", isShared: true, persons: [""] }],
  });
}

/** Flips shared; a row that becomes per-service gets two more empty person entries. */
export function toggleShared(index: number): CopyUpdate {
  return (copy) => ({
    ...copy,
    mainWorshipRows: copy.mainWorshipRows.map((r, i) => {
      if (i !== index) return r;
      const shared = r.isShared === true;
      return shared ? { ...r, isShared: false, persons: [...(r.persons ?? []), "", ""] } : { ...r, isShared: true };
    }),
  });
}

/** Swaps a main row with its neighbour (delta -1 up, +1 down); nothing at the ends. */
export function moveMainRow(index: number, delta: -1 | 1): CopyUpdate {
  return (copy) => {
    const other = index + delta;
    const rows = copy.mainWorshipRows;
    if (index < 0 || index >= rows.length || other < 0 || other >= rows.length) return copy;
    const next = [...rows];
    [next[index], next[other]] = [next[other], next[index]];
    return { ...copy, mainWorshipRows: next };
  };
}

export function removeMainRow(id: string): CopyUpdate {
  return (copy) => ({ ...copy, mainWorshipRows: copy.mainWorshipRows.filter((r) => r.id !== id) });
}

/** A plain setter of one top-level text part. */
export function setPart<K extends keyof BulletinWorkingCopy>(key: K, value: BulletinWorkingCopy[K]): CopyUpdate {
  return (copy) => ({ ...copy, [key]: value });
}

export function setOfferingPart(key: keyof OfferingAccount, text: string): CopyUpdate {
  return (copy) => ({ ...copy, offering: { ...copy.offering, [key]: text } });
}

export function setServiceColumn(index: number, key: "name" | "leader", text: string): CopyUpdate {
  return (copy) => ({
    ...copy,
    mainWorshipCols: copy.mainWorshipCols.map((c, i) => (i === index ? { ...c, [key]: text } : c)),
  });
}

export function setOtherService(index: number, key: "name" | "leader", text: string): CopyUpdate {
  return (copy) => ({
    ...copy,
    otherServices: copy.otherServices.map((s, i) => (i === index ? { ...s, [key]: text } : s)),
  });
}

export function setOtherServiceRow(index: number, rowIndex: number, key: "type" | "title" | "person", text: string): CopyUpdate {
  return (copy) => ({
    ...copy,
    otherServices: copy.otherServices.map((s, i) =>
      i === index ? { ...s, rows: s.rows.map((r, j) => (j === rowIndex ? { ...r, [key]: text } : r)) } : s,
    ),
  });
}

export function setVolunteerCol(index: number, text: string): CopyUpdate {
  return (copy) => ({ ...copy, volunteerCols: copy.volunteerCols.map((c, i) => (i === index ? text : c)) });
}

export function setVolunteerType(index: number, text: string): CopyUpdate {
  return (copy) => ({
    ...copy,
    volunteerRows: copy.volunteerRows.map((r, i) => (i === index ? { ...r, type: text } : r)),
  });
}

export function setVolunteerPerson(index: number, slot: number, text: string): CopyUpdate {
  return (copy) => ({
    ...copy,
    volunteerRows: copy.volunteerRows.map((r, i) => {
      if (i !== index) return r;
      const persons = [...r.persons];
      while (persons.length <= slot) persons.push("");
      persons[slot] = text;
      return { ...r, persons };
    }),
  });
}

// --- Texts the designs compose ------------------------------------------------

/**
 * The right-hand text of a main row in the one-line designs: the non-empty
 * persons joined with ", "; for a non-sermon row the title comes first, joined
 * with " · " and leaving out whichever is empty. `isShared` plays no part.
 */
export function orderLineText(row: Pick<WorshipRow, "type" | "title" | "persons">): string {
  const persons = (row.persons ?? []).filter((p) => typeof p === "string" && p.trim() !== "").join(", ");
  if (isSermonType(row.type)) return persons;
  return [row.title ?? "", persons].filter((part) => part !== "").join(" · ");
}

/** The first two characters of the trimmed church name; `fallback` when that is empty. */
export function churchMark(name: string, fallback = "교회"): string {
  const mark = Array.from(name.trim()).slice(0, 2).join("");
  return mark || fallback;
}

/** The main service's label: the first column's name, or "주일예배". */
export function serviceLabel(cols: readonly { name: string }[]): string {
  return cols.length > 0 ? cols[0].name : "주일예배";
}

/** The short label of a service column: the part before the first "|", trimmed. */
export function columnShortLabel(name: string): string {
  return name.split("|")[0].trim();
}

/** News split into trimmed non-empty lines (the numbered designs print the first six). */
export function newsLines(news: string): string[] {
  return news
    .split("\n")
    .map((l) => l.trim())
    .filter((l) => l !== "");
}

/** Year-month line and day of a date text such as "2026년 6월 28일"; the whole text when no year and month are found. */
export function dateParts(date: string): { yearMonth: string; day: string | null } {
  const ym = /(\d{4})\D+?(\d{1,2})\s*월/.exec(date);
  const d = /(\d{1,2})\s*일/.exec(date);
  return {
    yearMonth: ym ? `${ym[1]} · ${ym[2].padStart(2, "0")}` : date,
    day: d ? d[1] : null,
  };
}
