import assert from "node:assert/strict";
import { afterEach, beforeEach, describe, it } from "node:test";

import {
  CHURCH_PROFILE_KEY,
  deriveChurchProfile,
  parseStoredProfile,
  PROFILE_CHANGED_EVENT,
  readChurchProfile,
  saveChurchProfile,
  type ChurchProfile,
} from "../../lib/church-profile";
import { confirmDialog, messageDialog } from "../../lib/dialogs";
import { applyUiScale, readUiScale, setUiScale, UI_SCALE_KEY, UI_SCALE_OPTIONS, uiScaleFactor } from "../../lib/display-scale";
import { buildPrintDocument, PRINT_FAILED, printElement, printPaper } from "../../lib/print";
import { setTransport } from "../../lib/shell/transport";

/** A window with working local storage and events, enough for these services. */
function installWindow(opts: { storageThrows?: boolean } = {}) {
  const map = new Map<string, string>();
  const target = new EventTarget();
  const storage = {
    getItem: (k: string) => {
      if (opts.storageThrows) throw new Error("denied");
      return map.get(k) ?? null;
    },
    setItem: (k: string, v: string) => {
      if (opts.storageThrows) throw new Error("denied");
      map.set(k, v);
    },
    removeItem: (k: string) => void map.delete(k),
  };
  const win = Object.assign(target, { localStorage: storage });
  (globalThis as { window?: unknown }).window = win;
  return { map, win };
}

afterEach(() => {
  delete (globalThis as { window?: unknown }).window;
  setTransport(null);
});

describe("display scale", () => {
  let zooms: Array<Record<string, unknown>>;
  beforeEach(() => {
    zooms = [];
    setTransport(async (cmd, args) => {
      assert.equal(cmd, "plugin:webview|set_webview_zoom");
      zooms.push(args);
      return null;
    });
  });

  it("reads only exactly 'small' or 'large'; anything else is normal", () => {
    const { map } = installWindow();
    const cases: Array<[string | null, string]> = [
      ["small", "small"],
      ["large", "large"],
      ["normal", "normal"],
      ["LARGE", "normal"],
      ["medium", "normal"],
      [null, "normal"],
    ];
    for (const [stored, expected] of cases) {
      if (stored === null) map.delete(UI_SCALE_KEY);
      else map.set(UI_SCALE_KEY, stored);
      assert.equal(readUiScale(), expected, String(stored));
    }
    installWindow({ storageThrows: true });
    assert.equal(readUiScale(), "normal");
  });

  it("offers the three factors in order", () => {
    assert.deepEqual(UI_SCALE_OPTIONS.map((o) => [o.key, o.factor]), [["small", 0.93], ["normal", 1], ["large", 1.15]]);
    assert.equal(uiScaleFactor("medium"), 1);
  });

  it("stores the choice and sets the web view's zoom to its factor", async () => {
    const { map } = installWindow();
    await setUiScale("large");
    assert.equal(map.get(UI_SCALE_KEY), "large");
    assert.equal(zooms.length, 1);
    assert.equal(zooms[0].value, 1.15);
    await applyUiScale("bogus");
    assert.equal(zooms[1].value, 1);
  });

  it("swallows a failing zoom and still stores when storage works", async () => {
    const { map } = installWindow();
    setTransport(async () => Promise.reject("Command plugin:webview|set_webview_zoom not allowed by ACL"));
    await setUiScale("small");
    assert.equal(map.get(UI_SCALE_KEY), "small");
  });

  it("outside the shell stores the choice and resolves, with no zoom to set", async () => {
    const { map } = installWindow();
    setTransport(null);
    await assert.doesNotReject(setUiScale("large"));
    assert.equal(map.get(UI_SCALE_KEY), "large");
    assert.equal(readUiScale(), "large");
    await assert.doesNotReject(applyUiScale("small"));
  });
});

