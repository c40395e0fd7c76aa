// The studio's input handler without the page around it: the caret, the
// edits a key press makes, and snapshot steps. Every change of the document
// runs as one step: the engine's snapshot of the document is taken first,
// so that Ctrl+Z can put the whole step back (one step of undo), and so
// that a step that fails half-way is rolled back by restoring it. Restoring
// keeps the document's own format: an HWPX file stays HWPX.
//
// Consecutive typing of the same kind (characters, deletions) within two
// seconds is one step, so undo takes back the word just typed rather than
// one letter.
//
// Typing and deleting inside one paragraph use the engine's local edits: the
// paragraph is laid out again and the document is paginated again only when
// the paragraph's height changed (`reflowed`); otherwise the pagination is
// left pending until `settle` (when typing pauses, before an export or a
// bridge request). A key press then costs its paragraph, not the document,
// and the page view repaints only that paragraph's lines.
import type { EventBus } from "./bus";
import { codePoints, kitCall, kitRead, paragraphLength, pathJson, type Caret, type CellStep, type KitDocument } from "./kit";

const NONE = 0xffffffff;
const TYPING_GROUP_MS = 2000;

/** A position answer of the engine (hit test, vertical move). */
export interface KitPosition {
  sectionIndex: number;
  paragraphIndex: number;
  charOffset: number;
  parentParaIndex?: number;
  controlIndex?: number;
  cellIndex?: number;
  cellParaIndex?: number;
  cellPath?: CellStep[];
  preferredX?: number;
}

/** One hit of the engine's search of all occurrences. */
export interface SearchHit {
  sec: number;
  para: number;
  charOffset: number;
  length: number;
  cellContext?: { parentPara: number; ctrlIdx: number; cellIdx: number; cellPara: number };
}

export function caretFromPosition(p: KitPosition): Caret {
  if (Array.isArray(p.cellPath) && p.cellPath.length > 0 && typeof p.parentParaIndex === "number") {
    return { sec: p.sectionIndex, para: p.parentParaIndex, path: p.cellPath.map((s) => ({ ...s })), offset: p.charOffset };
  }
  if (typeof p.parentParaIndex === "number" && p.parentParaIndex !== NONE && typeof p.controlIndex === "number" && p.controlIndex !== NONE) {
    const step = { controlIndex: p.controlIndex, cellIndex: p.cellIndex ?? 0, cellParaIndex: p.cellParaIndex ?? 0 };
    return { sec: p.sectionIndex, para: p.parentParaIndex, path: [step], offset: p.charOffset };
  }
  return { sec: p.sectionIndex, para: p.paragraphIndex, path: null, offset: p.charOffset };
}

export function caretFromHit(hit: SearchHit): Caret {
  if (hit.cellContext) {
    const c = hit.cellContext;
    return { sec: hit.sec, para: c.parentPara, path: [{ controlIndex: c.ctrlIdx, cellIndex: c.cellIdx, cellParaIndex: c.cellPara }], offset: hit.charOffset };
  }
  return { sec: hit.sec, para: hit.para, path: null, offset: hit.charOffset };
}

type StepKind = "type" | "delete" | "other";

/** The engine's answer to a local edit. */
interface LocalEdit {
  charOffset?: number;
  /** Body text: the paragraph's lines changed height (the engine paginated). */
  flowChanged?: boolean;
  /** A table cell: its paragraph's height changed (the row may grow). */
  cellFlowChanged?: boolean;
}

export class Editor {
  caret: Caret | null = null;
  /** Characters after the caret shown selected (a search hit), or 0. */
  selectionLength = 0;
  dirty = false;
  /** The last step typed or deleted characters at the caret (nothing else moved). */
  lastStepAtCaret = false;
  /**
   * The last step may have moved more than the caret paragraph's own lines
   * (its height changed, or it was not a local edit): what follows on the
   * page, and later pages, may have moved.
   */
  reflowed = true;
  private localEdits = 0;
  private paginationPending = false;
  private undoSnapshot: number | null = null;
  private lastKind: StepKind = "other";
  private lastAt = 0;
  private preferredX = -1;

