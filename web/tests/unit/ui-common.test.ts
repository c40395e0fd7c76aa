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

import { ChurchProfileFields } from "../../components/common/church-profile-fields";
import { ConfirmDialog } from "../../components/common/confirm";
import { ChurchProfileDialog } from "../../components/compliance/church-profile-dialog";
import { DateRange } from "../../components/common/date-range";
import { Field } from "../../components/common/field";
import { FilterChips } from "../../components/common/filter-chips";
import { FormCard } from "../../components/common/form-card";
import { IconButton } from "../../components/common/icon-button";
import { Modal } from "../../components/common/modal";
import { LatestLoads } from "../../components/common/use-latest-load";
import { OVERSCAN, VirtualRows, rowSlots } from "../../components/common/virtual-rows";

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

describe("shared list and form pieces", () => {
  test("a form card is a section named by its title, or a form when it submits, with its note and description", () => {
    const plain = renderToStaticMarkup(createElement(FormCard, { title: "화면 글자 크기", "data-display-settings": true, children: "본문" }));
    assert.equal(attributesOf(plain, "section")["aria-label"], "화면 글자 크기");
    assert.match(plain, /data-display-settings="true"/);
    assert.match(plain, /<h2[^>]*>화면 글자 크기<\/h2>본문/);
    assert.doesNotMatch(plain, /<form|<header/);
    const form = renderToStaticMarkup(
      createElement(FormCard, {
        title: "백업 복원",
        aside: createElement("span", null, "사용 중"),
        description: "파일로 되돌립니다",
        onSubmit: () => {},
        children: createElement("button", { type: "submit" }, "저장"),
      }),
    );
    assert.equal(attributesOf(form, "form")["aria-label"], "백업 복원");
    assert.match(form, /<header[^>]*><h2[^>]*>백업 복원<\/h2><span>사용 중<\/span><p[^>]*>파일로 되돌립니다<\/p><\/header><button type="submit">저장<\/button><\/form>/);
  });

  test("filter chips press the chosen one and count the others' rows, not an empty one's", () => {
    const chips = [
      { key: null, label: "전체", count: 12 },
      { key: "십일조", label: "십일조", count: 7 },
      { key: "감사헌금", label: "감사헌금", count: 0 },
    ];
    const html = renderToStaticMarkup(createElement(FilterChips<string | null>, { label: "헌금 종류", chips, value: "십일조", onChange: () => {} }));
    assert.equal(attributesOf(html, "div", 'role="group"')["aria-label"], "헌금 종류");
    const buttons = [...html.matchAll(/<button[^>]*aria-pressed="(true|false)"[^>]*>(.*?)<\/button>/g)].map((m) => [m[1], m[2]]);
    assert.deepEqual(buttons, [
      ["false", "전체 12"],
      ["true", "십일조 7"],
      ["false", "감사헌금"],
    ]);
  });

  test("a date range is two labelled date fields; only the end takes the latest date", () => {
    const html = renderToStaticMarkup(createElement(DateRange, { from: "2026-01-01", to: "", onFrom: () => {}, onTo: () => {}, max: "2026-05-04" }));
    const from = attributesOf(html, "input", 'aria-label="시작일"');
    const to = attributesOf(html, "input", 'aria-label="종료일"');
    assert.deepEqual([from.type, from.value, from.max], ["date", "2026-01-01", undefined]);
    assert.deepEqual([to.type, to.value, to.max], ["date", "", "2026-05-04"]);
  });

  test("a windowed list draws the rows of its first view and keeps the whole height in its spacers", () => {
    const items = Array.from({ length: 10_000 }, (_, i) => `교인${i}`);
    const html = renderToStaticMarkup(
      createElement(VirtualRows<string>, {
        items,
        rowHeight: 50,
        maxHeight: 500,
        keyOf: (item) => item,
        render: (item, index) => createElement("span", { "data-row": index }, item),
        "data-member-rows": items.length,
      }),
    );
    const drawn = [...html.matchAll(/data-row="(\d+)"/g)].map((m) => Number(m[1]));
    // Ten rows fill the view; eight more are drawn below it.
    assert.deepEqual(drawn, Array.from({ length: 18 }, (_, i) => i));
    const spacers = [...html.matchAll(/<div style="height:(\d+)(?:px)?" aria-hidden="true">/g)].map((m) => Number(m[1]));
    assert.deepEqual(spacers, [0, (10_000 - 18) * 50]);
    assert.match(html, /data-virtual-rows="10000"[^>]*data-member-rows="10000"|data-member-rows="10000"[^>]*data-virtual-rows="10000"/);
  });

  test("recycled rows: every window a view draws has distinct slots, and the rows drawn are the same", () => {
    // [view height, row height, first, last]: the list's top (no overscan
    // above), its middle, its end, and a window wider than the view's estimate.
    const CASES: Array<[number, number, number, number]> = [
      [600, 52, 0, 20],
      [600, 52, 4_000, 4_028],
      [600, 52, 9_990, 10_000],
      [320, 52, 100, 160],
      [1, 40, 0, 3],
    ];
    for (const [view, row, first, last] of CASES) {
      const slots = rowSlots({ first, last }, view, row);
      // Scrolling moves the window by any amount: each of its positions keeps distinct slots.
      for (let shift = 0; shift <= slots; shift++) {
        const keys = Array.from({ length: last - first }, (_, i) => (first + shift + i) % slots);
        assert.equal(new Set(keys).size, keys.length, `${view}/${row} [${first}, ${last}) moved by ${shift}`);
      }
      assert.ok(slots >= Math.ceil(view / row) + 2 * OVERSCAN, `${view}/${row}: room for the whole view and its overscan`);
    }
    const items = Array.from({ length: 1_000 }, (_, i) => `교인${i}`);
    const draw = (recycle: boolean) =>
      renderToStaticMarkup(
        createElement(VirtualRows<string>, { items, rowHeight: 50, maxHeight: 500, keyOf: (item) => item, recycle, render: (item) => createElement("span", null, item) }),
      );
    assert.equal(draw(true), draw(false));
  });
});

