// The home page's work queue ("처리할 일"): the coming Sunday's bulletin
// without a sermon title, care tasks due within a week, and donations and
// expenses still waiting for review. Items are computed afresh from the
// records at every load; only their display state is stored, as the app
// setting "workqueue:v1:{item id}", which the data service keeps per
// tenant in `_meta` under "tenant:{tenant}:workqueue:v1:{item id}".
//
// This module holds the rules without React or a database: the builder and
// its order, the display states (parse, hide, check a snooze), the load
// through injected reads, and the reload decisions. The clock is always a
// parameter, so every rule can be tested on a frozen date.
import { addDaysIso, normalizeIsoDate, todayIso, weekdayOfIso } from "../dates";
import { groupKo } from "../format";
import { isPendingStatus } from "../finance/vocabulary";

export { isPendingStatus };

export type WorkGroup = "today" | "week" | "review";
export type WorkPriority = "urgent" | "high" | "normal";

export interface WorkItem {
  id: string;
  iconKey: "bulletin" | "care" | "finance" | "expense";
  title: string;
  reason: string;
  completion: string;
  href: string;
  assignee?: string;
  dueDate?: string;
  group: WorkGroup;
  priority: WorkPriority;
}

export const WORK_GROUPS: ReadonlyArray<{ key: WorkGroup; title: string; note: string }> = [
  { key: "today", title: "오늘", note: "오늘 예정된 일과 기한이 지난 일" },
  { key: "week", title: "이번 주", note: "앞으로 7일 안에 예정된 일" },
  { key: "review", title: "확인 필요", note: "마감일이 정해지지 않은 미처리 내역" },
];

export const PRIORITY_LABELS: Readonly<Record<WorkPriority, string>> = { urgent: "긴급", high: "높음", normal: "보통" };

export interface BulletinSource {
  date: string;
  sermon_title?: string | null;
}

export interface CareTaskSource {
  id: string;
  person_id: string;
  person_name?: string | null;
  due_date?: string | null;
  completed_at?: string | null;
  assignee?: string | null;
}

export interface DonationSource {
  id: string;
  person_name?: string | null;
  amount: unknown;
  status?: string | null;
  transaction_date?: string | null;
}

export interface ExpenseSource {
  id: string;
  description?: string | null;
  category?: string | null;
  amount: unknown;
  status?: string | null;
  payment_date?: string | null;
}

export interface WorkSources {
  /** null when the bulletins could not be loaded: then no bulletin item. */
  bulletins: readonly BulletinSource[] | null;
  donations: readonly DonationSource[];
  expenses: readonly ExpenseSource[];
  care: readonly CareTaskSource[];
}

const FINANCE_COMPLETION = "해당 내역의 실제 처리 상태를 변경하면 목록에서 사라집니다.";

function amountText(amount: unknown): string {
  return typeof amount === "number" && Number.isFinite(amount) ? `${groupKo(amount)}원` : "금액 확인 필요";
}

function stateText(status: string | null | undefined): string {
  return status === "draft" ? "작성 중" : "대기";
}

const PRIORITY_RANK: Readonly<Record<WorkPriority, number>> = { urgent: 0, high: 1, normal: 2 };

/** Queue order: priority, then due date (none first), then id. */
export function compareWorkItems(a: WorkItem, b: WorkItem): number {
  const p = PRIORITY_RANK[a.priority] - PRIORITY_RANK[b.priority];
  if (p !== 0) return p;
  const da = a.dueDate ?? "";
  const db = b.dueDate ?? "";
  if (da !== db) return da < db ? -1 : 1;
  return a.id < b.id ? -1 : a.id > b.id ? 1 : 0;
}

