// The studio's pages: one canvas per page, drawn by the engine (Canvas 2D)
// only while the page is near the visible area, the caret and selection
// drawn over them, and the hidden text box that takes key presses and
// Korean input (IME composition) at the caret's place.
import type { EventBus } from "./bus";
import { caretFromPosition, type Editor, type KitPosition } from "./editor";
import { kitRead, paragraphLength, pathJson, type Caret, type KitDocument } from "./kit";

export interface PageObject {
  type: "table" | "picture" | "shape" | string;
  x: number;
  y: number;
  w: number;
  h: number;
  secIdx: number;
  paraIdx: number;
  controlIdx: number;
  page: number;
}

interface CaretRect {
  pageIndex: number;
  x: number;
  y: number;
  height: number;
}

const PAGE_GAP = 16;
/** Page-space margin around an edited band (descenders, the caret). */
const BAND_MARGIN = 4;
/** Typing pause after which the other visible pages are drawn again. */
const REST_DELAY_MS = 600;

// The caret and the selection marks move between frames; they are put into
// a page only when they change page. Taking an element out of a page box and
// putting it back makes the web view repaint the whole page, its canvas
// included, which cost a key press hundreds of milliseconds.
function attach(box: HTMLElement, el: HTMLElement): void {
  if (el.parentElement !== box) box.append(el);
}

function detach(el: HTMLElement): void {
  if (el.parentElement) el.remove();
}

export class PageView {
  zoom = 1;
  /** The picture or text box chosen with a click, for its properties. */
  selectedObject: PageObject | null = null;
  private pages: {
    box: HTMLDivElement;
    canvas: HTMLCanvasElement;
    drawn: boolean;
    scale: number;
    /** Page-space rows edits changed, when only those need repainting. */
    band: { top: number; bottom: number } | null;
    /**
     * A copy of the page kept off screen while it is edited: the engine
     * repaints an edited band there, and only that band is copied onto the
     * page's canvas. The web view repaints what a drawing call may have
     * touched, and it counts a call clipped to the band (as the engine's
     * band repaint makes them) as touching its whole unclipped area, so a
     * band drawn straight onto the page cost as much as the whole page.
     */
    backing: HTMLCanvasElement | null;
  }[] = [];
  private readonly visible = new Set<number>();
  private observer: IntersectionObserver;
  private frame = 0;
  private urgentOnly = false;
  /** The caret's place when the pages were last drawn. */
  private lastCaret: CaretRect | null = null;
  private restTimer = 0;
  private readonly caretEl: HTMLDivElement;
  private readonly selectionEl: HTMLDivElement;
  private readonly objectEl: HTMLDivElement;
  readonly input: HTMLTextAreaElement;
  private composing = false;
  /** The text box's text already written into the document. */
  private taken = "";
  private clearTimer = 0;
  /** A composition ended and its text is not written yet. */
  private composed = false;
  /** Resolves once the first page of the current document is on screen. */
  onFirstPaint: (() => void) | null = null;

  constructor(
    private readonly root: HTMLElement,
    private readonly document: () => KitDocument | null,
    private readonly editor: Editor,
    bus: EventBus,
    private readonly report: (message: string) => void,
  ) {
    const doc = root.ownerDocument;
    this.caretEl = doc.createElement("div");
    this.caretEl.className = "caret";
    this.selectionEl = doc.createElement("div");
    this.selectionEl.className = "selection";
    this.objectEl = doc.createElement("div");
    this.objectEl.className = "object-selection";
    this.input = doc.createElement("textarea");
    this.input.className = "ime-input";
    this.input.setAttribute("aria-label", "문서 입력");
    this.input.autocapitalize = "off";
    this.input.spellcheck = false;
    this.observer = new IntersectionObserver((entries) => this.onIntersect(entries), { root, rootMargin: "600px 0px" });
    bus.on("document-changed", () => this.refresh(true));
    bus.on("document-mutated", () => this.refresh(false));
    bus.on("caret-moved", () => this.schedule());
    root.addEventListener("pointerdown", (e) => this.onPointerDown(e));
    this.bindInput();
  }