describe("church profile", () => {
  it("shows the defaults without a stored record", () => {
    const v = deriveChurchProfile(null);
    assert.deepEqual([v.churchName, v.pastorDisplay, v.pastorInitials], ["우리교회", "담임목사님", "담임"]);
  });

  it("words the pastor by title", () => {
    const cases: Array<[Partial<ChurchProfile>, string]> = [
      [{ pastor_name: "홍길동", pastor_title: "위임목사(남)" }, "홍길동 목사님"],
      [{ pastor_name: "홍길동", pastor_title: "" }, "홍길동 목사님"],
      [{ pastor_name: "홍길동", pastor_title: "전도사" }, "홍길동 전도사님"],
      [{ pastor_name: "  ", pastor_title: "전도사" }, "담임목사님"],
    ];
    for (const [raw, display] of cases) assert.equal(deriveChurchProfile(raw).pastorDisplay, display, JSON.stringify(raw));
    assert.equal(deriveChurchProfile({ pastor_name: " 김목사 " }).pastorInitials, "김목");
  });

  it("reports a malformed record as an error and shows the defaults", () => {
    assert.deepEqual(parseStoredProfile("[1,2]"), { raw: null, error: true });
    assert.deepEqual(parseStoredProfile('{"church_name": 3}'), { raw: null, error: true });
    assert.deepEqual(parseStoredProfile("{oops"), { raw: null, error: true });
    assert.deepEqual(parseStoredProfile("null"), { raw: null, error: false });
    assert.deepEqual(parseStoredProfile(null), { raw: null, error: false });
    assert.equal(parseStoredProfile('{"church_name":"새빛교회"}').raw?.church_name, "새빛교회");
  });

  function websiteDb(row: { id: string } | null) {
    const updates: Array<[string, Record<string, unknown>]> = [];
    return {
      updates,
      db: {
        getWebsite: async () => ({ data: row, error: null }),
        updateWebsite: async (id: string, patch: Record<string, unknown>) => {
          updates.push([id, patch]);
          return { error: null };
        },
      },
    };
  }

  it("saves, announces, and copies the name into the website settings", async () => {
    const { map, win } = installWindow();
    let events = 0;
    win.addEventListener(PROFILE_CHANGED_EVENT, () => events++);
    const { db, updates } = websiteDb({ id: "w1" });
    await saveChurchProfile(db, { church_name: "  새빛중앙교회  " });
    assert.equal(events, 1);
    assert.equal(JSON.parse(map.get(CHURCH_PROFILE_KEY)!).church_name, "  새빛중앙교회  ");
    assert.deepEqual(updates, [["w1", { site_title: "새빛중앙교회", app_name: "새빛중앙교회", app_short_name: "새빛중앙" }]]);
    assert.equal(readChurchProfile()?.church_name, "  새빛중앙교회  ");
  });

  it("leaves the website alone for a blank name or no website row", async () => {
    installWindow();
    const blank = websiteDb({ id: "w1" });
    await saveChurchProfile(blank.db, { church_name: "  " });
    assert.deepEqual(blank.updates, []);
    const none = websiteDb(null);
    await saveChurchProfile(none.db, { church_name: "교회" });
    assert.deepEqual(none.updates, []);
  });

  it("rejects before announcing when storage refuses the write", async () => {
    const { win } = installWindow({ storageThrows: true });
    let events = 0;
    win.addEventListener(PROFILE_CHANGED_EVENT, () => events++);
    await assert.rejects(saveChurchProfile(websiteDb(null).db, { church_name: "교회" }));
    assert.equal(events, 0);
  });
});

describe("print document", () => {
  it("prints on the chosen page size and margin with exact colours, title escaped", () => {
    const html = buildPrintDocument({
      title: "<주보> & 순서",
      pageRules: [".a { color: red; }"],
      elementStyles: [".b { color: blue; }</style><script>x</script>"],
      bodyHtml: "<div class=\"a\">본문</div>",
      pageSize: "A4 landscape",
      margin: "12mm",
    });
    assert.match(html, /<title>&lt;주보&gt; &amp; 순서<\/title>/);
    assert.match(html, /@page \{ size: A4 landscape; margin: 12mm; \}/);
    assert.match(html, /print-color-adjust: exact/);
    assert.ok(html.indexOf(".a { color: red; }") < html.indexOf(".b { color: blue; }"));
    assert.equal(html.match(/<\/style>/g)?.length, 1, "an element style cannot close the style element");
    assert.match(html, /<body><div class="a">본문<\/div><\/body>/);
  });

  it("gives the shell the paper of the print options: orientation and the margin in millimetres", () => {
    const cases: Array<[{ pageSize?: string; margin?: string }, boolean, number]> = [
      [{}, false, 0],
      [{ pageSize: "A4", margin: "20mm" }, false, 20],
      [{ pageSize: "A4 landscape", margin: "0" }, true, 0],
      [{ pageSize: "a4 LANDSCAPE" }, true, 0],
      [{ margin: "1.5cm" }, false, 15],
      [{ margin: "1in" }, false, 25.4],
      [{ margin: " 12MM " }, false, 12],
      // Not one length for every side, or no unit: printed without a margin.
      [{ margin: "10mm 20mm" }, false, 0],
      [{ margin: "12" }, false, 0],
      [{ margin: "-5mm" }, false, 0],
      [{ margin: "auto" }, false, 0],
      // Never more than the shell takes.
      [{ margin: "80mm" }, false, 50],
    ];
    for (const [options, landscape, marginMm] of cases) {
      const paper = printPaper(options);
      assert.equal(paper.landscape, landscape, JSON.stringify(options));
      assert.ok(Math.abs(paper.marginMm - marginMm) < 1e-9, `${JSON.stringify(options)}: ${paper.marginMm}`);
    }
  });
});

