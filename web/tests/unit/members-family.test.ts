// Family links against the real SQL bridge: one native write transaction
// with its history rows, so a failure leaves no half-made household.
import assert from "node:assert/strict";
import { beforeEach, describe, test } from "node:test";

import { linkFamilyMember, FAMILY_MESSAGES } from "../../lib/members/data";
import { completeCareTask, createCareTask, getCareTasks } from "../../lib/members/care-data";
import type { Row } from "../../lib/data/types";
import { bridgeExecute, bridgeSelect, useDataHost } from "../support/data-host";

const h = useDataHost();

async function addPerson(fields: Record<string, unknown>): Promise<string> {
  const res = await h.db.insertRow("people", { tenant_id: "local", ...fields });
  assert.equal(res.error, null);
  return String(res.data!.id);
}

async function family(id: string): Promise<{ family_id: string | null; family_role: string | null }> {
  const rows = await bridgeSelect<{ family_id: string | null; family_role: string | null }>(
    h.host,
    "SELECT family_id, family_role FROM people WHERE id = ?",
    [id],
  );
  return rows[0];
}

describe("linkFamilyMember", () => {
  beforeEach(async () => {
    await bridgeExecute(h.host, "DROP TRIGGER IF EXISTS fail_relative");
    await bridgeExecute(h.host, "DELETE FROM people");
    await bridgeExecute(h.host, "DELETE FROM member_audit_logs");
  });

  test("two members without a household get one new family id, each with a history row", async () => {
    const me = await addPerson({ name: "본인" });
    const wife = await addPerson({ name: "아내" });
    const res = await linkFamilyMember(h.db, me, wife, "배우자");
    assert.equal(res.error, null);
    const familyId = res.data!.familyId;
    assert.deepEqual(await family(me), { family_id: familyId, family_role: null });
    assert.deepEqual(await family(wife), { family_id: familyId, family_role: "배우자" });
    const history = await bridgeSelect<Row>(h.host, "SELECT person_name, action FROM member_audit_logs ORDER BY person_name");
    assert.deepEqual(history, [
      { person_name: "본인", action: "update" },
      { person_name: "아내", action: "update" },
    ]);
  });

  test("the current member joins the relative's household; a relative of another household moves alone", async () => {
    const me = await addPerson({ name: "본인" });
    const father = await addPerson({ name: "아버지", family_id: "A", family_role: "본인" });
    const aunt = await addPerson({ name: "고모", family_id: "A", family_role: "형제/자매" });
    assert.equal((await linkFamilyMember(h.db, me, father, "부모")).data?.familyId, "A");
    assert.equal((await family(me)).family_id, "A");

    const other = await addPerson({ name: "남", family_id: "B" });
    assert.equal((await linkFamilyMember(h.db, other, aunt, "기타")).data?.familyId, "B");
    assert.deepEqual(await family(aunt), { family_id: "B", family_role: "기타" });
    assert.deepEqual(await family(father), { family_id: "A", family_role: "부모" });
  });

  test("a write failing at its second statement leaves nothing: no family id, no history", async () => {
    const me = await addPerson({ name: "본인" });
    const son = await addPerson({ name: "아들" });
    // The relative's update is the transaction's second data statement after the current member's.
    await bridgeExecute(
      h.host,
      `CREATE TRIGGER fail_relative BEFORE UPDATE ON people WHEN NEW.id = '${son}' BEGIN SELECT RAISE(ABORT, 'relative locked'); END`,
    );
    const res = await linkFamilyMember(h.db, me, son, "자녀");
    assert.equal(res.data, null);
    assert.match(String(res.error), /statement/);
    assert.deepEqual(await family(me), { family_id: null, family_role: null });
    assert.deepEqual(await family(son), { family_id: null, family_role: null });
    assert.deepEqual(await bridgeSelect(h.host, "SELECT * FROM member_audit_logs"), []);
  });

  test("a missing member or the member itself is refused before anything is written", async () => {
    const me = await addPerson({ name: "본인" });
    assert.equal((await linkFamilyMember(h.db, me, "no-such-id", "자녀")).error, FAMILY_MESSAGES.memberMissing);
    assert.equal((await linkFamilyMember(h.db, me, me, "자녀")).error, FAMILY_MESSAGES.sameMember);
    assert.deepEqual(await family(me), { family_id: null, family_role: null });
  });
});

describe("care tasks of a member", () => {
  test("a task is added, completed once with an empty note, and listed after the open ones", async () => {
    await bridgeExecute(h.host, "DELETE FROM pastoral_care_tasks");
    const me = await addPerson({ name: "심방대상" });
    const first = await createCareTask(h.db, { personId: me, assignee: "담임", dueDate: "2026-03-01" });
    const second = await createCareTask(h.db, { personId: me, assignee: "전도사", dueDate: "2026-04-01" });
    assert.equal(first.error, null);
    assert.equal(first.data?.person_name, "심방대상");
    assert.deepEqual(await completeCareTask(h.db, first.data!.id, ""), { data: null, error: null });
    assert.notEqual((await completeCareTask(h.db, first.data!.id, "다시")).error, null);
    const list = await getCareTasks(h.db, me);
    assert.deepEqual(list.data.map((t) => [t.id, t.result_note]), [[second.data!.id, ""], [first.data!.id, ""]]);
  });
});