  /** Lays out the page boxes anew when the page count or zoom changed. */
  private rebuild(): void {
    const doc = this.document();
    this.observer.disconnect();
    this.visible.clear();
    this.root.replaceChildren();
    this.pages = [];
    if (!doc) return;
    const count = doc.pageCount();
    for (let i = 0; i < count; i++) {
      const info = kitRead<{ width: number; height: number }>(() => doc.getPageInfo(i)) ?? { width: 794, height: 1123 };
      const box = this.root.ownerDocument.createElement("div");
      box.className = "page";
      box.dataset.page = String(i);
      box.style.width = `${info.width * this.zoom}px`;
      box.style.height = `${info.height * this.zoom}px`;
      box.style.marginBottom = `${PAGE_GAP}px`;
      const canvas = this.root.ownerDocument.createElement("canvas");
      canvas.setAttribute("aria-label", `${i + 1}쪽`);
      box.append(canvas);
      this.root.append(box);
      this.pages.push({ box, canvas, drawn: false, scale: 0, band: null, backing: null });
      this.observer.observe(box);
    }
    this.root.append(this.input);
    this.schedule();
  }

  setZoom(zoom: number): void {
    this.zoom = Math.min(3, Math.max(0.5, zoom));
    this.rebuild();
  }

  /**
   * After a change pages are stale. An edit at the caret repaints, in the
   * next frame, only the band of its page that it can have changed: the
   * caret's line down to the end of its paragraph when the paragraph kept
   * its height, else down to the page's end (lines below moved), and then
   * the other visible pages once typing pauses. So a key press costs the
   * engine one paragraph's drawing and the web view the painting of those
   * lines only (its paint time grows with the canvas area that changed).
   * A whole new document draws all visible pages at once.
   */
  private refresh(whole: boolean): void {
    const doc = this.document();
    if (whole) this.selectedObject = null;
    if (whole || !doc || doc.pageCount() !== this.pages.length) this.rebuild();
    if (whole) this.root.scrollTop = 0;
    const caret = this.editor.caret;
    const rect = !whole && this.editor.lastStepAtCaret && this.lastCaret && caret ? this.caretRect(caret) : null;
    const band = rect && doc && caret ? this.editBand(doc, caret, rect) : null;
    this.pages.forEach((page, i) => {
      if (rect && i === rect.pageIndex) {
        // Bands of edits not yet drawn add up; a page waiting for a whole
        // drawing keeps waiting for it.
        if (!band) page.band = null;
        else if (page.drawn) page.band = band;
        else if (page.band) page.band = { top: Math.min(page.band.top, band.top), bottom: Math.max(page.band.bottom, band.bottom) };
        page.drawn = false;
        return;
      }
      // Pages before the edited one cannot change by it, nor any other page
      // when the paragraph kept its height.
      if (rect && (i < rect.pageIndex || !this.editor.reflowed)) return;
      page.drawn = false;
      page.band = null;
    });
    clearTimeout(this.restTimer);
    if (whole) {
      this.urgentOnly = false;
    } else {
      this.urgentOnly = true;
      this.restTimer = window.setTimeout(() => {
        this.urgentOnly = false;
        this.editor.settle();
        this.schedule();
      }, REST_DELAY_MS);
    }
    this.schedule();
  }