describe("printing in the shell", () => {
  /** A page with one element to print (its own style inside) and two style sheets, one of them unreadable. */
  function installPage() {
    const element = {
      innerHTML: '<style>.own { color: red; }</style><p class="own">증명서</p>',
      querySelectorAll: () => [{ textContent: ".own { color: red; }" }],
    };
    const unreadable = {
      get cssRules(): never {
        throw new Error("cross-origin");
      },
    };
    (globalThis as { document?: unknown }).document = {
      querySelector: (sel: string) => (sel === "#area" ? element : null),
      getElementById: () => null,
      styleSheets: [{ cssRules: [{ cssText: ".page { margin: 0px; }" }] }, unreadable],
    };
  }

  /** Native commands answered by `answer`, each call recorded. */
  function shell(answer: (cmd: string) => Promise<unknown>) {
    const calls: Array<{ cmd: string; args: Record<string, unknown> }> = [];
    const { win } = installWindow();
    Object.assign(win, {
      __RASU_INTERNALS__: {
        invoke: (cmd: string, args: Record<string, unknown>) => {
          calls.push({ cmd, args });
          return answer(cmd);
        },
      },
    });
    return calls;
  }

  afterEach(() => {
    delete (globalThis as { document?: unknown }).document;
  });

  it("hands the whole document to the shell on the print's paper, and says so when the print fails", { timeout: 20_000 }, async () => {
    installPage();
    // Both failures are shown once the second message reaches the shell.
    let shownBoth = () => {};
    const bothShown = new Promise<void>((resolve) => (shownBoth = resolve));
    let messages = 0;
    const calls = shell((cmd) => {
      if (cmd === "plugin:webview|print_document") return Promise.reject("프린터 없음");
      if (cmd === "plugin:dialog|message" && ++messages === 2) shownBoth();
      return Promise.resolve(null);
    });
    const logged = console.error;
    console.error = () => {};
    try {
      printElement("#area", { pageSize: "A4 landscape", margin: "0", title: "주보 인쇄" });
      printElement("#area", { margin: "20mm", title: "교인증명서" });
      printElement("#missing");
      await bothShown;
    } finally {
      console.error = logged;
    }
    const prints = calls.filter((c) => c.cmd === "plugin:webview|print_document");
    assert.deepEqual(
      prints.map((c) => [c.args.landscape, c.args.margin]),
      [
        [true, 0],
        [false, 20],
      ],
      "a missing element prints nothing",
    );
    const html = String(prints[0].args.html);
    assert.match(html, /<title>주보 인쇄<\/title>/);
    assert.match(html, /@page \{ size: A4 landscape; margin: 0; \}/);
    assert.ok(html.indexOf(".page { margin: 0px; }") < html.indexOf(".own { color: red; }"), "the page's rules, then the element's own");
    assert.match(html, /<body><style>\.own \{ color: red; \}<\/style><p class="own">증명서<\/p><\/body>/);
    // Each failed print is shown, under its own title.
    const shown = calls.filter((c) => c.cmd === "plugin:dialog|message").map((c) => [c.args.message, c.args.title]);
    assert.deepEqual(shown, [
      [PRINT_FAILED, "주보 인쇄"],
      [PRINT_FAILED, "교인증명서"],
    ]);
  });
});

describe("dialogs", () => {
  function boxes(win: EventTarget, answer: boolean) {
    const calls: string[] = [];
    Object.assign(win, {
      confirm: (m: string) => {
        calls.push(`confirm:${m}`);
        return answer;
      },
      alert: (m: string) => void calls.push(`alert:${m}`),
    });
    return calls;
  }

  it("use the page's own boxes, without a title, outside the shell", async () => {
    const { win } = installWindow();
    const calls = boxes(win, true);
    assert.equal(await confirmDialog("삭제할까요?", { title: "삭제" }), true);
    await messageDialog("저장했습니다.");
    assert.deepEqual(calls, ["confirm:삭제할까요?", "alert:저장했습니다."]);
  });

  it("use the native dialogs inside the shell, with the default titles", async () => {
    const { win } = installWindow();
    const calls = boxes(win, false);
    const native: Array<Record<string, unknown>> = [];
    Object.assign(win, {
      __RASU_INTERNALS__: {
        invoke: async (cmd: string, args: Record<string, unknown>) => {
          assert.equal(cmd, "plugin:dialog|message");
          native.push(args);
          return args.buttons ? true : null;
        },
      },
    });
    assert.equal(await confirmDialog("진행할까요?"), true);
    await messageDialog("경고입니다.", { kind: "warning" });
    assert.deepEqual(native, [
      { message: "진행할까요?", title: "확인", buttons: "OkCancel" },
      { message: "경고입니다.", title: "알림", kind: "warning" },
    ]);
    assert.deepEqual(calls, []);
  });

  it("fall back to the page's boxes when the native dialog fails, and never reject", async () => {
    const { win } = installWindow();
    const calls = boxes(win, true);
    Object.assign(win, { __RASU_INTERNALS__: { invoke: async () => Promise.reject("dialog plugin missing") } });
    const logged: unknown[] = [];
    const original = console.error;
    console.error = (...args: unknown[]) => void logged.push(args);
    try {
      assert.equal(await confirmDialog("진행할까요?"), true);
      await messageDialog("알림입니다.");
    } finally {
      console.error = original;
    }
    assert.deepEqual(calls, ["confirm:진행할까요?", "alert:알림입니다."]);
    assert.equal(logged.length, 2);
  });
});
