// The home page's narrow reads and its loads against the real SQL bridge:
// only recent registrations of the tenant are read for the newcomer count,
// the start guide sees whether any member exists, and the week's giving
// counts the completed gifts of the week on the stored rows.
import assert from "node:assert/strict";
import { before, describe, test } from "node:test";

import { LocalDb } from "../../lib/data/service";
import { getMembersRegisteredSince, hasAnyMember } from "../../lib/home/data";
import { homeReads, loadHomeStats } from "../../lib/home/load";
import { bridgeExecute, useDataHost } from "../support/data-host";

const h = useDataHost();

async function add(table: "people" | "giving_transactions", fields: Record<string, unknown>, tenant = "local"): Promise<void> {
  const res = await new LocalDb(tenant).insertRow(table, { tenant_id: tenant, ...fields });
  assert.equal(res.error, null);
}

describe("home page reads", () => {
  before(async () => {
    for (const t of ["giving_transactions", "people", "pastoral_events"]) await bridgeExecute(h.host, `DELETE FROM ${t}`);
  });

  test("the start guide sees no member, then one", async () => {
    assert.deepEqual(await hasAnyMember(new LocalDb("local")), { data: false, error: null });
    await add("people", { id: "old", name: "오래", registration_date: "2020-01-01" });
    assert.deepEqual(await hasAnyMember(new LocalDb("local")), { data: true, error: null });
    assert.deepEqual(await hasAnyMember(new LocalDb("other")), { data: false, error: null });
  });

  test("newcomers are read from the given day on, of this tenant only, and counted by the recent rule", async () => {
    await add("people", { id: "new1", name: "새1", registration_date: "2026-06-10" });
    await add("people", { id: "new2", name: "새2", registration_date: "2026-05-20" });
    await add("people", { id: "gone", name: "별세", registration_date: "2026-06-12", is_deceased: 1 });
    await add("people", { id: "odd", name: "이상", registration_date: "지난주" });
    await add("people", { id: "x", name: "남의", registration_date: "2026-06-11" }, "other");
    const rows = await getMembersRegisteredSince(new LocalDb("local"), "2026-05-17");
    assert.equal(rows.error, null);
    // Text comparison: "지난주" sorts after digits and is read, then refused by the rule.
    assert.deepEqual(rows.data.map((r) => r.id).sort(), ["gone", "new1", "new2", "odd"]);

    await add("giving_transactions", { id: "g1", amount: 10000, status: "completed", transaction_date: "2026-06-14", purpose: "십일조" });
    await add("giving_transactions", { id: "g2", amount: 20000, status: "completed", transaction_date: "2026-06-20", purpose: "십일조" });
    await add("giving_transactions", { id: "g3", amount: 40000, status: "pending", transaction_date: "2026-06-17", purpose: "십일조" });
    await add("giving_transactions", { id: "g4", amount: 80000, status: "completed", transaction_date: "2026-06-13", purpose: "십일조" });
    const stats = await loadHomeStats(homeReads(new LocalDb("local")), new Date(2026, 5, 17, 10));
    assert.deepEqual(stats, { weeklyGiving: 30000, newcomers: 2, upcomingEvents: 0, loaded: true });
  });
});