/** The items of the records as of `now` (local calendar dates), in queue order. */
export function buildWorkItems(data: WorkSources, now: Date): WorkItem[] {
  const today = todayIso(now);
  const weekEnd = addDaysIso(today, 7);
  const sunday = addDaysIso(today, (7 - weekdayOfIso(today)) % 7);
  const items: WorkItem[] = [];

  if (data.bulletins !== null) {
    const done = data.bulletins.some((b) => b.date === sunday && (b.sermon_title ?? "").trim() !== "");
    if (!done) {
      items.push({
        id: `bulletin:${sunday}`,
        iconKey: "bulletin",
        title: `${sunday} 주보 설교 제목 입력`,
        reason: "해당 주일 주보가 없거나 설교 제목이 비어 있습니다.",
        completion: "해당 날짜 주보에 설교 제목을 입력하고 저장하면 목록에서 사라집니다.",
        href: `/dashboard/bulletin?date=${sunday}`,
        dueDate: sunday,
        group: sunday === today ? "today" : "week",
        priority: sunday === today ? "urgent" : sunday <= addDaysIso(today, 2) ? "high" : "normal",
      });
    }
  }

  for (const task of data.care) {
    if (task.completed_at) continue;
    const due = normalizeIsoDate(task.due_date);
    if (!due || due > weekEnd) continue;
    const overdue = due < today;
    const assignee = (task.assignee ?? "").trim();
    items.push({
      id: `care:${task.id}`,
      iconKey: "care",
      title: `${task.person_name ?? ""} 케어 기록`,
      reason: `예정일 ${due}${overdue ? " · 예정일이 지났습니다." : ""}`,
      completion: "교인 상세에서 이 케어의 완료 결과를 기록하면 목록에서 사라집니다.",
      href: `/dashboard/people?person=${encodeURIComponent(task.person_id)}&section=care&task=${encodeURIComponent(task.id)}`,
      ...(assignee ? { assignee } : {}),
      dueDate: due,
      group: due <= today ? "today" : "week",
      priority: overdue ? "urgent" : due === today ? "high" : "normal",
    });
  }

  for (const d of data.donations) {
    if (!isPendingStatus(d.status)) continue;
    items.push({
      id: `donation:${d.id}`,
      iconKey: "finance",
      title: `${d.person_name || "무기명"} 헌금 확인`,
      reason: `${d.transaction_date ?? ""} · ${amountText(d.amount)} · ${stateText(d.status)} 기록`,
      completion: FINANCE_COMPLETION,
      href: `/dashboard/finance?queue=donations&id=${encodeURIComponent(d.id)}`,
      group: "review",
      priority: "normal",
    });
  }

  for (const e of data.expenses) {
    if (!isPendingStatus(e.status)) continue;
    items.push({
      id: `expense:${e.id}`,
      iconKey: "expense",
      title: `${e.description || e.category || "지출"} 확인`,
      reason: `${e.payment_date ?? ""} · ${amountText(e.amount)} · ${stateText(e.status)} 기록`,
      completion: FINANCE_COMPLETION,
      href: `/dashboard/finance?queue=expenses&id=${encodeURIComponent(e.id)}`,
      group: "review",
      priority: "normal",
    });
  }

  return items.sort(compareWorkItems);
}

// --- Display state ------------------------------------------------------------------

export type WorkItemState = { kind: "dismissed" } | { kind: "snoozed"; until: string };

export const WORK_ITEM_SETTING_PREFIX = "workqueue:v1:";

/** The app setting of an item's display state (stored per tenant by the data service). */
export function workItemSettingKey(itemId: string): string {
  return `${WORK_ITEM_SETTING_PREFIX}${itemId}`;
}

export const WORK_QUEUE_MESSAGES = {
  badState: "업무 표시 설정 형식이 올바르지 않습니다",
  stateUnreadable: "미루기·제외 설정을 확인하지 못했습니다. 목록에 다시 표시될 수 있습니다.",
  snoozeDate: "내일 이후의 날짜를 선택해 주세요.",
  saveFailed: "표시 설정을 저장하지 못했습니다. 다시 시도해 주세요.",
  loading: "업무 상태를 확인하고 있습니다.",
  note: "케어 예정일·주보 입력 상태·대기 재정 기록을 기준으로 표시합니다. 처리 후 새로고침하면 완료된 일이 사라집니다.",
  snoozeNote: "업무 예정일은 바뀌지 않고 선택한 날짜에 다시 표시됩니다.",
} as const;

/** A strict "YYYY-MM-DD" that is a real date (leading zeros required). */
function isStrictIsoDate(text: unknown): text is string {
  return typeof text === "string" && /^\d{4}-\d{2}-\d{2}$/.test(text) && normalizeIsoDate(text) === text;
}

/**
 * A stored display state: no setting or JSON null is no state; a value of
 * any other shape, or a snooze date that is not a strict real date, is an
 * error (the item is then shown and the user told once).
 */
export function parseWorkItemState(text: string | null | undefined): { data: WorkItemState | null; error: string | null } {
  if (text === null || text === undefined) return { data: null, error: null };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (e) {
    return { data: null, error: e instanceof Error ? e.message : String(e) };
  }
  if (value === null) return { data: null, error: null };
  if (typeof value === "object" && !Array.isArray(value)) {
    const o = value as Record<string, unknown>;
    if (o.kind === "dismissed") return { data: { kind: "dismissed" }, error: null };
    if (o.kind === "snoozed" && isStrictIsoDate(o.until)) return { data: { kind: "snoozed", until: o.until }, error: null };
  }
  return { data: null, error: WORK_QUEUE_MESSAGES.badState };
}

