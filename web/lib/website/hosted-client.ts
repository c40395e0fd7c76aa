// The client of the hosted site service that the preview's data widgets and
// forms read and write through: a small layer over fetch that sends the
// service's REST requests (PostgREST: one path per table, filters as query
// parameters such as "tenant_id=eq.<id>", "Prefer: return=representation"
// for writes, the object media type for single rows).
//
// Contract:
// - every operation answers {data, error} and never throws: list reads give
//   [] on failure, single-row operations null; `error` is the service's
//   message (or the network failure's) and null on success;
// - every filter value goes through URLSearchParams, so a value such as
//   "x&or=(id.not.is.null)" stays one value and cannot add a filter;
// - the client carries the service's public key only: a key that says it is
//   the service's own role key is refused before anything is sent;
// - every request is scoped to one tenant, the site key of the preview.
//   That scoping and the member check are only as strong as the service's
//   own row rules; with a real service, the calendar widget would publish
//   the members' birthdays it reads.
//
// The endpoint and key come from the build (NEXT_PUBLIC_SITE_SERVICE_URL,
// NEXT_PUBLIC_SITE_SERVICE_KEY). The default endpoint is a placeholder
// under the reserved ".invalid" domain, which the app's security policy
// does not admit and no resolver answers: in the desktop app every call
// fails, the widgets show their empty states and the forms their messages.
//
// This is not the local data service, although some operations share their
// names with it: the preview reaches the local database only for the site's
// own row and sections.

export const DEFAULT_SITE_SERVICE_URL = "https://site-service.invalid";
export const DEFAULT_SITE_SERVICE_KEY = "public-anon-key";

export interface HostedResult<T> {
  data: T;
  error: string | null;
}

export type Row = Record<string, unknown>;
type FetchLike = (input: string, init: RequestInit) => Promise<Response>;

export interface HostedServiceConfig {
  url: string;
  key: string;
  fetch?: FetchLike;
  /** Milliseconds before a request is given up; default 15 s. */
  timeoutMs?: number;
}

export const HOSTED_MESSAGES = {
  privilegedKey: "사이트 서비스에는 공개 키만 사용할 수 있습니다",
  noRow: "일치하는 기록이 없습니다",
  unreadable: "사이트 서비스의 응답을 읽지 못했습니다",
} as const;

/** True when the key is a token whose payload names the service's own role. */
export function isPrivilegedKey(key: string): boolean {
  const parts = key.split(".");
  if (parts.length !== 3) return false;
  try {
    const json = atob(parts[1].replace(/-/g, "+").replace(/_/g, "/").padEnd(Math.ceil(parts[1].length / 4) * 4, "="));
    const payload = JSON.parse(json) as { role?: unknown };
    return payload.role === "service_role";
  } catch {
    return false;
  }
}

interface Request {
  method: "GET" | "POST" | "PATCH";
  table: string;
  params: Array<[string, string]>;
  body?: Row;
  single: boolean;
}

async function errorOf(res: Response): Promise<string> {
  try {
    const body = (await res.json()) as { message?: unknown; error?: unknown };
    if (typeof body?.message === "string" && body.message) return body.message;
    if (typeof body?.error === "string" && body.error) return body.error;
  } catch {
    // not JSON: the status below
  }
  return `HTTP ${res.status}`;
}

function failureText(err: unknown): string {
  return err instanceof Error && err.message ? err.message : String(err);
}

/** The bare service client: sends one request and answers its rows or row. */
export class HostedService {
  readonly url: string;
  private readonly key: string;
  private readonly fetchImpl: FetchLike | undefined;
  private readonly timeoutMs: number;

  constructor(config: HostedServiceConfig) {
    this.url = config.url.replace(/\/+$/, "");
    this.key = config.key;
    this.fetchImpl = config.fetch;
    this.timeoutMs = config.timeoutMs ?? 15_000;
  }

  async send<T>(req: Request, empty: T): Promise<HostedResult<T>> {
    if (isPrivilegedKey(this.key)) return { data: empty, error: HOSTED_MESSAGES.privilegedKey };
    try {
      const query = new URLSearchParams(req.params).toString();
      const address = `${this.url}/rest/v1/${encodeURIComponent(req.table)}${query ? `?${query}` : ""}`;
      const headers: Record<string, string> = {
        apikey: this.key,
        Authorization: `Bearer ${this.key}`,
        Accept: req.single ? "application/vnd.pgrst.object+json" : "application/json",
      };
      if (req.body !== undefined) {
        headers["Content-Type"] = "application/json";
        headers.Prefer = "return=representation";
      }
      const signal = typeof AbortSignal?.timeout === "function" ? AbortSignal.timeout(this.timeoutMs) : undefined;
      const init: RequestInit = {
        method: req.method,
        headers,
        body: req.body === undefined ? undefined : JSON.stringify(req.body),
        signal,
        credentials: "omit",
      };
      // Called on the global object: the page's fetch refuses another `this`.
      const res = this.fetchImpl ? await this.fetchImpl(address, init) : await globalThis.fetch(address, init);
      if (!res.ok) return { data: empty, error: await errorOf(res) };
      let body: unknown;
      try {
        body = await res.json();
      } catch {
        return { data: empty, error: HOSTED_MESSAGES.unreadable };
      }
      if (req.single) {
        const row = Array.isArray(body) ? body[0] : body;
        return row !== null && typeof row === "object" ? { data: row as T, error: null } : { data: empty, error: HOSTED_MESSAGES.noRow };
      }
      return Array.isArray(body) ? { data: body as T, error: null } : { data: empty, error: HOSTED_MESSAGES.unreadable };
    } catch (err) {
      return { data: empty, error: failureText(err) };
    }
  }
}