  /** Page-space rows an edit at the caret changed, or null for the whole page. */
  private editBand(doc: KitDocument, caret: Caret, rect: CaretRect): { top: number; bottom: number } | null {
    const last = this.lastCaret;
    if (!last || last.pageIndex !== rect.pageIndex) return null;
    const info = kitRead<{ width: number; height: number }>(() => doc.getPageInfo(rect.pageIndex));
    if (!info) return null;
    const top = Math.max(0, Math.min(rect.y, last.y) - BAND_MARGIN);
    let bottom = info.height;
    if (!this.editor.reflowed) {
      let endRect: CaretRect | null = null;
      try {
        endRect = this.caretRect(caret, paragraphLength(doc, caret));
      } catch {
        // The paragraph's end cannot be told: down to the page's end.
      }
      if (endRect && endRect.pageIndex === rect.pageIndex) {
        bottom = Math.min(info.height, Math.max(rect.y + rect.height, last.y + last.height, endRect.y + endRect.height) + BAND_MARGIN);
      }
    }
    return { top, bottom };
  }

  private onIntersect(entries: IntersectionObserverEntry[]): void {
    for (const entry of entries) {
      const index = Number((entry.target as HTMLElement).dataset.page);
      if (entry.isIntersecting) {
        this.visible.add(index);
      } else {
        this.visible.delete(index);
        // Its off-screen copy goes with it (memory); a later edit there is drawn whole.
        const page = this.pages[index];
        if (page?.backing) {
          page.backing = null;
          page.band = null;
        }
      }
    }
    this.schedule();
  }

