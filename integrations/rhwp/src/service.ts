// The studio's document service: the one open document, opening a file's
// bytes, exporting, and the two reading methods of the proof bridge. A file
// that does not open leaves the open document as it was.
import { HwpDocument } from "@rhwp/core";

import type { EventBus } from "./bus";
import type { KitDocument } from "./kit";

export const UNREADABLE = "한글 문서 형식이 아니거나 손상된 파일입니다.";

export class DocumentService {
  private doc: HwpDocument | null = null;
  fileName = "";

  constructor(private readonly bus: EventBus) {}

  get document(): KitDocument | null {
    return this.doc;
  }

  load(bytes: Uint8Array, name: string): { pageCount: number } {
    let next: HwpDocument;
    try {
      next = new HwpDocument(bytes);
      if (next.pageCount() < 1) throw new Error("no pages");
    } catch {
      throw new Error(UNREADABLE);
    }
    try {
      next.setFileName(name);
    } catch {
      // Only header and footer fields use the name.
    }
    const old = this.doc;
    this.doc = next;
    this.fileName = name;
    old?.free();
    this.bus.emit("document-changed");
    return { pageCount: next.pageCount() };
  }

  exportHwp(): Uint8Array {
    return this.required().exportHwp();
  }

  exportHwpx(): Uint8Array {
    return this.required().exportHwpx();
  }

  private required(): HwpDocument {
    if (!this.doc) throw new Error("문서를 먼저 열어 주세요.");
    return this.doc;
  }
}
