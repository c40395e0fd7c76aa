// Outreach in the real app: a sermon registered from a short link and found
// by search; two members handed over from the member list and their batch
// saved, listed as a preparation record, and refused when saved again; a
// prayer request approved and answered; three photos dropped from the
// desktop (the second too large) with two stored and shown, a cover set and
// a photo deleted with its file; and the members' app settings saved and
// read back.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { deflateSync } from "node:zlib";
import { after, before, describe, test } from "node:test";

import { appPid, openUncovered, openedAddresses, repoRoot, startApp, type Browser, type RunningApp } from "./support/app";
import { nextAlert, recordAlerts, setField } from "./support/page";
import { select, sql } from "./support/sql";

const dropTool = join(repoRoot, "build", "tests", "drop_files");

/** A small valid PNG of one colour. */
function png(width: number, height: number, rgb: [number, number, number]): Buffer {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf: Buffer) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type: string, data: Buffer) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = 2;
  const rows = Buffer.concat(Array.from({ length: height }, () => Buffer.from([0, ...Array.from({ length: width }, () => rgb).flat()])));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk("IHDR", header), chunk("IDAT", deflateSync(rows)), chunk("IEND", Buffer.alloc(0))]);
}

async function acceptConfirm(browser: Browser, text: string): Promise<void> {
  await browser.waitUntil(
    async () => {
      try {
        return (await browser.getAlertText()).startsWith(text);
      } catch {
        return false;
      }
    },
    { timeout: 20_000, timeoutMsg: `no question "${text}"` },
  );
  await browser.acceptAlert();
}

async function toastText(browser: Browser, text: string): Promise<void> {
  await browser.waitUntil(async () => (await browser.$("[data-page-toast]").isExisting()) && (await browser.$("[data-page-toast]").getText()).includes(text), {
    timeout: 20_000,
    timeoutMsg: `no toast "${text}"`,
  });
}

