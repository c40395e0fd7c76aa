// The proof bridge: reads, finds and replaces text of the open document on
// request of the bulletin page (its linked-text panel and its proofreading
// panel). Each request is answered exactly once, with a result or with the
// failure's message; the page shows those messages as they are.
//
// An edit is only made on the document the page read: every change of the
// document raises `revision`, and a request must name the revision of the
// read it was based on (and, for find/replace, the plain text must still be
// the text that read answered). An edit of linked texts runs as one editor
// step; if any part fails, the step's snapshot is restored, so the document
// is exactly as before, HWPX still HWPX, and the failure is answered.
import { BRIDGE_MESSAGES as M, type LinkedText, type LinksReadResult, type ProofReadResult } from "../../../web/lib/bulletin/hwp-kit-protocol";
import type { EventBus } from "./bus";
import type { Editor, SearchHit } from "./editor";
import { codePoints, kitCall, kitRead, paragraphText, pathJson, plainText, type KitDocument } from "./kit";
import { linkedParagraphs, MAX_LINKED_LENGTH, placeOf, sentForm, type LinkedParagraph } from "./linked";

const MAX_QUERY = 5000;

export interface BridgeContext {
  document(): KitDocument | null;
  /** The editor, once the studio has one. */
  editor(): Editor | null;
  bus: EventBus;
  /** Tells the page that the texts it read may have changed. */
  notifyChanged(): void;
}

function isLine(value: unknown): value is string {
  return typeof value === "string" && value.trim() !== "" && codePoints(value) <= MAX_LINKED_LENGTH && !/[\r\n\t]/.test(value);
}

class BridgeError extends Error {}
const fail = (message: string): never => {
  throw new BridgeError(message);
};

export class ProofBridge {
  revision = 0;
  private links = new Map<string, LinkedParagraph>();
  private linkRevision = -1;
  private lastReadText: string | null = null;

  constructor(private readonly ctx: BridgeContext) {
    const raise = () => this.raise();
    ctx.bus.on("document-changed", raise);
    ctx.bus.on("document-mutated", raise);
  }

  private raise(): void {
    this.revision += 1;
    this.ctx.notifyChanged();
  }

  private doc(): KitDocument {
    return this.ctx.document() ?? fail(M.noDocument);
  }

  /** The two methods the document service offers the page. */
  getRasuParagraphs(): LinkedParagraph[] {
    return linkedParagraphs(this.doc());
  }

  getProofreadingText(): string {
    return plainText(this.doc());
  }

  /** Answers one request: its result, or throws with the message to send. */
  handle(action: unknown, request: Record<string, unknown>): unknown {
    // Reads and edits see the document paginated.
    this.ctx.editor()?.settle();
    switch (action) {
      case "links-read":
        return this.linksRead();
      case "links-replace-group":
        return this.linksReplaceGroup(request);
      case "links-find":
      case "links-replace":
        return this.linkEdit(action, request);
      case "read":
        return this.read();
      case "find":
      case "replace":
        return this.findOrReplace(action, request);
      default:
        return fail(M.unsupported);
    }
  }

  private linksRead(): LinksReadResult {
    const items = this.getRasuParagraphs();
    this.links = new Map(items.map((item) => [item.id, item]));
    this.linkRevision = this.revision;
    return { revision: this.revision, items: items.map(sentForm) as LinkedText[] };
  }

  private currentText(item: LinkedParagraph): string | null {
    try {
      return paragraphText(this.doc(), placeOf(item));
    } catch {
      return null;
    }
  }

  private linksReplaceGroup(request: Record<string, unknown>): { ok: true } {
    const edits = request.edits;
    if (request.revision !== this.revision || this.linkRevision !== this.revision || !Array.isArray(edits) || edits.length === 0) {
      fail(M.groupStale);
    }
    const items: LinkedParagraph[] = [];
    const keys = new Set<string>();
    for (const edit of edits as unknown[]) {
      const key = (edit as { key?: unknown })?.key;
      const item = typeof key === "string" ? this.links.get(key) : undefined;
      if (!item || keys.has(item.id) || this.currentText(item) !== item.text) fail(M.groupStale);
      keys.add(item!.id);
      items.push(item!);
    }
    const replacements = (edits as { replacement?: unknown }[]).map((e) => e.replacement);
    if (!replacements.every(isLine)) fail(M.groupLine);
    if (new Set(items.map((i) => i.groupId)).size !== 1) fail(M.groupMixed);
    const editor = this.ctx.editor() ?? fail(M.preparing);
    this.replaceItems(
      editor,
      items.map((item, i) => ({ item, replacement: replacements[i] as string })),
      { insert: M.groupInsertFailed, cell: M.groupReplaceFailed, body: M.groupReplaceFailed },
    );
    return { ok: true };
  }

