// Every dialog of the app at the minimum window size, 900×600, in one app
// life: each is opened the way a user opens it and must fit the window (or
// scroll inside itself with every button in reach), show its text whole and
// keep Korean words whole across lines. The table names each dialog and how
// to open it (and, for one that Escape does not close, how to leave it); a
// row that cannot open its dialog fails as loudly as a dialog that does not
// fit. The lock screen is one of them: its row switches the lock on and puts
// the settings back when it leaves, so the rows after it find the app open.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { after, before, describe, test } from "node:test";

import * as XLSX from "@e965/xlsx";

import { waitForGone, waitUncovered, type Browser } from "./support/app";
import { clippedTexts, dialogFaults } from "./support/fit";
import { useSharedApp } from "./support/one-app";
import { setField } from "./support/page";
import { select, sql } from "./support/sql";

const MEMBER = { id: "fit-member", name: "대화상자확인" };
const GIFT_ID = "fit-gift";
const DOCUMENT = { id: "fit-document", title: "대화상자 확인용 출납부", category: "재정 서류" };
const PROFILE = { tenant_id: "local", church_name: "새빛교회", denomination: "pck_tonghap", organization_type: "organized", has_elders: true, member_count: 120 };

interface Row {
  name: string;
  /** Opens the dialog, starting from any page. */
  open: (browser: Browser) => Promise<void>;
  /** The dialog's outermost element. */
  dialog: string;
  /** A form that opens in the page's flow: it scrolls with the page, so it need not fit the window. */
  inline?: boolean;
  /** Leaves the dialog, whether it opened or not (Escape and a wait for it to go, when not given). */
  close?: (browser: Browser) => Promise<void>;
}

/** The lock's settings rows: switched on with a PIN the screen is never given. */
const LOCK_ON: [string, string][] = [
  ["app_lock_salt", "00112233445566778899aabbccddeeff"],
  ["app_lock_hash", "ffeeddccbbaa99887766554433221100ffeeddccbbaa99887766554433221100"],
  ["app_lock_timeout_min", "5"],
  ["app_lock_enabled", "1"],
];
const LOCK_KEYS = "key IN ('app_lock_salt', 'app_lock_hash', 'app_lock_timeout_min', 'app_lock_enabled')";

/** Opens the website builder's set-up wizard: shown before a site is made, and again by the editor's button. */
async function openWizard(browser: Browser): Promise<void> {
  const builder = '[data-website-builder="wizard"], [data-website-builder="editor"]';
  await openUncovered(browser, "/dashboard/website", builder);
  if (await browser.$('[data-website-builder="editor"]').isExisting()) await click(browser, "button*=마법사 다시 실행");
  await browser.$('[data-wizard-step="basics"]').waitForExist({ timeout: 20_000 });
}

async function click(browser: Browser, selector: string): Promise<void> {
  const el = browser.$(selector);
  await el.waitForClickable({ timeout: 20_000 });
  await el.click();
}

/**
 * Loads a page of the app's origin by setting the address from the page
 * itself, then waits until the new document is in. WebDriver's own
 * navigation waits for the load to be reported, and the web view keeps one
 * such wait per page: a row whose dialog outlives its `waitForGone` leaves
 * that wait's last poll in flight, the poll's script is preceded by a wait
 * of its own, and when that arrives while `url` waits it takes its place.
 * The page loads, but `url` is never answered, not even by the page-load
 * limit (bench/url-nav.ts shows it). A page that really does not load still
 * fails the row where its selector is awaited.
 */
async function openPage(browser: Browser, path: string): Promise<void> {
  await browser.execute((to: string) => {
    (window as unknown as { fitLeaving?: boolean }).fitLeaving = true;
    window.location.assign(to);
  }, path);
  await browser.waitUntil(
    async () => {
      try {
        return await browser.execute(
          () => !(window as unknown as { fitLeaving?: boolean }).fitLeaving && document.readyState !== "loading",
        );
      } catch {
        return false; // between the two documents
      }
    },
    { timeout: 60_000, timeoutMsg: `${path} did not load` },
  );
}

/** Loads a page and waits until `selector` is shown and no longer covered. */
async function openUncovered(browser: Browser, path: string, selector: string): Promise<void> {
  await openPage(browser, path);
  await waitUncovered(browser, selector);
}