/** The JSON text to store; "null" shows the item again. */
export function serializeWorkItemState(state: WorkItemState | null): string {
  return JSON.stringify(state);
}

/** Dismissed for good; snoozed while `until` is after `today`. */
export function isWorkItemHidden(state: WorkItemState | null | undefined, today: string): boolean {
  if (!state) return false;
  if (state.kind === "dismissed") return true;
  return state.until > today;
}

/** The refusal message of a state about to be saved, or null when it may be saved. */
export function checkWorkItemState(state: WorkItemState | null, today: string): string | null {
  if (state?.kind === "snoozed" && !(isStrictIsoDate(state.until) && state.until > today)) return WORK_QUEUE_MESSAGES.snoozeDate;
  return null;
}

/** The earliest date a snooze may name: tomorrow. */
export function earliestSnoozeDate(now: Date): string {
  return addDaysIso(todayIso(now), 1);
}

export function splitWorkItems(
  items: readonly WorkItem[],
  preferences: ReadonlyMap<string, WorkItemState>,
  today: string,
): { shown: WorkItem[]; hidden: WorkItem[] } {
  const shown: WorkItem[] = [];
  const hidden: WorkItem[] = [];
  for (const item of items) (isWorkItemHidden(preferences.get(item.id), today) ? hidden : shown).push(item);
  return { shown, hidden };
}

export function hiddenItemLabel(item: WorkItem, state: WorkItemState | undefined): string {
  return state?.kind === "snoozed" ? `${item.title} · ${state.until} 다시 보기` : `${item.title} · 해당 없음`;
}

export function groupEmptyText(someSourceFailed: boolean): string {
  return someSourceFailed ? "조회하지 못한 자료가 있어 업무 유무를 확정할 수 없습니다." : "표시할 업무가 없습니다.";
}

export function queueHeadingSuffix(shownCount: number, loaded: boolean, errors: readonly string[]): string {
  if (!loaded) return "확인 중";
  return `${shownCount}건${errors.length > 0 ? " · 일부 확인 필요" : ""}`;
}

// --- Loading ---------------------------------------------------------------------------

type Answer<T> = { data: T; error: string | null };

/** The reads a load needs; each answers {data, error} (a throw counts as a failure too). */
export interface WorkQueuePort {
  getBulletins(): Promise<Answer<BulletinSource[]>>;
  getDonations(): Promise<Answer<DonationSource[]>>;
  getExpenses(): Promise<Answer<ExpenseSource[]>>;
  getCareTasks(): Promise<Answer<CareTaskSource[]>>;
  getAppSetting(key: string): Promise<Answer<string | null>>;
}

export interface WorkQueueLoad {
  items: WorkItem[];
  preferences: Map<string, WorkItemState>;
  today: string;
  /** Each text once, in order of first appearance. */
  errors: string[];
}

async function settle<T>(read: () => Promise<Answer<T>>): Promise<{ ok: true; data: T } | { ok: false }> {
  try {
    const answer = await read();
    return answer.error ? { ok: false } : { ok: true, data: answer.data };
  } catch {
    return { ok: false };
  }
}

/**
 * One load: the four sources in parallel (a failed one adds its message and
 * counts as none), the items built with `now`, then every item's display
 * state in parallel (an unreadable one leaves the item shown and adds one
 * warning).
 */
export async function loadWorkQueue(port: WorkQueuePort, now: Date): Promise<WorkQueueLoad> {
  const errors: string[] = [];
  const [bulletins, donations, expenses, care] = await Promise.all([
    settle(() => port.getBulletins()),
    settle(() => port.getDonations()),
    settle(() => port.getExpenses()),
    settle(() => port.getCareTasks()),
  ]);
  if (!bulletins.ok) errors.push("주보를 불러오지 못했습니다.");
  if (!donations.ok) errors.push("헌금 내역을 불러오지 못했습니다.");
  if (!expenses.ok) errors.push("지출 내역을 불러오지 못했습니다.");
  if (!care.ok) errors.push("케어 기록을 불러오지 못했습니다.");
  const items = buildWorkItems(
    {
      bulletins: bulletins.ok ? (bulletins.data ?? []) : null,
      donations: donations.ok ? (donations.data ?? []) : [],
      expenses: expenses.ok ? (expenses.data ?? []) : [],
      care: care.ok ? (care.data ?? []) : [],
    },
    now,
  );
  const preferences = new Map<string, WorkItemState>();
  await Promise.all(
    items.map(async (item) => {
      const answer = await settle(() => port.getAppSetting(workItemSettingKey(item.id)));
      const parsed = answer.ok ? parseWorkItemState(answer.data) : { data: null, error: "unreadable" };
      if (parsed.error) errors.push(WORK_QUEUE_MESSAGES.stateUnreadable);
      else if (parsed.data) preferences.set(item.id, parsed.data);
    }),
  );
  return { items, preferences, today: todayIso(now), errors: [...new Set(errors)] };
}

