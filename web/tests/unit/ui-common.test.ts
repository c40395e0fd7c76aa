// The shared UI pieces (web/components/common) and the theme they colour
// themselves with: what they render for assistive technology and in Korean,
// and that no component reaches past the theme's colour utilities.
import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { dirname, join, relative } from "node:path";
import { describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { createElement } from "react";
import { renderToStaticMarkup } from "react-dom/server";
import { Trash2 } from "lucide-react";

import { ConfirmDialog } from "../../components/common/confirm";
import { Field } from "../../components/common/field";
import { IconButton } from "../../components/common/icon-button";
import { Modal } from "../../components/common/modal";

const webRoot = join(dirname(fileURLToPath(import.meta.url)), "../..");

/** The attributes of the first element matching `tag` with `marker` among its attributes. */
function attributesOf(html: string, tag: string, marker = ""): Record<string, string> {
  const re = new RegExp(`<${tag}\\b([^>]*${marker}[^>]*)>`);
  const m = re.exec(html);
  assert.ok(m, `no <${tag}> ${marker} in ${html}`);
  return Object.fromEntries([...m[1].matchAll(/([\w:-]+)="([^"]*)"/g)].map(([, k, v]) => [k, v]));
}

describe("shared UI pieces", () => {
  test("a modal is a labelled dialog with a Korean close button and its data attributes", () => {
    const html = renderToStaticMarkup(
      createElement(Modal, { title: "폴더 이동", onClose: () => {}, "data-move-dialog": true, children: "본문" }),
    );
    const dialog = attributesOf(html, "div", 'role="dialog"');
    assert.equal(dialog["aria-modal"], "true");
    const title = attributesOf(html, "h2");
    assert.equal(dialog["aria-labelledby"], title.id);
    assert.match(html, />폴더 이동<\/h2>/);
    assert.equal(attributesOf(html, "button")["aria-label"], "닫기");
    assert.match(html, /data-move-dialog="true"/);
  });

  test("a confirmation asks in Korean, with danger colouring for what cannot be undone", () => {
    const render = (tone: "default" | "danger", busy = false) =>
      renderToStaticMarkup(
        createElement(ConfirmDialog, {
          title: "문서 삭제",
          message: "이 문서를 삭제할까요?",
          tone,
          busy,
          onConfirm: () => {},
          onCancel: () => {},
        }),
      );
    const plain = render("default");
    assert.match(plain, /data-confirm-cancel[^>]*>취소</);
    assert.match(plain, /data-confirm-ok[^>]*>확인</);
    assert.match(attributesOf(plain, "button", "data-confirm-ok").class, /\bbg-brand\b/);
    assert.match(attributesOf(render("danger"), "button", "data-confirm-ok").class, /\bbg-danger\b/);
    const busy = render("danger", true);
    for (const marker of ["data-confirm-ok", "data-confirm-cancel"]) {
      assert.ok("disabled" in attributesOf(busy, "button", marker), `${marker} stays enabled while busy`);
    }
  });

  test("a field wires its label, hint and error to the control", () => {
    const render = (error: string | null) =>
      renderToStaticMarkup(
        createElement(Field, {
          id: "member-name",
          label: "이름",
          hint: "주민등록상 이름",
          error,
          children: (control) => createElement("input", control),
        }),
      );
    const clean = render(null);
    assert.equal(attributesOf(clean, "label").for, "member-name");
    const input = attributesOf(clean, "input");
    assert.equal(input["aria-describedby"], "member-name-hint");
    assert.equal(input["aria-invalid"], undefined);

    const failed = render("이름을 입력하세요.");
    const bad = attributesOf(failed, "input");
    assert.equal(bad["aria-describedby"], "member-name-hint member-name-error");
    assert.equal(bad["aria-invalid"], "true");
    assert.match(failed, /id="member-name-error" role="alert"[^>]*>이름을 입력하세요\.</);
  });

  test("an icon button says its label to screen readers and as its tooltip", () => {
    const html = renderToStaticMarkup(createElement(IconButton, { icon: Trash2, label: "삭제", tone: "danger" }));
    const button = attributesOf(html, "button");
    assert.deepEqual([button["aria-label"], button.title, button.type], ["삭제", "삭제", "button"]);
    assert.match(attributesOf(html, "svg")["aria-hidden"], /true/);
  });
});

// Palette utilities (bg-white, text-rose-500, ...) and literal colour values
// bypass the theme: the dashboard's green theme would not reach them.
const PALETTE =
  /\b(?:bg|text|border|ring|outline|fill|stroke|from|via|to|divide|placeholder|decoration|shadow|accent|caret)-(?:white|black|(?:slate|gray|zinc|neutral|stone|red|orange|amber|yellow|lime|green|emerald|teal|cyan|sky|blue|indigo|violet|purple|fuchsia|pink|rose)-\d{2,3})(?:\/\d+)?\b/g;
const LITERAL = /#[0-9a-fA-F]{3,8}\b|\brgba?\(|\bhsla?\(|\boklch\(/g;

// Printed artwork, not app chrome: the bulletin's designs carry their own
// fixed print colours (part of each design, the same in either theme), the
// generated compliance documents their printed ink (stored with each
// document), and the phone preview draws the members' app as it looks on a
// phone.
const ARTWORK = ["components/bulletin/designs/", "components/compliance/documents/", "components/bulletin/mobile-preview.tsx"];

function sources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sources(path);
    return /\.(tsx?|css)$/.test(entry.name) ? [path] : [];
  });
}

test("components colour themselves only through the theme's utilities and tokens", () => {
  const offences: string[] = [];
  for (const file of sources(join(webRoot, "components"))) {
    const name = relative(webRoot, file);
    if (ARTWORK.some((prefix) => name.startsWith(prefix))) continue;
    readFileSync(file, "utf8")
      .split("\n")
      .forEach((line, i) => {
        if (/^\s*(\/\/|\*|\/\*)/.test(line)) return;
        for (const m of [...line.matchAll(PALETTE), ...line.matchAll(LITERAL)]) offences.push(`${name}:${i + 1}: ${m[0]}`);
      });
  }
  assert.deepEqual(offences, []);
});

test("the colour utilities the components use are defined by the theme", () => {
  const css = readFileSync(join(webRoot, "app/globals.css"), "utf8");
  const theme = css.slice(css.indexOf("@theme inline"));
  for (const name of ["card", "line", "hover", "brand", "on-brand", "danger", "on-danger", "backdrop", "text-tertiary", "birthday", "paper"]) {
    assert.match(theme, new RegExp(`--color-${name}:\\s*var\\(--`), name);
  }
});
