// Life events (애경사) the editor offers: type, option label, list badge and
// whether it repeats yearly by default. Other stored types show as "기타".
export const EVENT_TYPES: ReadonlyArray<{ type: string; label: string; badge: string; recurring: boolean }> = [
  { type: "marriage", label: "결혼/기념일", badge: "결혼", recurring: true },
  { type: "military", label: "군입대", badge: "군입대", recurring: false },
  { type: "memorial", label: "장례/추도", badge: "장례/추도", recurring: true },
  { type: "birth", label: "출산", badge: "출산", recurring: false },
  { type: "other", label: "기타", badge: "기타", recurring: false },
];

export function eventBadge(type: string | null | undefined): string {
  return EVENT_TYPES.find((e) => e.type === type)?.badge ?? "기타";
}

export function eventRecurringDefault(type: string): boolean {
  return EVENT_TYPES.find((e) => e.type === type)?.recurring ?? false;
}

export interface NewEvent {
  event_type: string;
  event_date: string;
  title: string;
  description: string;
  is_recurring: boolean;
}

export const NEW_EVENT: NewEvent = { event_type: "marriage", event_date: "", title: "", description: "", is_recurring: true };

/** The alert for an entry that cannot be added yet, or null. A title of spaces passes. */
export function eventEntryProblem(personId: string | null | undefined, e: NewEvent): string | null {
  if (!personId) return "교인 정보가 먼저 저장되어야 합니다.";
  if (!e.title || !e.event_date) return "제목과 날짜를 입력해 주세요.";
  return null;
}
