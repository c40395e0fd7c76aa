// The hosted site client against a loopback stub of the service: the
// requests it sends (paths, filters, headers, bodies), that a filter value
// can never add a filter, and that every failure comes back as
// {data, error} without throwing.
import assert from "node:assert/strict";
import { createServer, type IncomingMessage, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { after, before, beforeEach, describe, test } from "node:test";

import { HOSTED_MESSAGES, HostedService, isPrivilegedKey, siteClient } from "../../lib/website/hosted-client";

interface Seen {
  method: string;
  path: string;
  query: URLSearchParams;
  headers: IncomingMessage["headers"];
  body: string;
}

let server: Server;
let url = "";
let seen: Seen[] = [];
let reply: (req: Seen) => { status: number; body: string } = () => ({ status: 200, body: "[]" });

before(async () => {
  server = createServer((req, res) => {
    let body = "";
    req.on("data", (c) => (body += c));
    req.on("end", () => {
      const u = new URL(req.url ?? "/", "http://stub");
      const entry = { method: req.method ?? "", path: u.pathname, query: u.searchParams, headers: req.headers, body };
      seen.push(entry);
      const { status, body: out } = reply(entry);
      res.writeHead(status, { "Content-Type": "application/json" });
      res.end(out);
    });
  });
  await new Promise<void>((r) => server.listen(0, "127.0.0.1", r));
  url = `http://127.0.0.1:${(server.address() as AddressInfo).port}/`;
});
after(() => new Promise<void>((r) => server.close(() => r())));
beforeEach(() => {
  seen = [];
  reply = () => ({ status: 200, body: "[]" });
});

const KEY = "public-test-key";
const client = (tenant = "site-1") => siteClient(new HostedService({ url, key: KEY }), tenant);

describe("hosted client requests", () => {
  test("list reads: table path, tenant filter, order and the public key in both headers", async () => {
    const c = client();
    const cases: Array<[() => Promise<unknown>, string, Record<string, string>]> = [
      [() => c.getSermons(), "/rest/v1/sermons", { select: "*", tenant_id: "eq.site-1", order: "sermon_date.desc" }],
      [() => c.getBulletins(), "/rest/v1/bulletins", { select: "*", tenant_id: "eq.site-1", order: "date.desc" }],
      [() => c.getAlbums(), "/rest/v1/gallery_albums", { select: "*", tenant_id: "eq.site-1", order: "sort_order.asc" }],
      [() => c.getPhotos("al 1"), "/rest/v1/gallery_photos", { select: "*", tenant_id: "eq.site-1", album_id: "eq.al 1", order: "sort_order.asc" }],
      [() => c.getPosts(), "/rest/v1/community_posts", { select: "*", tenant_id: "eq.site-1", order: "created_at.desc" }],
      [() => c.getPosts("1구역"), "/rest/v1/community_posts", { select: "*", tenant_id: "eq.site-1", small_group: "eq.1구역", order: "created_at.desc" }],
      [() => c.getPrayerRequests(), "/rest/v1/prayer_requests", { select: "*", tenant_id: "eq.site-1", order: "created_at.desc" }],
      [() => c.getChurchEvents(), "/rest/v1/pastoral_events", { select: "id,title,start_date,end_date,color", tenant_id: "eq.site-1" }],
      [() => c.getFamilyEvents(), "/rest/v1/person_events", { select: "*,people(name)", tenant_id: "eq.site-1" }],
      [() => c.getBirthdayPeople(), "/rest/v1/people", { select: "id,name,birth_date,birth_date_is_lunar", tenant_id: "eq.site-1", birth_date: "not.is.null" }],
    ];
    for (const [call, path, query] of cases) {
      seen = [];
      assert.deepEqual(await call(), { data: [], error: null });
      assert.equal(seen.length, 1);
      const [req] = seen;
      assert.equal(req.method, "GET");
      assert.equal(req.path, path);
      assert.deepEqual(Object.fromEntries(req.query), query, path);
      assert.equal(req.headers.apikey, KEY);
      assert.equal(req.headers.authorization, `Bearer ${KEY}`);
      assert.equal(req.headers.accept, "application/json");
    }
  });

  test("writes: the fields with the tenant, asking for the row back", async () => {
    reply = (req) => ({ status: 201, body: JSON.stringify({ id: "new", ...JSON.parse(req.body || "{}") }) });
    const c = client();
    const made = await c.createPrayerRequest({ content: "기도", tenant_id: "other" });
    assert.deepEqual(made, { data: { id: "new", content: "기도", tenant_id: "site-1" }, error: null });
    const [post] = seen;
    assert.equal(post.method, "POST");
    assert.equal(post.path, "/rest/v1/prayer_requests");
    assert.equal(post.headers.prefer, "return=representation");
    assert.equal(post.headers.accept, "application/vnd.pgrst.object+json");
    assert.equal(post.headers["content-type"], "application/json");

    seen = [];
    await c.updatePrayerRequest("p1", { pray_count: 3 });
    assert.equal(seen[0].method, "PATCH");
    assert.deepEqual(Object.fromEntries(seen[0].query), { id: "eq.p1", tenant_id: "eq.site-1" });
    assert.deepEqual(JSON.parse(seen[0].body), { pray_count: 3 });

    seen = [];
    await c.createContactSubmission({ type: "general", name: "홍" });
    await c.createPost({ content: "나눔" });
    assert.deepEqual(seen.map((s) => [s.path, JSON.parse(s.body).tenant_id]), [
      ["/rest/v1/contact_submissions", "site-1"],
      ["/rest/v1/community_posts", "site-1"],
    ]);
  });

  test("the member check asks for one exact row; no row is an error", async () => {
    reply = () => ({ status: 406, body: JSON.stringify({ code: "PGRST116", message: "JSON object requested, multiple (or no) rows returned" }) });
    const res = await client().findMemberByNameAndPhone("홍길동", "01012345678");
    assert.deepEqual(res, { data: null, error: "JSON object requested, multiple (or no) rows returned" });
    assert.deepEqual(Object.fromEntries(seen[0].query), {
      select: "*",
      tenant_id: "eq.site-1",
      name: "eq.홍길동",
      phone: "eq.01012345678",
      limit: "1",
    });
    assert.equal(seen[0].headers.accept, "application/vnd.pgrst.object+json");
  });

  test("a value that looks like more filters stays one value", async () => {
    const hostile = "x&or=(id.not.is.null)";
    await client(hostile).getPhotos(hostile);
    const [req] = seen;
    assert.deepEqual([...req.query.keys()], ["select", "tenant_id", "album_id", "order"]);
    assert.equal(req.query.get("tenant_id"), `eq.${hostile}`);
    assert.equal(req.query.get("album_id"), `eq.${hostile}`);
    assert.equal(req.query.get("or"), null);
  });
});

describe("hosted client failures", () => {
  test("a service error comes back with its message and empty data", async () => {
    reply = () => ({ status: 401, body: JSON.stringify({ message: "Invalid API key" }) });
    assert.deepEqual(await client().getSermons(), { data: [], error: "Invalid API key" });
    assert.deepEqual(await client().createPost({}), { data: null, error: "Invalid API key" });
    reply = () => ({ status: 500, body: "oops" });
    assert.deepEqual(await client().getAlbums(), { data: [], error: "HTTP 500" });
    reply = () => ({ status: 200, body: "not json" });
    assert.deepEqual(await client().getAlbums(), { data: [], error: HOSTED_MESSAGES.unreadable });
  });

  test("an unreachable service and a throwing fetch never throw", async () => {
    const closed = siteClient(new HostedService({ url: "http://127.0.0.1:1", key: KEY }), "t");
    const res = await closed.getSermons();
    assert.deepEqual(res.data, []);
    assert.equal(typeof res.error, "string");
    const throwing = siteClient(
      new HostedService({ url, key: KEY, fetch: () => { throw new Error("refused by policy"); } }),
      "t",
    );
    assert.deepEqual(await throwing.findMemberByNameAndPhone("a", "b"), { data: null, error: "refused by policy" });
    const placeholder = siteClient(new HostedService({ url: "https://site-service.invalid", key: KEY, timeoutMs: 5_000 }), "t");
    const unresolved = await placeholder.getBulletins();
    assert.deepEqual(unresolved.data, []);
    assert.notEqual(unresolved.error, null);
  });

  test("a key of the service's own role is refused before anything is sent", async () => {
    const part = (o: object) => Buffer.from(JSON.stringify(o)).toString("base64url");
    const serviceKey = `${part({ alg: "HS256" })}.${part({ role: "service_role" })}.sig`;
    const anonKey = `${part({ alg: "HS256" })}.${part({ role: "anon" })}.sig`;
    assert.equal(isPrivilegedKey(serviceKey), true);
    assert.equal(isPrivilegedKey(anonKey), false);
    assert.equal(isPrivilegedKey("plain"), false);
    const res = await siteClient(new HostedService({ url, key: serviceKey }), "t").getSermons();
    assert.deepEqual(res, { data: [], error: HOSTED_MESSAGES.privilegedKey });
    assert.equal(seen.length, 0);
  });
});