/** Opens the member's editor from the list. */
/**
 * Leaves a dialog that Escape leaves open (an editor whose form holds the
 * focus) by one of its own buttons, so that no wait for it is left running.
 */
function closeWith(dialog: string, button: string): (browser: Browser) => Promise<void> {
  return async (b) => {
    const el = b.$(dialog).$(button);
    if (await el.isExisting()) await el.click();
    await waitForGone(b, dialog).catch(() => {});
  };
}

async function openMember(browser: Browser): Promise<void> {
  await openUncovered(browser, "/dashboard/people", "[data-people-page]");
  await setField(browser, "[data-member-search]", MEMBER.name);
  await click(browser, `[aria-label="${MEMBER.name} 정보 수정"]`);
  await browser.$('[data-person-editor="edit"]').waitForExist({ timeout: 20_000 });
}

function rows(files: { offerings: string; template: string; members: string; upload: string; backup: string }): Row[] {
  // The lock's rows as they were, once read: what the lock screen's row puts back.
  let lockRows: { key: string; value: string }[] | null = null;
  return [
    {
      name: "잠금 화면",
      open: async (b) => {
        await openUncovered(b, "/dashboard", "main");
        lockRows = await select<{ key: string; value: string }>(b, `SELECT key, value FROM _meta WHERE ${LOCK_KEYS}`);
        for (const row of LOCK_ON) await sql(b, "INSERT OR REPLACE INTO _meta (key, value) VALUES (?, ?)", row);
        // The lock is read as the page starts.
        await openPage(b, "/dashboard");
      },
      dialog: "[data-lock-screen]",
      close: async (b) => {
        if (lockRows === null) return;
        await sql(b, `DELETE FROM _meta WHERE ${LOCK_KEYS}`, []);
        for (const row of lockRows) await sql(b, "INSERT INTO _meta (key, value) VALUES (?, ?)", [row.key, row.value]);
        await openPage(b, "/dashboard");
        await waitUncovered(b, "main");
        await waitForGone(b, "[data-lock-screen]");
      },
    },
    {
      name: "알림",
      open: async (b) => {
        await openUncovered(b, "/dashboard", "main");
        await click(b, 'header button[aria-label="알림"]');
      },
      dialog: "[data-notification-panel]",
    },
    {
      name: "프로필 메뉴",
      open: async (b) => {
        await openUncovered(b, "/dashboard", "main");
        await click(b, 'summary[aria-label="프로필 메뉴"]');
      },
      dialog: '[data-menu="profile"][open] > div',
    },
    {
      name: "새 교인 등록",
      open: async (b) => {
        await openUncovered(b, "/dashboard/people", "[data-people-page]");
        await click(b, "button*=새 교인 등록");
      },
      dialog: '[data-person-editor="create"]',
      close: closeWith('[data-person-editor="create"]', 'button[aria-label="닫기"]'),
    },
    {
      name: "교적 편집",
      open: openMember,
      dialog: '[data-person-editor="edit"]',
      close: closeWith('[data-person-editor="edit"]', 'button[aria-label="닫기"]'),
    },
    {
      name: "가계도",
      open: async (b) => {
        await openMember(b);
        await click(b, '[data-editor-tab="family"]');
        await click(b, "[data-open-tree]");
      },
      dialog: "[data-family-tree]",
    },
    {
      name: "가계도 구성원",
      open: async (b) => {
        await openMember(b);
        await click(b, '[data-editor-tab="family"]');
        await click(b, "[data-open-tree]");
        await click(b, `[data-family-tree] [data-tree-card="${MEMBER.name}"]`);
      },
      dialog: "[data-tree-member]",
    },
    {
      name: "가계도 가족 추가",
      open: async (b) => {
        await openMember(b);
        await click(b, '[data-editor-tab="family"]');
        await click(b, "[data-open-tree]");
        await click(b, '//*[@data-family-tree]//button[normalize-space()="자녀 추가"]');
      },
      dialog: "[data-tree-search]",
    },
    {
      name: "생년월일 달력",
      open: async (b) => {
        await openUncovered(b, `/dashboard/people?person=${MEMBER.id}`, '[data-person-editor="view"]');
        await click(b, '[data-inline="birth_date"]');
        await click(b, '[data-person-editor] button[aria-label="달력에서 선택"]');
      },
      dialog: "[data-date-calendar]",
    },
    {
      name: "증명서 발급",
      open: async (b) => {
        await openUncovered(b, "/dashboard/people", "[data-people-page]");
        await setField(b, "[data-member-search]", MEMBER.name);
        await click(b, `[data-member-name="${MEMBER.name}"] [data-select-row]`);
        await click(b, "[data-certificates-selection]");
      },
      dialog: "[data-certificate-dialog]",
    },
    {
      name: "월별 생일자",
      open: async (b) => {
        await openUncovered(b, "/dashboard/people", "[data-people-page]");
        await click(b, '//div[@data-filter-menu]//button[contains(., "생일")]');
        await click(b, "button*=월별 생일자 보기");
      },
      dialog: "[data-monthly-birthdays]",
    },
    {
      name: "일정 추가",
      open: async (b) => {
        await openUncovered(b, "/dashboard/admin/schedule?tab=monthly", "[data-pastoral-calendar]");
        await click(b, "[data-cal-new]");
      },
      dialog: "[data-cal-editor]",
    },
    {
      name: "연간 일정 추가",
      open: async (b) => {
        await openUncovered(b, "/dashboard/admin/schedule?tab=yearly", "[data-yearly-roadmap]");
        await click(b, "[data-roadmap-new]");
      },
      dialog: "[data-roadmap-add]",
    },
    {
      name: "문서 등록",
      open: async (b) => {
        await openUncovered(b, "/dashboard/records", "[data-records-page]");
        await click(b, "[data-open-upload]");
      },
      dialog: "[data-upload-dialog]",
    },
    {
      name: "교인 가져오기 열 지정",
      open: async (b) => {
        await openUncovered(b, "/dashboard/migration", "[data-member-import]");
        await b.$("[data-member-file]").addValue(files.members);
      },
      dialog: '[data-import-step="mapping"]',
      inline: true,
    },
    {
      name: "교인 가져오기 확인",
      open: async (b) => {
        await openUncovered(b, "/dashboard/migration", "[data-member-import]");
        await b.$("[data-member-file]").addValue(files.members);
        await click(b, "[data-mapping-next]");
        await b.$("[data-import-run]").waitForExist({ timeout: 30_000 });
      },
      dialog: '[data-import-step="preview"]',
      inline: true,
    },
    {
      name: "기부금 영수증 교인",
      open: async (b) => {
        await openUncovered(b, "/dashboard/finance?tab=receipts", '[data-receipts-tab][data-ready="true"]');
        await b.$("[data-receipt-search]").setValue(MEMBER.name);
        await click(b, `[data-receipt-hit="${MEMBER.id}"]`);
        await b.$(`[data-receipt-selected="${MEMBER.id}"]`).waitForExist({ timeout: 10_000 });
      },
      dialog: "[data-receipt-member]",
      inline: true,
    },
    {
      name: "백업 복원",
      open: async (b) => {
        await openUncovered(b, "/dashboard/setup?tab=backup", "[data-restore-card]");
        // The file dialog answers with the backup file.
        await b.execute((path: string) => {
          const internals = (window as unknown as { __RASU_INTERNALS__: { invoke: (c: string, a?: unknown) => Promise<unknown> } }).__RASU_INTERNALS__;
          const through = internals.invoke.bind(internals);
          internals.invoke = (c, a) => (c === "plugin:dialog|open" ? Promise.resolve(path) : through(c, a));
        }, files.backup);
        await click(b, "[data-pick-backup]");
        await b.$("[data-restore-password]").waitForExist({ timeout: 10_000 });
      },
      dialog: "[data-restore-card]",
      inline: true,
    },
    {
      name: "폴더 이동",
      open: async (b) => {
        await openUncovered(b, "/dashboard/records", "[data-records-page]");
        await click(b, `[data-folder="${DOCUMENT.category}"]`);
        await b.waitUntil(async () => (await b.$("[data-selected-folder]").getText()) === DOCUMENT.category, { timeout: 20_000 });
        // The list loads once more for the folder: take the row from the last load.
        await b.waitUntil(() => b.execute((t: string) => document.querySelector(`tr[data-document-title="${t}"]`) !== null, DOCUMENT.title), {
          timeout: 20_000,
        });
        const row = b.$(`tr[data-document-title="${DOCUMENT.title}"]`);
        // The actions show while the pointer is over the row.
        await row.$("[data-document-open]").moveTo();
        await row.$('button[aria-label="분류(폴더) 이동"]').click();
      },
      dialog: "[data-move-dialog]",
    },
    {
      name: "문서 등록, 파일 첨부",
      open: async (b) => {
        await openUncovered(b, "/dashboard/records", "[data-records-page]");
        await click(b, "[data-open-upload]");
        await b.$("[data-upload-input]").addValue(files.upload);
        await b.waitUntil(async () => (await b.$$("[data-upload-files] li").length) === 1, { timeout: 10_000 });
      },
      dialog: "[data-upload-dialog]",
    },
    {
      name: "헌금 엑셀 업로드",
      open: async (b) => {
        await openUncovered(b, "/dashboard/finance?tab=transactions", "[data-finance-page]");
        await click(b, '[data-view-tab="ledger"]');
        await click(b, "[data-open-import]");
      },
      dialog: "[data-offering-import]",
    },
    {
      name: "헌금 엑셀 확인",
      open: async (b) => {
        await openUncovered(b, "/dashboard/finance?tab=transactions", "[data-finance-page]");
        await click(b, '[data-view-tab="ledger"]');
        await click(b, "[data-open-import]");
        await b.$("[data-offering-file]").addValue(files.template);
        await b.$("[data-import-review]").waitForExist({ timeout: 20_000 });
      },
      dialog: "[data-offering-import]",
    },
    {
      name: "헌금 엑셀 열 지정",
      open: async (b) => {
        await openUncovered(b, "/dashboard/finance?tab=transactions", "[data-finance-page]");
        await click(b, '[data-view-tab="ledger"]');
        await click(b, "[data-open-import]");
        await b.$("[data-offering-file]").addValue(files.offerings);
        await b.$("[data-column-mapper]").waitForExist({ timeout: 20_000 });
      },
      dialog: "[data-offering-import]",
    },
    {
      name: "지출 입력",
      open: async (b) => {
        await openUncovered(b, "/dashboard/finance?tab=expenses", "[data-finance-page]");
        await click(b, "[data-new-expense]");
      },
      dialog: "[data-expense-form]",
      inline: true,
    },
    {
      name: "예산 입력",
      open: async (b) => {
        await openUncovered(b, "/dashboard/finance?tab=budget", "[data-finance-page]");
        await click(b, "[data-new-budget]");
      },
      dialog: "[data-budget-form]",
      inline: true,
    },
    {
      name: "교회 정보",
      open: async (b) => {
        await openUncovered(b, "/dashboard/compliance", "[data-compliance-page]");
        await click(b, "[data-open-profile]");
      },
      dialog: "[data-church-profile-dialog]",
    },
    {
      name: "서류 자동 생성",
      open: async (b) => {
        await b.execute((p: string) => localStorage.setItem("rasu_church_profile", p), JSON.stringify(PROFILE));
        await openUncovered(b, "/dashboard/compliance", "[data-compliance-page]");
        await click(b, "[data-compliance-generate]");
      },
      dialog: "[data-document-generator]",
    },
    {
      name: "이전 주보 불러오기",
      open: async (b) => {
        await openUncovered(b, "/dashboard/bulletin", "[data-bulletin-editor][data-loading='false']");
        await click(b, '//*[@data-bulletin-editor]//button[normalize-space()="불러오기"]');
      },
      dialog: "[data-archive-dialog]",
    },
    {
      name: "설교 등록",
      open: async (b) => {
        await openUncovered(b, "/dashboard/sermons", "[data-sermons-page]");
        await click(b, "button=새 설교 등록");
      },
      dialog: "[data-sermon-editor]",
      close: closeWith("[data-sermon-editor]", "button=취소"),
    },
    {
      name: "새 앨범",
      open: async (b) => {
        await openUncovered(b, "/dashboard/community", "[data-gallery-tab]");
        await click(b, "button*=새 앨범");
      },
      dialog: "[data-album-form]",
      inline: true,
    },
    {
      name: "앱 미리보기",
      open: async (b) => {
        await openUncovered(b, "/dashboard/app", "main");
        // Before the app has a name the page introduces it; starting shows the managed view.
        await b.$("[data-app-intro], [data-app-managed]").waitForExist({ timeout: 20_000 });
        if (await b.$("[data-app-intro]").isExisting()) await click(b, "[data-app-intro] button");
        await click(b, "button*=앱 미리보기");
      },
      dialog: "[data-app-preview]",
    },
    {
      name: "문구 검사 자료 출처",
      open: async (b) => {
        await openUncovered(b, "/dashboard/bulletin", "[data-bulletin-editor][data-loading='false']");
        await click(b, '//*[@data-bulletin-editor]//button[normalize-space()="문구 검사"]');
        await click(b, '//*[@data-proofreading-panel]//a[normalize-space()="검사 자료 출처·라이선스"]');
        // The notice is read from the app's files: wait for its text, not for the loading line.
        await b.waitUntil(async () => /offline resources/.test(await b.$("[data-proofreading-notice]").getText()), { timeout: 20_000 });
      },
      dialog: "[data-proofreading-notice]",
    },
    {
      name: "홈페이지 기본 정보",
      open: openWizard,
      dialog: "[data-site-wizard]",
      close: async () => {},
    },
    {
      name: "홈페이지 템플릿 선택",
      open: async (b) => {
        await openWizard(b);
        await setField(b, "[data-wizard-name]", "대한예수교장로회 새빛중앙교회");
        await click(b, "button=다음: 템플릿 선택");
        await click(b, "[data-template]");
      },
      dialog: "[data-site-wizard]",
      close: async () => {},
    },
  ];
}