// --- Reloads ---------------------------------------------------------------------------

export const WORK_QUEUE_RELOAD_MS = 60_000;

export type ReloadTrigger = "mount" | "focus" | "visible" | "tick" | "refresh-event";

/**
 * Whether a trigger starts a load: never while a display state is being
 * saved; the timer and the visibility change only while the page is
 * visible.
 */
export function shouldReload(trigger: ReloadTrigger, context: { saving: boolean; visible: boolean }): boolean {
  if (context.saving) return false;
  if (trigger === "tick" || trigger === "visible") return context.visible;
  return true;
}

/** The 60-second timer runs only while the document is visible. */
export function reloadTimerRuns(visible: boolean): boolean {
  return visible;
}

/**
 * Numbered loads. A load takes a number when it starts; its result is
 * applied only while that number is still the newest. Starting another
 * load, saving a display state or unmounting makes the running one stale,
 * so focus, visibility, the timer and the refresh event may fire in any
 * order without an old answer overwriting a newer one.
 */
export interface LoadGate {
  begin(): number;
  invalidate(): void;
  isCurrent(token: number): boolean;
}

export function createLoadGate(): LoadGate {
  let current = 0;
  return {
    begin: () => ++current,
    invalidate: () => {
      current += 1;
    },
    isCurrent: (token) => token === current,
  };
}

/**
 * Whether `setPreference` may start: null when it may; otherwise the
 * refusal, silent (error null) while another save or a load runs, or with
 * the action error for a snooze date that is not after today.
 */
export function preferenceRefusal(
  state: WorkItemState | null,
  context: { saving: boolean; loaded: boolean; today: string },
): null | { error: string | null } {
  if (context.saving || !context.loaded) return { error: null };
  const message = checkWorkItemState(state, context.today);
  return message ? { error: message } : null;
}

/**
 * Stores an item's display state (JSON null shows it again). A failed or
 * thrown write answers the action error; the caller keeps the old state.
 */
export async function saveWorkItemState(
  setAppSetting: (key: string, value: string) => Promise<{ error: string | null }>,
  itemId: string,
  state: WorkItemState | null,
): Promise<{ data: null; error: string | null }> {
  try {
    const answer = await setAppSetting(workItemSettingKey(itemId), serializeWorkItemState(state));
    return { data: null, error: answer.error ? WORK_QUEUE_MESSAGES.saveFailed : null };
  } catch {
    return { data: null, error: WORK_QUEUE_MESSAGES.saveFailed };
  }
}

// --- Batched display-state reads -----------------------------------------------------

/** Most keys asked for in one read (bounds the statement's bound values). */
export const SETTING_BATCH = 500;

/**
 * A per-key settings reader that gathers the keys asked for in one turn of
 * the event loop and reads them together (`readMany`, in slices of at most
 * SETTING_BATCH keys), so a queue of a thousand items costs a few reads
 * instead of a thousand round trips. Each caller gets its own key's answer;
 * a failed or thrown slice answers its keys with the error.
 */
export function batchedSettingReader(
  readMany: (keys: string[]) => Promise<Answer<Record<string, string | null>>>,
): (key: string) => Promise<Answer<string | null>> {
  let waiting: Map<string, Array<(answer: Answer<string | null>) => void>> | null = null;
  const flush = async (batch: Map<string, Array<(answer: Answer<string | null>) => void>>) => {
    const keys = [...batch.keys()];
    for (let start = 0; start < keys.length; start += SETTING_BATCH) {
      const slice = keys.slice(start, start + SETTING_BATCH);
      let answer: Answer<Record<string, string | null>>;
      try {
        answer = await readMany(slice);
      } catch (err) {
        answer = { data: {}, error: err instanceof Error ? err.message : String(err) };
      }
      for (const key of slice) {
        const value = answer.error ? null : (answer.data?.[key] ?? null);
        for (const resolve of batch.get(key) ?? []) resolve({ data: value, error: answer.error });
      }
    }
  };
  return (key) =>
    new Promise((resolve) => {
      if (!waiting) {
        const batch = new Map<string, Array<(answer: Answer<string | null>) => void>>();
        waiting = batch;
        queueMicrotask(() => {
          waiting = null;
          void flush(batch);
        });
      }
      const list = waiting.get(key);
      if (list) list.push(resolve);
      else waiting.set(key, [resolve]);
    });
}