  private linkEdit(action: "links-find" | "links-replace", request: Record<string, unknown>): { ok: true } {
    const key = request.key;
    const item = typeof key === "string" ? this.links.get(key) : undefined;
    if (!item || request.revision !== this.revision || this.linkRevision !== this.revision || this.currentText(item) !== item.text) {
      fail(M.linkStale);
    }
    const editor = this.ctx.editor() ?? fail(M.preparing);
    const place = placeOf(item!);
    if (action === "links-find") {
      editor.setCaret({ ...place, offset: 0 });
      return { ok: true };
    }
    if (!isLine(request.replacement)) fail(M.linkLine);
    this.replaceItems(editor, [{ item: item!, replacement: request.replacement as string }], {
      insert: M.linkInsertFailed,
      cell: M.linkCellReplaceFailed,
      body: M.linkBodyReplaceFailed,
    });
    return { ok: true };
  }

  // Replaces the whole text of each item in one editor step. A failure
  // restores the step's snapshot; the page is told the document changed.
  private replaceItems(
    editor: Editor,
    edits: { item: LinkedParagraph; replacement: string }[],
    messages: { insert: string; cell: string; body: string },
  ): void {
    try {
      editor.step((doc) => {
        for (const { item, replacement } of edits) {
          const place = placeOf(item);
          const oldLength = item.length;
          if (place.path) {
            const path = pathJson(place.path);
            kitCall(() => doc.insertTextInCellByPath(place.sec, place.para, path, 0, replacement), messages.insert);
            kitCall(() => doc.deleteTextInCellByPath(place.sec, place.para, path, codePoints(replacement), oldLength), messages.cell);
          } else {
            kitCall(() => doc.replaceText(place.sec, place.para, 0, oldLength, replacement), messages.body);
          }
        }
      });
    } catch (e) {
      this.ctx.bus.emit("document-changed");
      throw e;
    }
    // The step's own "document-mutated" has raised the revision.
  }

  private read(): ProofReadResult {
    const text = this.getProofreadingText();
    this.lastReadText = text;
    return { text, revision: this.revision };
  }

  private findOrReplace(action: "find" | "replace", request: Record<string, unknown>): { ok: true } {
    const query = request.query;
    if (typeof query !== "string" || query === "" || query.length > MAX_QUERY) fail(M.query);
    if (request.revision !== this.revision || this.lastReadText === null || this.getProofreadingText() !== this.lastReadText) {
      fail(M.textStale);
    }
    const doc = this.doc();
    const hits = kitRead<SearchHit[]>(() => doc.searchAllText(query as string, true, true)) ?? [];
    if (hits.length === 0) fail(M.notFound);
    const editor = this.ctx.editor() ?? fail(M.preparing);
    if (action === "find") {
      editor!.goToHit(hits[0]);
      return { ok: true };
    }
    const replacement = request.replacement;
    if (typeof replacement !== "string" || replacement.length > MAX_QUERY) fail(M.unsupported);
    if (hits.length > 1) fail(M.ambiguous);
    const hit = hits[0];
    editor!.step((d) => {
      if (hit.cellContext) {
        // The engine's one-call cell replacement takes only 1 to 8
        // characters (it serves IME composition); a deletion and an
        // insertion in the same step do any length.
        const c = hit.cellContext;
        const path = pathJson([{ controlIndex: c.ctrlIdx, cellIndex: c.cellIdx, cellParaIndex: c.cellPara }]);
        kitCall(() => d.deleteTextInCellByPath(hit.sec, c.parentPara, path, hit.charOffset, hit.length), M.replaceFailed);
        if (replacement !== "") kitCall(() => d.insertTextInCellByPath(hit.sec, c.parentPara, path, hit.charOffset, replacement as string), M.replaceFailed);
      } else {
        kitCall(() => d.replaceText(hit.sec, hit.para, hit.charOffset, hit.length, replacement as string), M.replaceFailed);
      }
    });
    return { ok: true };
  }
}

/** The message form of an answer. */
export function answerFor(bridge: ProofBridge, id: string, action: unknown, request: Record<string, unknown>) {
  try {
    return { type: "rasu-proof-response" as const, id, result: bridge.handle(action, request) };
  } catch (e) {
    return { type: "rasu-proof-response" as const, id, result: null, error: e instanceof Error ? e.message : String(e) };
  }
}
