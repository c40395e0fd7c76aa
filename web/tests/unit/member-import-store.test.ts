// Member import end to end below the page: the template workbook read,
// mapped, checked and stored through the data service and the real SQL
// bridge; the same file again is "already imported"; overwriting; and a
// member stored in the meantime refused with a clear message.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";

import * as XLSX from "@e965/xlsx";

import { importLocalData } from "../../lib/member-import/data";
import { getMembers } from "../../lib/members/data";
import type { MemberRow } from "../../lib/data/rows";
import { autoMapHeaders } from "../../lib/member-import/mapping";
import { buildImportRows } from "../../lib/member-import/normalise";
import { runMemberImport, type MemberImportPort } from "../../lib/member-import/run-import";
import { parseMemberSheets } from "../../lib/member-import/sheets";
import { SAMPLE_NAMES, memberTemplateSheets } from "../../lib/member-import/template";
import { decideAllDuplicates, validateImportRows, VALIDATION_MESSAGES, type ValidatedRow } from "../../lib/member-import/validate";
import { readWorkbookRows } from "../../lib/spreadsheet/read-core";
import { writeWorkbook } from "../../lib/spreadsheet/write";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";

const h = useDataHost();

beforeEach(async () => {
  for (const t of ["people", "member_audit_logs"]) await bridgeExecute(h.host, `DELETE FROM ${t}`);
  await bridgeExecute(h.host, "DELETE FROM _meta WHERE key LIKE 'import:%'");
});

function templateSheets() {
  const answer = readWorkbookRows(XLSX, writeWorkbook(XLSX, memberTemplateSheets()));
  assert.equal(answer.error, null);
  return parseMemberSheets(answer.data!.sheets);
}

async function checkTemplate(): Promise<ValidatedRow[]> {
  const sheets = templateSheets();
  const members = await getMembers(h.db);
  assert.equal(members.error, null);
  return validateImportRows(buildImportRows(sheets, autoMapHeaders(sheets)), members.data);
}

function port(backups: string[] = []): MemberImportPort {
  return {
    confirm: async () => true,
    backup: async () => (backups.push("backup"), { ok: true }),
    importData: (request) => importLocalData(h.db, request),
  };
}

const EXAMPLES = SAMPLE_NAMES.map((n) => `[가상 예시] ${n}`);

describe("importing the template", () => {
  test("the hint row is an error, the four examples are new and stored with their normalised values", async () => {
    const rows = await checkTemplate();
    assert.deepEqual(
      rows.map((r) => [String(r.data.name), r.status, r.errorMessage ?? ""]),
      [["[작성 안내 · 업로드 전 이 행 삭제] (필수) 한글 이름", "error", VALIDATION_MESSAGES.badDate], ...EXAMPLES.map((n) => [n, "new", ""])],
    );
    const answer = await runMemberImport(rows, port());
    assert.deepEqual(answer, { data: { created: 4, updated: 0, skipped: 0, errors: 1 }, error: null });

    const stored = await bridgeSelect<MemberRow>(
      h.host,
      "SELECT name, phone, home_phone, role, church_title, gender, birth_date, faith_head_name, department FROM people ORDER BY phone",
    );
    assert.deepEqual(stored[0], {
      name: EXAMPLES[0],
      phone: "010-1234-5678",
      home_phone: null,
      role: "장로",
      church_title: "장로",
      gender: "M",
      birth_date: "1965-03-15",
      faith_head_name: null,
      department: "1교구",
    });
    assert.deepEqual(stored.map((m) => m.name), EXAMPLES);
    assert.equal(stored[1].faith_head_name, SAMPLE_NAMES[0]);
    assert.equal(stored[1].home_phone, "02-555-1234");
  });

  test("the same file again: every example is a duplicate; all skipped, nothing to import", async () => {
    await runMemberImport(await checkTemplate(), port());
    const again = await checkTemplate();
    assert.deepEqual(again.map((r) => r.status), ["error", "duplicate", "duplicate", "duplicate", "duplicate"]);
    const skipped = decideAllDuplicates(again, "skip");
    assert.deepEqual(await runMemberImport(skipped, port()), { data: null, error: null }, "nothing sent");
    assert.equal((await getMembers(h.db)).data?.length, 4);
  });

  test("the same request after the members were deleted is already imported: nothing written, 0 created", async () => {
    const rows = await checkTemplate();
    await runMemberImport(rows, port());
    await bridgeExecute(h.host, "DELETE FROM people");
    const answer = await runMemberImport(rows, port());
    assert.deepEqual(answer, { data: { created: 0, updated: 0, skipped: 4, errors: 1 }, error: null });
    assert.equal((await getMembers(h.db)).data?.length, 0);
  });

  test("overwriting: a backup first, then the file's fields written over the stored member, others kept", async () => {
    await bridgeExecute(h.host, "INSERT INTO people (id, tenant_id, name, phone, notes) VALUES ('m1', 'local', ?, '01012345678', '기존 메모')", [EXAMPLES[0]]);
    const rows = decideAllDuplicates(await checkTemplate(), "update");
    assert.deepEqual(rows.map((r) => r.status), ["error", "update", "new", "new", "new"]);
    const backups: string[] = [];
    const answer = await runMemberImport(rows, port(backups));
    assert.deepEqual(answer, { data: { created: 3, updated: 1, skipped: 0, errors: 1 }, error: null });
    assert.deepEqual(backups, ["backup"]);
    assert.deepEqual(await bridgeSelect(h.host, "SELECT address, notes, phone FROM people WHERE id = 'm1'"), [
      { address: "서울시 강남구 역삼동 123", notes: "기존 메모", phone: "010-1234-5678" },
    ]);
  });

  test("a member of the same trimmed name and phone stored after the check: refused with a clear message, nothing stored", async () => {
    const rows = await checkTemplate();
    await bridgeExecute(h.host, "INSERT INTO people (tenant_id, name, phone) VALUES ('local', ?, '010 2345 6789')", [` ${EXAMPLES[1]} `]);
    const answer = await runMemberImport(rows, port());
    assert.equal(answer.data, null);
    assert.equal(
      answer.error,
      `이미 등록된 교인과 이름·연락처가 같습니다: ${EXAMPLES[1]} (010 2345 6789). 가져오기를 모두 취소했고 아무것도 저장하지 않았습니다.`,
    );
    assert.equal((await getMembers(h.db)).data?.length, 1);
  });
});