  constructor(
    private readonly document: () => KitDocument | null,
    private readonly bus: EventBus,
    private readonly now: () => number = () => Date.now(),
  ) {}

  /** A new document: no caret, nothing to undo. */
  reset(): void {
    this.caret = { sec: 0, para: 0, path: null, offset: 0 };
    this.selectionLength = 0;
    this.undoSnapshot = null;
    this.lastKind = "other";
    this.dirty = false;
    this.reflowed = true;
    this.paginationPending = false;
    this.bus.emit("caret-moved");
  }

  get canUndo(): boolean {
    return this.undoSnapshot !== null;
  }

  /**
   * Runs one change of the document as a step. A failing step restores the
   * document as it was before it and throws its error again.
   */
  step<T>(run: (doc: KitDocument) => T, kind: StepKind = "other"): T {
    const doc = this.document();
    if (!doc) throw new Error("문서를 먼저 열어 주세요.");
    const at = this.now();
    const grouped = kind !== "other" && kind === this.lastKind && at - this.lastAt < TYPING_GROUP_MS && this.undoSnapshot !== null;
    const before = grouped ? null : doc.saveSnapshot();
    this.reflowed = false;
    this.localEdits = 0;
    try {
      const result = run(doc);
      // A step of other edits (paragraphs split or merged, objects) moves anything.
      if (this.localEdits === 0) this.reflowed = true;
      if (before !== null) {
        if (this.undoSnapshot !== null) doc.discardSnapshot(this.undoSnapshot);
        this.undoSnapshot = before;
      }
      this.lastKind = kind;
      this.lastAt = at;
      this.lastStepAtCaret = kind !== "other";
      this.dirty = true;
      this.bus.emit("document-mutated");
      return result;
    } catch (e) {
      this.reflowed = true;
      if (before !== null) {
        doc.restoreSnapshot(before);
        doc.discardSnapshot(before);
        this.paginationPending = false;
        this.clampCaret();
      }
      throw e;
    }
  }

  /** Finishes a pagination the local edits left pending. */
  settle(): void {
    const doc = this.document();
    if (!this.paginationPending || !doc) return;
    this.paginationPending = false;
    kitRead(() => doc.flushDeferredPagination());
  }

  /** Puts back the document as it was before the last step. */
  undo(): boolean {
    const doc = this.document();
    if (!doc || this.undoSnapshot === null) return false;
    this.settle();
    doc.restoreSnapshot(this.undoSnapshot);
    doc.discardSnapshot(this.undoSnapshot);
    this.undoSnapshot = null;
    this.lastKind = "other";
    this.reflowed = true;
    this.clampCaret();
    this.bus.emit("document-changed");
    return true;
  }

  setCaret(caret: Caret, selectionLength = 0): void {
    this.caret = { ...caret, path: caret.path ? caret.path.map((s) => ({ ...s })) : null };
    this.selectionLength = selectionLength;
    this.preferredX = -1;
    this.clampCaret();
    this.bus.emit("caret-moved");
  }

  /** The find routine: the caret on a search hit, the hit selected. */
  goToHit(hit: SearchHit): void {
    this.setCaret(caretFromHit(hit), hit.length);
  }

  insertText(text: string): void {
    const caret = this.caret;
    if (!caret || text === "") return;
    const s = this.selectionLength;
    this.step((doc) => {
      const place = caret.path && caret.path.length === 1 ? caret.path[0] : null;
      let answer: LocalEdit;
      if (!caret.path) {
        // One local edit replaces the selection, if any, with the text.
        answer = kitCall<LocalEdit>(() => doc.replaceBodyTextLocal(caret.sec, caret.para, caret.offset, s, text), "입력하지 못했습니다.");
      } else if (place) {
        if (s > 0) this.deleteAt(doc, caret, caret.offset, s);
        answer = kitCall<LocalEdit>(
          () => doc.insertTextInCellDeferredPagination(caret.sec, caret.para, place.controlIndex, place.cellIndex, place.cellParaIndex, caret.offset, text),
          "입력하지 못했습니다.",
        );
      } else {
        if (s > 0) this.deleteAt(doc, caret, caret.offset, s);
        answer = kitCall<LocalEdit>(() => doc.insertTextInCellByPath(caret.sec, caret.para, pathJson(caret.path!), caret.offset, text), "입력하지 못했습니다.");
      }
      this.afterLocalEdit(doc, answer, caret.path === null || place !== null);
      caret.offset = typeof answer.charOffset === "number" ? answer.charOffset : caret.offset + codePoints(text);
    }, "type");
    this.selectionLength = 0;
    this.bus.emit("caret-moved");
  }