/** Waits until the dialog is shown and its text stops changing. */
async function settled(browser: Browser, selector: string): Promise<void> {
  await browser.$(selector).waitForExist({ timeout: 20_000 });
  let last = "";
  await browser.waitUntil(
    async () => {
      const now = await browser.execute((sel: string) => document.querySelector<HTMLElement>(sel)?.innerText ?? "", selector);
      const same = now !== "" && now === last;
      last = now;
      return same;
    },
    { timeout: 20_000, interval: 400, timeoutMsg: `${selector} did not settle` },
  );
}

function workbook(sheetName: string, rows: string[][]): Buffer {
  const book = XLSX.utils.book_new();
  XLSX.utils.book_append_sheet(book, XLSX.utils.aoa_to_sheet(rows), sheetName);
  return XLSX.write(book, { type: "buffer", bookType: "xlsx" }) as Buffer;
}

/** Offerings in a layout the import does not know: it asks for the columns. */
const OFFERINGS = [
  ["날짜", "헌금자", "드린 금액", "비고"],
  ["2026-05-03", "홍길동", "50000", "현장 접수"],
  ["2026-05-10", "김은혜", "30000", ""],
];
/** Offerings in the app's own template: a known giver, strangers, a long kind and a bad date. */
const TEMPLATE = [
  ["일자", "성명", "연락처", "헌금종류", "금액"],
  ["2026-05-03", "대화상자확인", "", "감사헌금", "50000"],
  ["2026-05-03", "남궁은혜로운", "010-4444-5555", "선교지 우물 파기 특별 감사헌금", "1234567"],
  ["2026-05-32", "김믿음", "", "십일조", "300000"],
];
/** A member list with a long address and a long note, as church registers have. */
const MEMBERS = [
  ["이름", "휴대폰", "생년월일", "주소", "직분", "메모"],
  ["가져오기확인", "010-2222-3333", "1975-03-09", "경기도 성남시 분당구 판교역로 235 에이치스퀘어 엔동 7층 701호", "집사", "새가족부에서 등록 안내를 받고 3주째 출석 중인 성도입니다"],
];