describe("outreach", () => {
  let app: RunningApp;
  let browser: Browser;

  before(async () => {
    app = await startApp();
    browser = app.browser;
  });
  after(async () => {
    await app?.close();
  });

  test("a sermon registered from a short link is found by search", async () => {
    await openUncovered(browser, "/dashboard/sermons", "[data-sermons-page]");
    await browser.$("button=새 설교 등록").waitForExist({ timeout: 20_000 });
    await browser.$("button=새 설교 등록").click();
    await browser.$("[data-sermon-editor]").waitForExist();
    await setField(browser, "[data-sermon-editor] input[type=url]", "https://youtu.be/Ab_c-123?si=x");
    await browser.$('img[alt="YouTube Thumbnail"]').waitForExist({ timeout: 10_000 });
    await setField(browser, '[data-sermon-editor] input[placeholder="설교 제목"]', "은혜의 강가에서");
    await setField(browser, '[data-sermon-editor] input[placeholder="요한복음 3:16-21"]', "시편 23:1-6");
    await setField(browser, "[data-sermon-editor] input[type=date]", "2026-03-01");
    await browser.$("button=등록하기").click();
    await toastText(browser, "새 설교가 등록되었습니다.");
    const rows = await select<{ youtube_id: string; thumbnail_url: string; sermon_date: string }>(browser, "SELECT youtube_id, thumbnail_url, sermon_date FROM sermons");
    assert.deepEqual(rows, [{ youtube_id: "Ab_c-123", thumbnail_url: "https://img.youtube.com/vi/Ab_c-123/maxresdefault.jpg", sermon_date: "2026-03-01" }]);

    await sql(browser, "INSERT INTO sermons (id, tenant_id, title, youtube_url, category) VALUES ('s-other', 'local', '다른 설교', 'https://example.org/x', '기타')", []);
    await openUncovered(browser, "/dashboard/sermons", "[data-sermons-page]");
    await browser.$("[data-sermon-count]").waitForExist({ timeout: 20_000 });
    await setField(browser, 'input[placeholder="설교 제목 또는 성경 구절 검색..."]', "시편");
    await browser.waitUntil(async () => (await browser.$$("[data-sermon-card]").length) === 1, { timeout: 10_000, timeoutMsg: "search did not narrow" });
    assert.equal(await browser.$("[data-sermon-count]").getText(), "총 1개의 설교 (전체 2개 중)");
    const card = await browser.execute(() => {
      const el = document.querySelector("[data-sermon-card]")!;
      return { text: el.textContent ?? "", titleHeight: (el.querySelector("h3") as HTMLElement).offsetHeight };
    });
    assert.match(card.text, /은혜의 강가에서/);
    assert.match(card.text, /2026년 3월 1일/);
    assert.ok(card.titleHeight > 0, "the title is laid out");
    assert.equal(await browser.$("[data-sermon-card] a").getAttribute("href"), "https://youtu.be/Ab_c-123?si=x");
    // The card opens its video in the system's browser; the app stays on its page.
    await browser.$("[data-sermon-card] a").click();
    await browser.waitUntil(async () => openedAddresses(app.home).includes("https://youtu.be/Ab_c-123?si=x"), {
      timeout: 10_000,
      timeoutMsg: "the video address was not handed to the system opener",
    });
    assert.equal(await browser.$("[data-sermons-page]").isExisting(), true);
  });

  test("two members handed over from the member list are saved as one preparation record, once", async () => {
    for (const [id, name, phone] of [
      ["m-a", "김하나", "010-1111-2222"],
      ["m-b", "이두리", "010 3333 4444"],
      ["m-c", "박없음", null],
    ]) {
      await sql(browser, "INSERT INTO people (id, tenant_id, name, phone, role) VALUES (?, 'local', ?, ?, '권사')", [id, name, phone]);
    }
    await openUncovered(browser, "/dashboard/people", "[data-people-page]");
    for (const name of ["김하나", "이두리", "박없음"]) {
      await browser.$(`[data-member-name="${name}"]`).waitForExist({ timeout: 20_000 });
      await browser.$(`[data-member-name="${name}"]`).$("[data-select-row]").click();
    }
    await browser.$("button*=명에게 문자").click();
    await browser.$("[data-messages-page]").waitForExist({ timeout: 20_000 });
    await browser.$("[data-recipient-count]").waitForExist({ timeout: 20_000 });
    assert.equal(await browser.$("[data-recipient-count]").getText(), "발송 대상 2명");
    assert.equal(await browser.execute(() => window.sessionStorage.getItem("rasu_sms_preselect")), null);
    await recordAlerts(browser);
    await browser.execute(() => {
      const el = document.querySelector('textarea[aria-label="메시지 본문"]') as HTMLTextAreaElement;
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(el, "#{이름} #{직분}님, 주일에 뵙겠습니다.");
      el.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await browser.$("button*=준비 기록 저장").click();
    await browser.$("[data-saved-banner]").waitForExist({ timeout: 20_000 });
    const recipients = await select<{ person_name: string; phone: string; final_message: string; status: string }>(
      browser,
      "SELECT person_name, phone, final_message, status FROM message_recipients ORDER BY person_name",
    );
    assert.deepEqual(recipients, [
      { person_name: "김하나", phone: "01011112222", final_message: "김하나 권사님, 주일에 뵙겠습니다.", status: "PREPARING" },
      { person_name: "이두리", phone: "01033334444", final_message: "이두리 권사님, 주일에 뵙겠습니다.", status: "PREPARING" },
    ]);

    await browser.$("button*=준비 기록 저장").click();
    assert.equal(await nextAlert(browser), "이미 준비 기록을 저장했습니다. 발송 내역에서 확인해 주세요.");
    assert.equal((await select(browser, "SELECT id FROM message_batches")).length, 1);

    await browser.$("button=발송 내역").click();
    await browser.$("[data-batch]").waitForExist({ timeout: 20_000 });
    assert.match(await browser.$("[data-batch]").getText(), /SMS · 2명 · 준비 기록 · 미전송/);
  });

  test("a prayer request is approved and answered", async () => {
    await sql(browser, "INSERT INTO prayer_requests (id, tenant_id, author_name, content, is_anonymous, created_at) VALUES ('pr-1', 'local', '숨은이름', '가정의 회복을 위해', 1, '2026-03-01T10:00:00.000Z')", []);
    await openUncovered(browser, "/dashboard/community", "[data-community-page]");
    await browser.$("button=🙏 기도 요청 관리").click();
    await browser.$('[data-prayer="pr-1"]').waitForExist({ timeout: 20_000 });
    const row = await browser.$('[data-prayer="pr-1"]').getText();
    assert.match(row, /익명/);
    assert.doesNotMatch(row, /숨은이름/);
    await browser.$('[data-prayer="pr-1"] [data-approve]').click();
    await toastText(browser, "승인 처리되었습니다.");
    await browser.$('[data-prayer="pr-1"] [data-answer]').click();
    await toastText(browser, "응답됨으로 표시되었습니다.");
    assert.deepEqual(await select(browser, "SELECT is_approved, is_answered FROM prayer_requests WHERE id = 'pr-1'"), [{ is_approved: 1, is_answered: 1 }]);
    await browser.waitUntil(async () => (await browser.$('[data-prayer="pr-1"] [data-answer]').getText()).includes("응답됨"), { timeout: 10_000 });
  });

  test("dropped photos: the large one skipped, two shown, a cover set, one deleted with its file", async () => {
    await sql(browser, "INSERT INTO gallery_albums (id, tenant_id, title, sort_order) VALUES ('album-1', 'local', '부활절', 0)", []);
    await openUncovered(browser, "/dashboard/community", "[data-community-page]");
    await browser.$('[data-album="album-1"]').waitForExist({ timeout: 20_000 });
    await browser.$('[data-album="album-1"] button[aria-expanded]').click();
    await browser.$("[data-photo-drop]").waitForExist({ timeout: 20_000 });

    const desk = join(app.home.root, "바탕화면");
    mkdirSync(desk, { recursive: true });
    writeFileSync(join(desk, "첫째.png"), png(40, 30, [200, 30, 30]));
    const big = Buffer.alloc(50 * 1024 * 1024 + 1);
    png(4, 4, [0, 0, 0]).copy(big);
    writeFileSync(join(desk, "큰사진.png"), big);
    writeFileSync(join(desk, "셋째.png"), png(20, 20, [30, 30, 200]));
    const at = await browser.execute(() => {
      const r = document.querySelector("[data-photo-drop]")!.getBoundingClientRect();
      return { x: Math.round((r.left + r.width / 2) * devicePixelRatio), y: Math.round((r.top + r.height / 2) * devicePixelRatio) };
    });
    const dropped = spawnSync(dropTool, [String(appPid(app.home)), String(at.x), String(at.y), join(desk, "첫째.png"), join(desk, "큰사진.png"), join(desk, "셋째.png")], {
      encoding: "utf8",
      timeout: 30_000,
    });
    assert.equal(dropped.status, 0, `drop_files: ${dropped.stdout}${dropped.stderr}`);
    await toastText(browser, "2장의 사진이 업로드되었습니다.");

    const photos = await select<{ id: string; image_url: string; sort_order: number }>(browser, "SELECT id, image_url, sort_order FROM gallery_photos ORDER BY sort_order");
    assert.deepEqual(photos.map((p) => p.sort_order), [0, 1]);
    for (const p of photos) {
      assert.ok(p.image_url.startsWith(join(app.home.appConfig, "photos", "album-1") + "/"), p.image_url);
      assert.match(p.image_url, /\/[0-9a-f-]{36}\.png$/);
      assert.ok(existsSync(p.image_url));
    }
    await browser.waitUntil(
      async () =>
        browser.execute(() => {
          const imgs = Array.from(document.querySelectorAll<HTMLImageElement>("[data-photo] img"));
          return imgs.length === 2 && imgs.every((i) => i.complete && i.naturalWidth > 0);
        }),
      { timeout: 20_000, timeoutMsg: "the photos did not show" },
    );
    assert.equal(await browser.$('[data-album="album-1"] [data-photo-count]').getAttribute("data-photo-count"), "2");

    await browser.$(`[data-photo="${photos[1].id}"]`).moveTo();
    await browser.$(`[data-photo="${photos[1].id}"] button[aria-label="커버로 설정"]`).click();
    await toastText(browser, "커버 이미지가 설정되었습니다.");
    assert.deepEqual(await select(browser, "SELECT cover_image_url FROM gallery_albums WHERE id = 'album-1'"), [{ cover_image_url: photos[1].image_url }]);
    await browser.$('[data-album="album-1"] img[alt="부활절"]').waitForExist({ timeout: 10_000 });

    await browser.$(`[data-photo="${photos[0].id}"]`).moveTo();
    await browser.$(`[data-photo="${photos[0].id}"] button[aria-label="삭제"]`).click();
    await acceptConfirm(browser, "이 사진을 삭제하시겠습니까?");
    await toastText(browser, "사진이 삭제되었습니다.");
    assert.deepEqual(await select(browser, "SELECT id FROM gallery_photos"), [{ id: photos[1].id }]);
    assert.equal(existsSync(photos[0].image_url), false, "the photo's file is gone");
    assert.equal(existsSync(photos[1].image_url), true);
  });

  test("the members' app settings are saved and read back", async () => {
    await sql(browser, "INSERT INTO websites (id, tenant_id, site_title, app_name) VALUES ('w-1', 'local', '새빛교회', '새빛교회')", []);
    await openUncovered(browser, "/dashboard/app", "[data-app-managed]");
    await browser.$("[data-app-church-name]").waitForExist({ timeout: 20_000 });
    assert.equal(await browser.$("[data-app-church-name]").getText(), "새빛교회");
    assert.equal(await browser.$("#app-description").getValue(), "새빛교회 성도들을 위한 스마트 모바일 앱");
    await browser.execute(() => {
      const el = document.querySelector("#app-description") as HTMLTextAreaElement;
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(el, "우리 교회 전용 앱");
      el.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await setField(browser, 'input[type="color"]', "#2d6a4f");
    await browser.$("[data-app-save]").click();
    await browser.waitUntil(async () => (await browser.$("[data-app-save]").getText()).includes("저장 완료!"), { timeout: 10_000 });
    const [row] = await select<{ app_description: string; theme_color: string; updated_at: string | null }>(browser, "SELECT app_description, theme_color, updated_at FROM websites WHERE id = 'w-1'");
    assert.equal(row.app_description, "우리 교회 전용 앱");
    assert.equal(row.theme_color, "#2d6a4f");
    assert.ok(row.updated_at);

    await openUncovered(browser, "/dashboard/app", "[data-app-managed]");
    await browser.waitUntil(async () => (await browser.$("#app-description").getValue()) === "우리 교회 전용 앱", { timeout: 10_000 });
    assert.equal(await browser.$("[data-app-color]").getText(), "#2D6A4F");

    await browser.$("button*=앱 미리보기").click();
    await browser.$('[data-app-preview] iframe[src="/"]').waitForExist({ timeout: 10_000 });
    await browser.$('[data-app-preview] button[aria-label="닫기"]').click();
    assert.equal(await browser.$("[data-app-preview]").isExisting(), false);
  });
});