  private deleteAt(doc: KitDocument, caret: Caret, offset: number, count: number): void {
    const place = caret.path && caret.path.length === 1 ? caret.path[0] : null;
    let answer: LocalEdit;
    if (!caret.path) {
      answer = kitCall<LocalEdit>(() => doc.replaceBodyTextLocal(caret.sec, caret.para, offset, count, ""), "지우지 못했습니다.");
    } else if (place) {
      answer = kitCall<LocalEdit>(
        () => doc.deleteTextInCellDeferredPagination(caret.sec, caret.para, place.controlIndex, place.cellIndex, place.cellParaIndex, offset, count),
        "지우지 못했습니다.",
      );
    } else {
      answer = kitCall<LocalEdit>(() => doc.deleteTextInCellByPath(caret.sec, caret.para, pathJson(caret.path!), offset, count), "지우지 못했습니다.");
    }
    this.afterLocalEdit(doc, answer, caret.path === null || place !== null);
  }

  /**
   * A local edit whose paragraph changed its height is paginated at once
   * (the engine does it for body text; a table cell's row needs the flush);
   * one that did not leaves the pagination pending.
   */
  private afterLocalEdit(doc: KitDocument, answer: LocalEdit, local: boolean): void {
    const changed = !local || answer.flowChanged === true || answer.cellFlowChanged === true;
    if (local && answer.cellFlowChanged === true) {
      kitRead(() => doc.flushDeferredPagination());
      this.paginationPending = false;
    } else if (local && !changed) {
      this.paginationPending = true;
    }
    this.localEdits += 1;
    if (changed) this.reflowed = true;
  }

  backspace(): void {
    const caret = this.caret;
    if (!caret) return;
    if (this.selectionLength > 0) return this.deleteSelection();
    if (caret.offset > 0) {
      this.step((doc) => this.deleteAt(doc, caret, caret.offset - 1, 1), "delete");
      caret.offset -= 1;
    } else if (caret.path) {
      const last = caret.path[caret.path.length - 1];
      if (last.cellParaIndex === 0) return;
      const answer = this.step((doc) =>
        kitCall<{ charOffset: number }>(() => doc.mergeParagraphInCellByPath(caret.sec, caret.para, pathJson(caret.path!)), "문단을 합치지 못했습니다."),
      );
      last.cellParaIndex -= 1;
      caret.offset = answer.charOffset ?? 0;
    } else {
      if (caret.para === 0) return;
      const answer = this.step((doc) =>
        kitCall<{ paraIdx: number; charOffset: number }>(() => doc.mergeParagraph(caret.sec, caret.para), "문단을 합치지 못했습니다."),
      );
      caret.para = answer.paraIdx ?? caret.para - 1;
      caret.offset = answer.charOffset ?? 0;
    }
    this.bus.emit("caret-moved");
  }

  deleteForward(): void {
    const caret = this.caret;
    const doc = this.document();
    if (!caret || !doc) return;
    if (this.selectionLength > 0) return this.deleteSelection();
    const length = paragraphLength(doc, caret);
    if (caret.offset < length) {
      this.step((d) => this.deleteAt(d, caret, caret.offset, 1), "delete");
    } else if (caret.path) {
      const count = doc.getCellParagraphCountByPath(caret.sec, caret.para, pathJson(caret.path));
      const last = caret.path[caret.path.length - 1];
      if (last.cellParaIndex + 1 >= count) return;
      const next = caret.path.slice(0, -1).concat([{ ...last, cellParaIndex: last.cellParaIndex + 1 }]);
      this.step((d) => kitCall(() => d.mergeParagraphInCellByPath(caret.sec, caret.para, pathJson(next)), "문단을 합치지 못했습니다."));
    } else {
      if (caret.para + 1 >= doc.getParagraphCount(caret.sec)) return;
      this.step((d) => kitCall(() => d.mergeParagraph(caret.sec, caret.para + 1), "문단을 합치지 못했습니다."));
    }
    this.bus.emit("caret-moved");
  }