const eq = (value: string) => `eq.${value}`;

/** The service's operations for one site (tenant). */
export interface HostedSiteClient {
  readonly tenantId: string;
  getSermons(): Promise<HostedResult<Row[]>>;
  getBulletins(): Promise<HostedResult<Row[]>>;
  getAlbums(): Promise<HostedResult<Row[]>>;
  getPhotos(albumId: string): Promise<HostedResult<Row[]>>;
  getPosts(group?: string | null): Promise<HostedResult<Row[]>>;
  createPost(fields: Row): Promise<HostedResult<Row | null>>;
  getPrayerRequests(): Promise<HostedResult<Row[]>>;
  createPrayerRequest(fields: Row): Promise<HostedResult<Row | null>>;
  updatePrayerRequest(id: string, patch: Row): Promise<HostedResult<Row | null>>;
  findMemberByNameAndPhone(name: string, phone: string): Promise<HostedResult<Row | null>>;
  createContactSubmission(fields: Row): Promise<HostedResult<Row | null>>;
  getChurchEvents(): Promise<HostedResult<Row[]>>;
  getFamilyEvents(): Promise<HostedResult<Row[]>>;
  getBirthdayPeople(): Promise<HostedResult<Row[]>>;
}

/** The operations of `service` bound to the tenant `tenantId`. */
export function siteClient(service: HostedService, tenantId: string): HostedSiteClient {
  const tenant: [string, string] = ["tenant_id", eq(tenantId)];
  const list = (table: string, params: Array<[string, string]>) =>
    service.send<Row[]>({ method: "GET", table, params, single: false }, []);
  const insert = (table: string, fields: Row) =>
    service.send<Row | null>({ method: "POST", table, params: [], body: { ...fields, tenant_id: tenantId }, single: true }, null);
  return {
    tenantId,
    getSermons: () => list("sermons", [["select", "*"], tenant, ["order", "sermon_date.desc"]]),
    getBulletins: () => list("bulletins", [["select", "*"], tenant, ["order", "date.desc"]]),
    getAlbums: () => list("gallery_albums", [["select", "*"], tenant, ["order", "sort_order.asc"]]),
    getPhotos: (albumId) =>
      list("gallery_photos", [["select", "*"], tenant, ["album_id", eq(albumId)], ["order", "sort_order.asc"]]),
    getPosts: (group) =>
      list("community_posts", [
        ["select", "*"],
        tenant,
        ...(group ? ([["small_group", eq(group)]] as Array<[string, string]>) : []),
        ["order", "created_at.desc"],
      ]),
    createPost: (fields) => insert("community_posts", fields),
    getPrayerRequests: () => list("prayer_requests", [["select", "*"], tenant, ["order", "created_at.desc"]]),
    createPrayerRequest: (fields) => insert("prayer_requests", fields),
    updatePrayerRequest: (id, patch) =>
      service.send<Row | null>(
        { method: "PATCH", table: "prayer_requests", params: [["id", eq(id)], tenant], body: patch, single: true },
        null,
      ),
    findMemberByNameAndPhone: (name, phone) =>
      service.send<Row | null>(
        {
          method: "GET",
          table: "people",
          params: [["select", "*"], tenant, ["name", eq(name)], ["phone", eq(phone)], ["limit", "1"]],
          single: true,
        },
        null,
      ),
    createContactSubmission: (fields) => insert("contact_submissions", fields),
    getChurchEvents: () => list("pastoral_events", [["select", "id,title,start_date,end_date,color"], tenant]),
    getFamilyEvents: () => list("person_events", [["select", "*,people(name)"], tenant]),
    getBirthdayPeople: () =>
      list("people", [["select", "id,name,birth_date,birth_date_is_lunar"], tenant, ["birth_date", "not.is.null"]]),
  };
}

let pageService: HostedService | null = null;

/** The page's one service client, made from the build's settings on first use. */
export function hostedService(): HostedService {
  pageService ??= new HostedService({
    url: process.env.NEXT_PUBLIC_SITE_SERVICE_URL || DEFAULT_SITE_SERVICE_URL,
    key: process.env.NEXT_PUBLIC_SITE_SERVICE_KEY || DEFAULT_SITE_SERVICE_KEY,
  });
  return pageService;
}