  /** Drawing and the caret's place are done once per frame. */
  private schedule(): void {
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = 0;
      this.drawVisible();
    });
  }

  private drawVisible(): void {
    const doc = this.document();
    if (!doc) return;
    const scale = this.zoom * (window.devicePixelRatio || 1);
    const rect = this.editor.caret ? this.caretRect(this.editor.caret) : null;
    const order = [...this.visible].sort((a, b) => a - b);
    const targets = this.urgentOnly ? order.filter((i) => i === rect?.pageIndex) : order;
    // One page per frame: the first visible page shows as soon as it is
    // drawn, and a key press never waits behind a batch of pages.
    let drawnThisFrame = 0;
    for (const index of targets) {
      const page = this.pages[index];
      if (!page || page.drawn) continue;
      if (drawnThisFrame++ > 0) {
        this.schedule();
        break;
      }
      try {
        const started = performance.now();
        const band = page.band && page.scale === scale ? page.band : null;
        if (!band || !this.patch(doc, index, page, band, scale)) {
          doc.renderPageToCanvas(index, page.canvas, scale);
          page.backing = null;
        }
        page.scale = scale;
        page.band = null;
        // Read by the studio benchmark (bench/hwp-studio.ts).
        performance.measure("studio-render", { start: started });
      } catch (e) {
        this.report(`${index + 1}쪽을 그리지 못했습니다: ${String(e)}`);
      }
      page.canvas.style.width = "100%";
      page.canvas.style.height = "100%";
      page.drawn = true;
    }
    this.lastCaret = rect;
    this.placeCaret(rect);
    if (this.onFirstPaint && this.pages[0]?.drawn) {
      const done = this.onFirstPaint;
      this.onFirstPaint = null;
      done();
    }
  }

  /**
   * Repaints the page-space rows of `band` on the page's off-screen copy and
   * copies those rows onto its canvas; false when the engine asks for a
   * whole repaint.
   */
  private patch(doc: KitDocument, index: number, page: PageView["pages"][number], band: { top: number; bottom: number }, scale: number): boolean {
    const width = kitRead<{ width: number }>(() => doc.getPageInfo(index))?.width;
    if (!width) return false;
    const canvas = page.canvas;
    let backing = page.backing;
    if (!backing || backing.width !== canvas.width || backing.height !== canvas.height) {
      backing = canvas.ownerDocument.createElement("canvas");
      backing.width = canvas.width;
      backing.height = canvas.height;
      backing.getContext("2d")!.drawImage(canvas, 0, 0);
    }
    try {
      doc.renderPagePatchToCanvasFilteredWithProfile(index, backing, scale, "all", "screen", 0, band.top, width, band.bottom - band.top);
    } catch {
      page.backing = null;
      return false;
    }
    page.backing = backing;
    const y = Math.max(0, Math.floor(band.top * scale));
    const h = Math.min(canvas.height, Math.ceil(band.bottom * scale)) - y;
    if (h > 0) {
      const ctx = canvas.getContext("2d")!;
      ctx.save();
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.drawImage(backing, 0, y, canvas.width, h, 0, y, canvas.width, h);
      ctx.restore();
    }
    return true;
  }

  private caretRect(caret: Caret, offset = caret.offset): CaretRect | null {
    const doc = this.document();
    if (!doc) return null;
    return kitRead<CaretRect>(() =>
      caret.path ? doc.getCursorRectByPath(caret.sec, caret.para, pathJson(caret.path), offset) : doc.getCursorRect(caret.sec, caret.para, offset),
    );
  }

  private placeCaret(rect: CaretRect | null): void {
    const caret = this.editor.caret;
    const page = rect ? this.pages[rect.pageIndex] : undefined;
    if (!rect || !page) {
      detach(this.caretEl);
      detach(this.selectionEl);
    } else {
      const z = this.zoom;
      Object.assign(this.caretEl.style, { left: `${rect.x * z}px`, top: `${rect.y * z}px`, height: `${rect.height * z}px` });
      attach(page.box, this.caretEl);
      const top = page.box.offsetTop + rect.y * z;
      Object.assign(this.input.style, { left: `${page.box.offsetLeft + rect.x * z}px`, top: `${top}px`, height: `${rect.height * z}px` });
      const end = this.editor.selectionLength > 0 ? this.caretRect(caret!, caret!.offset + this.editor.selectionLength) : null;
      if (end && end.pageIndex === rect.pageIndex && end.y === rect.y && end.x > rect.x) {
        Object.assign(this.selectionEl.style, { left: `${rect.x * z}px`, top: `${rect.y * z}px`, width: `${(end.x - rect.x) * z}px`, height: `${rect.height * z}px` });
        attach(page.box, this.selectionEl);
      } else {
        detach(this.selectionEl);
      }
      this.scrollIntoView(page.box.offsetTop + rect.y * z, rect.height * z);
    }
    this.placeObjectSelection();
  }

  private scrollIntoView(top: number, height: number): void {
    const view = this.root;
    if (top < view.scrollTop + 8) view.scrollTop = Math.max(0, top - 40);
    else if (top + height > view.scrollTop + view.clientHeight - 8) view.scrollTop = top + height - view.clientHeight + 40;
  }

  private placeObjectSelection(): void {
    const o = this.selectedObject;
    const page = o ? this.pages[o.page] : undefined;
    if (!o || !page) {
      detach(this.objectEl);
      return;
    }
    const z = this.zoom;
    Object.assign(this.objectEl.style, { left: `${o.x * z}px`, top: `${o.y * z}px`, width: `${o.w * z}px`, height: `${o.h * z}px` });
    attach(page.box, this.objectEl);
  }

  private onPointerDown(e: PointerEvent): void {
    const doc = this.document();
    const box = (e.target as HTMLElement).closest<HTMLDivElement>(".page");
    if (!doc || !box || e.button !== 0) return;
    e.preventDefault();
    const index = Number(box.dataset.page);
    const bounds = box.getBoundingClientRect();
    const x = (e.clientX - bounds.left) / this.zoom;
    const y = (e.clientY - bounds.top) / this.zoom;
    const layout = kitRead<{ controls?: Omit<PageObject, "page">[] }>(() => doc.getPageControlLayout(index));
    const hitObject = (layout?.controls ?? []).find(
      (c) => (c.type === "picture" || c.type === "shape" || c.type === "image") && x >= c.x && x <= c.x + c.w && y >= c.y && y <= c.y + c.h,
    );
    this.selectedObject = hitObject ? { ...hitObject, page: index } : null;
    if (!hitObject) {
      const hit = kitRead<KitPosition>(() => doc.hitTest(index, x, y));
      if (hit && typeof hit.sectionIndex === "number") this.editor.setCaret(caretFromPosition(hit));
    }
    this.placeObjectSelection();
    this.input.focus({ preventScroll: true });
  }

  /** The object to edit with the properties command: the chosen one, else the table at the caret. */
  objectAtCaret(): PageObject | null {
    if (this.selectedObject) return this.selectedObject;
    const caret = this.editor.caret;
    if (!caret?.path) return null;
    return { type: "table", x: 0, y: 0, w: 0, h: 0, secIdx: caret.sec, paraIdx: caret.para, controlIdx: caret.path[0].controlIndex, page: 0 };
  }

  private run(action: () => void): void {
    try {
      action();
    } catch (e) {
      this.report(e instanceof Error ? e.message : String(e));
    }
  }

  // Typed text arrives in the hidden text box; what is new in it is
  // written into the document when it is final (not while an IME composes
  // it). Then the box is emptied: at once after a composition (the next one
  // starts in an empty box), else once typing pauses. A focused text box
  // whose text was back to what it was at the last frame (a plain key press
  // emptied at once) made the web view repaint far more than the box:
  // hundreds of milliseconds a key.
  private commitInput(afterComposition: boolean): void {
    if (this.composing) return;
    const value = this.input.value;
    const text = value.startsWith(this.taken) ? value.slice(this.taken.length) : value;
    this.taken = value;
    if (text) {
      const started = performance.now();
      this.run(() => this.editor.insertText(text.replace(/\r?\n/g, "")));
      performance.measure("studio-key", { start: started });
    }
    clearTimeout(this.clearTimer);
    if (afterComposition) {
      this.input.value = "";
      this.taken = "";
    } else {
      this.clearTimer = window.setTimeout(() => {
        if (this.composing || this.input.value !== this.taken) return;
        this.input.value = "";
        this.taken = "";
      }, REST_DELAY_MS);
    }
  }

  private bindInput(): void {
    const input = this.input;
    input.addEventListener("compositionstart", () => {
      this.composing = true;
      input.classList.add("composing");
    });
    input.addEventListener("compositionend", () => {
      this.composing = false;
      this.composed = true;
      input.classList.remove("composing");
      setTimeout(() => this.commitInput(true), 0);
    });
    input.addEventListener("input", (e) => {
      if (this.composing || (e as InputEvent).isComposing) return;
      this.commitInput(this.composed || (e as InputEvent).inputType === "insertFromComposition");
      this.composed = false;
    });
    input.addEventListener("keydown", (e) => {
      if (e.isComposing || e.keyCode === 229) return;
      const mod = e.ctrlKey || e.metaKey;
      if (mod && !e.altKey && e.key.toLowerCase() === "z" && !e.shiftKey) {
        e.preventDefault();
        this.run(() => this.editor.undo());
        return;
      }
      if (mod || e.altKey) return;
      const actions: Record<string, () => void> = {
        Backspace: () => this.editor.backspace(),
        Delete: () => this.editor.deleteForward(),
        Enter: () => this.editor.enter(),
        ArrowLeft: () => this.editor.moveHorizontal(-1),
        ArrowRight: () => this.editor.moveHorizontal(1),
        ArrowUp: () => this.editor.moveVertical(-1),
        ArrowDown: () => this.editor.moveVertical(1),
        Home: () => this.editor.moveToLineEdge(false),
        End: () => this.editor.moveToLineEdge(true),
        Escape: () => {
          this.selectedObject = null;
          this.placeObjectSelection();
        },
      };
      const action = actions[e.key];
      if (!action) return;
      e.preventDefault();
      this.commitInput(false);
      this.run(action);
    });
  }

  focus(): void {
    this.input.focus({ preventScroll: true });
  }
}