test("latest load wins: an overtaken load and every load after leaving the page find their answer stale", () => {
  const loads = new LatestLoads();
  const first = loads.begin();
  const second = loads.begin();
  // The first answer arrives after the second load started.
  assert.deepEqual([first(), second()], [false, true]);
  // A choice that supersedes the search, without reading.
  loads.begin();
  assert.equal(second(), false);
  const third = loads.begin();
  assert.equal(third(), true, "a ticket holds until something newer starts");
  loads.stop();
  assert.equal(third(), false, "no answer reaches a component that has gone");
  assert.equal(loads.begin()(), true, "a load started again after a remount applies");
});

describe("the church profile's fields", () => {
  /** The label texts, in order. */
  const labels = (html: string) => [...html.matchAll(/<label[^>]*>(.*?)<\/label>/g)].map((m) => m[1].replace(/<[^>]+>/g, ""));

  test("in the compliance dialog: one a row, its own wording, the regional body of the denomination, no elders when unorganised", () => {
    const html = renderToStaticMarkup(
      createElement(ChurchProfileDialog, {
        profile: { tenant_id: "local", church_name: "새빛교회", denomination: "kehc", organization_type: "unorganized", member_count: 40 },
        onClose: () => {},
        onSave: async () => {},
      }),
    );
    assert.deepEqual(labels(html), [
      "교회 명칭", "소속 교단", "교회 조직 유형", "성도 수", "지방회 정기검사 월",
      "지방회명", "지역구분", "자립구분", "교회 창립일", "교회 주소", "고유번호 (기부금영수증 발급용)", "교회 전화번호", "FAX", "이메일",
      "담임목사 성명", "담임목사 연락처", "담임목사 구분",
    ]);
    assert.match(html, /<h3[^>]*>교세보고서 추가 정보<\/h3>/);
    assert.match(html, /<h4[^>]*>담임목사 정보<\/h4>/);
    assert.equal(attributesOf(html, "input", "data-profile-name").value, "새빛교회");
    assert.equal(attributesOf(html, "input", 'type="number"').value, "40");
    assert.equal(attributesOf(html, "input", 'placeholder="예: 서울특별시 강남구 ..."').type, "text");
    assert.doesNotMatch(html, /type="checkbox"/);
  });

  test("in cards of rows: the shared wording, required marks, the elders box beside the month, and each control marked", () => {
    const values: Record<string, string | number | boolean> = { denomination: "pck_tonghap", organization_type: "organized", has_elders: true, presbytery_inspection_month: 4 };
    const html = renderToStaticMarkup(
      createElement(ChurchProfileFields, {
        groups: [
          { title: "교회 기본 정보", as: "card", rows: [["church_name"], ["has_elders", "presbytery_inspection_month"]] },
          { title: "담임목사 정보", as: "card", rows: [["pastor_name", "pastor_phone"]] },
        ],
        value: (key) => values[key] ?? "",
        onChange: () => {},
        required: ["church_name"],
        marks: (key) => ({ "data-church-field": key }),
      }),
    );
    assert.deepEqual(labels(html), ["교회 명칭*", "시무장로 유무", "노회 정기검사 월", "담임목사 성명", "연락처 (M.P)"]);
    assert.deepEqual([...html.matchAll(/<section aria-label="([^"]+)"/g)].map((m) => m[1]), ["교회 기본 정보", "담임목사 정보"]);
    assert.match(html, /<div class="grid grid-cols-1 gap-3 sm:grid-cols-2"><label class="[^"]*self-end[^"]*"><input type="checkbox" data-church-field="has_elders" checked=""\/>시무장로 유무<\/label>/);
    assert.equal(attributesOf(html, "input", 'data-church-field="church_name"')["aria-label"], "교회 명칭");
    assert.match(html, /data-church-field="presbytery_inspection_month">(<option[^>]*>\d+월<\/option>){3}<option value="4" selected="">4월</);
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
// document), the phone preview draws the members' app as it looks on a
// phone, and the website preview draws the church's public site in the
// colours the church chose, with the site's own fixed fallbacks.
const ARTWORK = ["components/bulletin/designs/", "components/compliance/documents/", "components/bulletin/mobile-preview.tsx", "components/website/preview/"];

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