describe("dialogs at 900×600", () => {
  const app = useSharedApp();
  const browser = () => app().browser;
  const folder = mkdtempSync(join(tmpdir(), "rasu-dialog-fit-"));
  const backup = () => join(app().home.home, "라수", "2026년 상반기 교적과 재정 전체 암호화 백업 (수요예배 후 사무실 컴퓨터에서 내보냄).rasubak");
  const files = {
    offerings: join(folder, "헌금 명단.xlsx"),
    template: join(folder, "5월 헌금 (양식).xlsx"),
    members: join(folder, "교인 명단.xlsx"),
    upload: join(folder, "2026년 정기 제직회 회의록과 상반기 예산 결산 보고서 최종본 (수정 사항 반영).txt"),
    get backup() {
      return backup();
    },
  };
  let size: { width: number; height: number } | undefined;
  let profile: string | null = null;

  before(async () => {
    writeFileSync(files.offerings, workbook("5월", OFFERINGS));
    writeFileSync(files.members, workbook("교인", MEMBERS));
    writeFileSync(files.template, workbook("헌금", TEMPLATE));
    writeFileSync(files.upload, "회의록");
    // An encrypted backup as far as its head shows, under the church's folder the app may read.
    mkdirSync(dirname(backup()), { recursive: true });
    writeFileSync(backup(), Buffer.concat([Buffer.from("RASUBAK1"), Buffer.alloc(64)]));
    size = await browser().getWindowSize();
    await browser().setWindowSize(900, 600);
    await openUncovered(browser(), "/dashboard/people", "[data-people-page]");
    profile = await browser().execute(() => localStorage.getItem("rasu_church_profile"));
    await sql(browser(), "INSERT INTO people (id, tenant_id, name, role, birth_date) VALUES (?, 'local', ?, '성도', '1980-05-17')", [
      MEMBER.id,
      MEMBER.name,
    ]);
    await sql(
      browser(),
      "INSERT INTO giving_transactions (id, tenant_id, person_id, amount, currency, payment_method, purpose, status, transaction_date) VALUES (?, 'local', ?, 50000, 'KRW', '계좌이체', '감사헌금', 'completed', date('now', 'localtime'))",
      [GIFT_ID, MEMBER.id],
    );
    await sql(
      browser(),
      "INSERT INTO local_documents (id, tenant_id, title, category, local_path, file_type) VALUES (?, 'local', ?, ?, ?, 'txt')",
      [DOCUMENT.id, DOCUMENT.title, DOCUMENT.category, `${DOCUMENT.category}/${DOCUMENT.title}.txt`],
    );
  });
  // The window and the rows are the shared app's: put them back.
  after(async () => {
    await sql(browser(), "DELETE FROM giving_transactions WHERE id = ?", [GIFT_ID]);
    await sql(browser(), "DELETE FROM people WHERE id = ?", [MEMBER.id]);
    await sql(browser(), "DELETE FROM local_documents WHERE id = ?", [DOCUMENT.id]);
    await browser().execute((p: string | null) => (p === null ? localStorage.removeItem("rasu_church_profile") : localStorage.setItem("rasu_church_profile", p)), profile);
    if (size) await browser().setWindowSize(size.width, size.height);
    rmSync(folder, { recursive: true, force: true });
    rmSync(backup(), { force: true });
  });

  test("every dialog fits the window, shows its text whole and keeps Korean words whole", async () => {
    const [w, h] = await browser().execute(() => [window.innerWidth, window.innerHeight]);
    assert.ok(w <= 900 && h <= 600, `the page is ${w}×${h}`);
    const faults: string[] = [];
    for (const row of rows(files)) {
      try {
        try {
          await row.open(browser());
          await settled(browser(), row.dialog);
        } catch (err) {
          faults.push(`${row.name}: did not open (${(err as Error).message.split("\n")[0]})`);
          continue;
        }
        for (const fault of await browser().execute(dialogFaults, row.dialog, row.inline === true)) faults.push(`${row.name}: ${fault}`);
        for (const fault of await browser().execute(clippedTexts, row.dialog)) faults.push(`${row.name}: cut off: ${fault}`);
      } finally {
        if (row.close) {
          await row.close(browser());
        } else {
          await browser().keys("Escape");
          await waitForGone(browser(), row.dialog).catch(() => {});
        }
      }
    }
    assert.deepEqual(faults, []);
  });
});