  private deleteSelection(): void {
    const caret = this.caret!;
    const count = this.selectionLength;
    this.step((doc) => this.deleteAt(doc, caret, caret.offset, count), "delete");
    this.selectionLength = 0;
    this.bus.emit("caret-moved");
  }

  enter(): void {
    const caret = this.caret;
    if (!caret) return;
    if (caret.path) {
      this.step((doc) => kitCall(() => doc.splitParagraphInCellByPath(caret.sec, caret.para, pathJson(caret.path!), caret.offset), "문단을 나누지 못했습니다."));
      caret.path[caret.path.length - 1].cellParaIndex += 1;
    } else {
      const answer = this.step((doc) =>
        kitCall<{ paraIdx: number }>(() => doc.splitParagraph(caret.sec, caret.para, caret.offset), "문단을 나누지 못했습니다."),
      );
      caret.para = answer.paraIdx ?? caret.para + 1;
    }
    caret.offset = 0;
    this.selectionLength = 0;
    this.bus.emit("caret-moved");
  }

  /** Left/right by one character, crossing into the neighbouring paragraph. */
  moveHorizontal(delta: -1 | 1): void {
    const caret = this.caret;
    const doc = this.document();
    if (!caret || !doc) return;
    this.selectionLength = 0;
    this.preferredX = -1;
    const length = paragraphLength(doc, caret);
    const next = caret.offset + delta;
    if (next >= 0 && next <= length) {
      caret.offset = next;
    } else if (caret.path) {
      const last = caret.path[caret.path.length - 1];
      const count = doc.getCellParagraphCountByPath(caret.sec, caret.para, pathJson(caret.path));
      const target = last.cellParaIndex + delta;
      if (target < 0 || target >= count) return;
      last.cellParaIndex = target;
      caret.offset = delta < 0 ? paragraphLength(doc, caret) : 0;
    } else {
      const target = caret.para + delta;
      if (target < 0 || target >= doc.getParagraphCount(caret.sec)) return;
      caret.para = target;
      caret.offset = delta < 0 ? doc.getParagraphLength(caret.sec, target) : 0;
    }
    this.bus.emit("caret-moved");
  }

  moveToLineEdge(end: boolean): void {
    const caret = this.caret;
    const doc = this.document();
    if (!caret || !doc) return;
    caret.offset = end ? paragraphLength(doc, caret) : 0;
    this.selectionLength = 0;
    this.bus.emit("caret-moved");
  }

  moveVertical(delta: -1 | 1): void {
    const caret = this.caret;
    const doc = this.document();
    if (!caret || !doc) return;
    const answer = kitRead<KitPosition>(() =>
      caret.path
        ? doc.moveVerticalByPath(caret.sec, caret.para, pathJson(caret.path), caret.offset, delta, this.preferredX)
        : doc.moveVertical(caret.sec, caret.para, caret.offset, delta, this.preferredX, NONE, NONE, NONE, NONE),
    );
    if (!answer || typeof answer.sectionIndex !== "number") return;
    const preferred = answer.preferredX ?? -1;
    this.caret = caretFromPosition(answer);
    this.selectionLength = 0;
    this.clampCaret();
    this.preferredX = preferred;
    this.bus.emit("caret-moved");
  }

  /** Keeps the caret inside the document after it changed as a whole. */
  clampCaret(): void {
    const doc = this.document();
    const caret = this.caret;
    if (!doc || !caret) return;
    try {
      const length = paragraphLength(doc, caret);
      if (caret.offset > length) caret.offset = length;
    } catch {
      this.caret = { sec: 0, para: 0, path: null, offset: 0 };
      this.selectionLength = 0;
    }
  }
}
