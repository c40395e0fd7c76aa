// The studio's own toolbar commands (buttons with `data-cmd`): the four
// object commands in their basic form (a table of chosen size, a picture
// from a file, a text box, the chosen object's size or a table's inner
// margins), undo and zoom. File commands ("file:…") are not handled here:
// the host script takes them to the page that embeds the studio.
import type { Editor } from "./editor";
import { kitCall, kitRead, type KitDocument } from "./kit";
import type { PageView } from "./view";

const HU_PER_MM = 7200 / 25.4;
const HU_PER_PX = 75; // 7200 HWPUNIT per inch at 96 px per inch

const mm = (hu: number) => Math.round((hu / HU_PER_MM) * 10) / 10;
const hu = (millimetres: number) => Math.round(millimetres * HU_PER_MM);

interface Field {
  name: string;
  label: string;
  value: number;
  min: number;
  max: number;
  step?: number;
}

export class Toolbar {
  constructor(
    private readonly root: Document,
    private readonly document: () => KitDocument | null,
    private readonly editor: Editor,
    private readonly view: PageView,
    private readonly report: (message: string) => void,
  ) {
    root.addEventListener("click", (e) => {
      const button = (e.target as Element | null)?.closest<HTMLElement>("[data-cmd]");
      const command = button?.dataset.cmd;
      if (!command || command.startsWith("file:")) return;
      e.preventDefault();
      void this.run(command);
    });
  }

  private async run(command: string): Promise<void> {
    try {
      const doc = this.document();
      if (!doc && command !== "view:zoom-in" && command !== "view:zoom-out") throw new Error("문서를 먼저 열어 주세요.");
      switch (command) {
        case "table:create":
          return await this.createTable();
        case "insert:image":
          return await this.insertImage();
        case "insert:shape":
          return this.insertShape();
        case "format:object-properties":
          return await this.objectProperties();
        case "edit:undo":
          if (!this.editor.undo()) this.report("되돌릴 편집이 없습니다.");
          return;
        case "view:zoom-in":
          return this.view.setZoom(this.view.zoom + 0.1);
        case "view:zoom-out":
          return this.view.setZoom(this.view.zoom - 0.1);
      }
    } catch (e) {
      this.report(e instanceof Error ? e.message : String(e));
    } finally {
      this.view.focus();
    }
  }

  /** The caret's place in body text; objects are not put inside tables here. */
  private bodyCaret() {
    const caret = this.editor.caret;
    if (!caret) throw new Error("문서에서 넣을 자리를 먼저 눌러 주세요.");
    if (caret.path) throw new Error("표 밖의 본문을 누른 뒤 다시 시도해 주세요.");
    return caret;
  }

  private async createTable(): Promise<void> {
    const caret = this.bodyCaret();
    const values = await this.ask("표 만들기", [
      { name: "rows", label: "줄 수", value: 3, min: 1, max: 50 },
      { name: "cols", label: "칸 수", value: 3, min: 1, max: 20 },
    ]);
    if (!values) return;
    this.editor.step((doc) => kitCall(() => doc.createTable(caret.sec, caret.para, caret.offset, values.rows, values.cols), "표를 만들지 못했습니다."));
  }

  private pickImage(): Promise<File | null> {
    return new Promise((resolve) => {
      const input = this.root.createElement("input");
      input.type = "file";
      input.accept = "image/png,image/jpeg,image/gif,image/bmp";
      input.addEventListener("change", () => resolve(input.files?.[0] ?? null), { once: true });
      input.addEventListener("cancel", () => resolve(null), { once: true });
      input.click();
    });
  }

  private async insertImage(): Promise<void> {
    const caret = this.bodyCaret();
    const file = await this.pickImage();
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    let width: number;
    let height: number;
    try {
      const bitmap = await createImageBitmap(new Blob([bytes], { type: file.type }));
      width = bitmap.width;
      height = bitmap.height;
      bitmap.close();
    } catch {
      throw new Error("그림 파일을 읽지 못했습니다.");
    }
    const doc = this.document()!;
    const page = kitRead<{ columns?: { width: number }[] }>(() => doc.getPageInfo(0));
    const columnPx = page?.columns?.[0]?.width ?? 560;
    const fit = Math.min(1, columnPx / width);
    const extension = (file.name.split(".").pop() ?? "png").toLowerCase();
    this.editor.step((d) =>
      kitCall(
        () => d.insertPicture(caret.sec, caret.para, caret.offset, "", bytes, Math.round(width * fit * HU_PER_PX), Math.round(height * fit * HU_PER_PX), width, height, extension, file.name),
        "그림을 넣지 못했습니다.",
      ),
    );
  }

