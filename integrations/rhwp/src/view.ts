// The studio's pages: one canvas per page, drawn by the engine (Canvas 2D)
// only while the page is near the visible area, the caret and selection
// drawn over them, and the hidden text box that takes key presses and
// Korean input (IME composition) at the caret's place.
import type { EventBus } from "./bus";
import { caretFromPosition, type Editor, type KitPosition } from "./editor";
import { kitRead, pathJson, type Caret, type KitDocument } from "./kit";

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
/** Typing pause after which the other visible pages are drawn again. */
const REST_DELAY_MS = 600;

export class PageView {
  zoom = 1;
  /** The picture or text box chosen with a click, for its properties. */
  selectedObject: PageObject | null = null;
  private pages: {
    box: HTMLDivElement;
    canvas: HTMLCanvasElement;
    drawn: boolean;
    scale: number;
    /** Page-space band an edit changed, when only that needs repainting. */
    band: { top: number; width: number; height: number } | null;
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
      this.pages.push({ box, canvas, drawn: false, scale: 0, band: null });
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
   * After a change every page is stale. An edit redraws the caret's page in
   * the next frame and the other visible pages once typing pauses, so that
   * each key press costs one page; a whole new document draws all visible
   * pages at once.
   */
  private refresh(whole: boolean): void {
    const doc = this.document();
    if (whole) this.selectedObject = null;
    if (whole || !doc || doc.pageCount() !== this.pages.length) this.rebuild();
    if (whole) this.root.scrollTop = 0;
    const caret = this.editor.caret;
    const rect = !whole && this.editor.lastStepAtCaret && this.lastCaret && caret ? this.caretRect(caret) : null;
    // Pages before the edited one cannot change by it.
    const firstStale = !whole && rect ? rect.pageIndex : 0;
    this.pages.forEach((page, i) => {
      if (i >= firstStale) page.drawn = false;
      page.band = null;
    });
    // An edit changes its line and what follows on its page (lines may
    // move down); everything above stays as it was.
    const from = rect && this.lastCaret && this.lastCaret.pageIndex === rect.pageIndex ? Math.min(rect.y, this.lastCaret.y) : null;
    const target = rect ? this.pages[rect.pageIndex] : undefined;
    if (target && from !== null && doc) {
      const info = kitRead<{ width: number; height: number }>(() => doc.getPageInfo(rect!.pageIndex));
      if (info) target.band = { top: Math.max(0, from - 4), width: info.width, height: info.height - Math.max(0, from - 4) };
    }
    clearTimeout(this.restTimer);
    if (whole) {
      this.urgentOnly = false;
    } else {
      this.urgentOnly = true;
      this.restTimer = window.setTimeout(() => {
        this.urgentOnly = false;
        this.schedule();
      }, REST_DELAY_MS);
    }
    this.schedule();
  }

  private onIntersect(entries: IntersectionObserverEntry[]): void {
    for (const entry of entries) {
      const index = Number((entry.target as HTMLElement).dataset.page);
      if (entry.isIntersecting) this.visible.add(index);
      else this.visible.delete(index);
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
        const band = this.urgentOnly && page.band && page.scale === scale ? page.band : null;
        let patched = false;
        if (band) {
          // Only the edited line and what follows it on the page.
          try {
            doc.renderPagePatchToCanvasFilteredWithProfile(index, page.canvas, scale, "all", "screen", 0, band.top, band.width, band.height);
            patched = true;
          } catch {
            // The engine asks for a whole repaint.
          }
        }
        if (!patched) doc.renderPageToCanvas(index, page.canvas, scale);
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
      this.caretEl.remove();
      this.selectionEl.remove();
    } else {
      const z = this.zoom;
      Object.assign(this.caretEl.style, { left: `${rect.x * z}px`, top: `${rect.y * z}px`, height: `${rect.height * z}px` });
      page.box.append(this.caretEl);
      const top = page.box.offsetTop + rect.y * z;
      Object.assign(this.input.style, { left: `${page.box.offsetLeft + rect.x * z}px`, top: `${top}px`, height: `${rect.height * z}px` });
      const end = this.editor.selectionLength > 0 ? this.caretRect(caret!, caret!.offset + this.editor.selectionLength) : null;
      if (end && end.pageIndex === rect.pageIndex && end.y === rect.y && end.x > rect.x) {
        Object.assign(this.selectionEl.style, { left: `${rect.x * z}px`, top: `${rect.y * z}px`, width: `${(end.x - rect.x) * z}px`, height: `${rect.height * z}px` });
        page.box.append(this.selectionEl);
      } else {
        this.selectionEl.remove();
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
      this.objectEl.remove();
      return;
    }
    const z = this.zoom;
    Object.assign(this.objectEl.style, { left: `${o.x * z}px`, top: `${o.y * z}px`, width: `${o.w * z}px`, height: `${o.h * z}px` });
    page.box.append(this.objectEl);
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

  // Typed text arrives in the hidden text box; it is taken out and written
  // into the document when it is final (not while an IME composes it).
  private commitInput(): void {
    const text = this.input.value;
    if (!text) return;
    this.input.value = "";
    const started = performance.now();
    this.run(() => this.editor.insertText(text.replace(/\r?\n/g, "")));
    performance.measure("studio-key", { start: started });
  }

  private bindInput(): void {
    const input = this.input;
    input.addEventListener("compositionstart", () => {
      this.composing = true;
      input.classList.add("composing");
    });
    input.addEventListener("compositionend", () => {
      this.composing = false;
      input.classList.remove("composing");
      setTimeout(() => this.commitInput(), 0);
    });
    input.addEventListener("input", (e) => {
      if (this.composing || (e as InputEvent).isComposing) return;
      this.commitInput();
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
      this.commitInput();
      this.run(action);
    });
  }

  focus(): void {
    this.input.focus({ preventScroll: true });
  }
}