  private insertShape(): void {
    const caret = this.bodyCaret();
    const options = { sectionIdx: caret.sec, paraIdx: caret.para, charOffset: caret.offset, width: hu(60), height: hu(20), treatAsChar: true };
    this.editor.step((doc) => kitCall(() => doc.createShapeControl(JSON.stringify(options)), "글상자를 넣지 못했습니다."));
  }

  private async objectProperties(): Promise<void> {
    const object = this.view.objectAtCaret();
    const doc = this.document()!;
    if (!object) throw new Error("그림·글상자를 누르거나 표 안을 누른 뒤 다시 시도해 주세요.");
    const { secIdx: s, paraIdx: p, controlIdx: c } = object;
    if (object.type === "table") {
      const props = kitRead<Record<string, number>>(() => doc.getTableProperties(s, p, c));
      if (!props) throw new Error("표 속성을 읽지 못했습니다.");
      const values = await this.ask("표 속성", [
        { name: "side", label: "칸 안쪽 여백 좌우 (mm)", value: mm(props.paddingLeft ?? 0), min: 0, max: 30, step: 0.1 },
        { name: "top", label: "칸 안쪽 여백 위아래 (mm)", value: mm(props.paddingTop ?? 0), min: 0, max: 30, step: 0.1 },
      ]);
      if (!values) return;
      const json = JSON.stringify({ paddingLeft: hu(values.side), paddingRight: hu(values.side), paddingTop: hu(values.top), paddingBottom: hu(values.top) });
      this.editor.step((d) => kitCall(() => d.setTableProperties(s, p, c, json), "표 속성을 바꾸지 못했습니다."));
      return;
    }
    const picture = object.type !== "shape";
    const props = kitRead<{ width: number; height: number }>(() => (picture ? doc.getPictureProperties(s, p, c) : doc.getShapeProperties(s, p, c)));
    if (!props) throw new Error("개체 속성을 읽지 못했습니다.");
    const values = await this.ask(picture ? "그림 속성" : "글상자 속성", [
      { name: "width", label: "너비 (mm)", value: mm(props.width), min: 1, max: 500, step: 0.1 },
      { name: "height", label: "높이 (mm)", value: mm(props.height), min: 1, max: 500, step: 0.1 },
    ]);
    if (!values) return;
    const json = JSON.stringify({ width: hu(values.width), height: hu(values.height) });
    this.editor.step((d) =>
      kitCall(() => (picture ? d.setPictureProperties(s, p, c, json) : d.setShapeProperties(s, p, c, json)), "개체 속성을 바꾸지 못했습니다."),
    );
    this.view.selectedObject = null;
  }

  /** A small form in the studio's dialog; null when cancelled. */
  private ask<K extends string>(title: string, fields: (Field & { name: K })[]): Promise<Record<K, number> | null> {
    const dialog = this.root.getElementById("studio-dialog") as HTMLDialogElement;
    const form = dialog.querySelector("form")!;
    dialog.querySelector(".dialog-title")!.textContent = title;
    const body = form.querySelector(".dialog-fields")!;
    body.replaceChildren(
      ...fields.map((f) => {
        const label = this.root.createElement("label");
        const input = this.root.createElement("input");
        Object.assign(input, { type: "number", name: f.name, value: String(f.value), min: String(f.min), max: String(f.max), step: String(f.step ?? 1), required: true });
        label.append(f.label, input);
        return label;
      }),
    );
    return new Promise((resolve) => {
      dialog.addEventListener(
        "close",
        () => {
          if (dialog.returnValue !== "ok") return resolve(null);
          const data = new FormData(form);
          resolve(Object.fromEntries(fields.map((f) => [f.name, Number(data.get(f.name))])) as Record<K, number>);
        },
        { once: true },
      );
      dialog.returnValue = "";
      dialog.showModal();
    });
  }
}
