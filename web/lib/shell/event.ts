// Shell events (core module "event"): listen to events that native code or
// another page emits, and emit events.
//   "plugin:event|listen"   {event, target: {kind: "Any"}, handler: <callback id>} -> event id
//   "plugin:event|unlisten" {event, eventId}                                     -> null
//   "plugin:event|emit"     {event, payload}                                     -> null
//
// Delivery into the page: when the shell's bridge offers transformCallback
// (a numbered page callback, as for command callbacks), the handler id sent
// with listen is such a callback and the shell calls it with
// {event, id, payload}. Otherwise the id is this module's own, and the shell
// (or a test transport) delivers with window.__RASU_DELIVER_EVENT__(event,
// payload, id?) / deliverEvent() below.
import { invoke } from "./transport";

export interface ShellEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type EventCallback<T = unknown> = (event: ShellEvent<T>) => void;
export type UnlistenFn = () => void;

interface CallbackBridge {
  transformCallback?: (callback: (message: unknown) => void, once?: boolean) => number;
  unregisterCallback?: (id: number) => void;
}

declare global {
  interface Window {
    __RASU_DELIVER_EVENT__?: (event: string, payload: unknown, id?: number) => void;
  }
}

interface Registration {
  event: string;
  handler: EventCallback;
  eventId: number | null;
}

const registrations = new Map<number, Registration>();
let nextId = 1;

function bridge(): CallbackBridge | undefined {
  if (typeof window === "undefined") return undefined;
  return window.__RASU_INTERNALS__ as CallbackBridge | undefined;
}

/**
 * Hands an event to the page's listeners: all listeners of that event, or
 * only the one with `id` when given.
 */
export function deliverEvent(event: string, payload: unknown, id?: number): void {
  for (const [localId, reg] of registrations) {
    if (reg.event !== event) continue;
    if (id !== undefined && id !== localId && id !== reg.eventId) continue;
    try {
      reg.handler({ event, id: reg.eventId ?? localId, payload });
    } catch (err) {
      console.error(err);
    }
  }
}

if (typeof window !== "undefined") {
  window.__RASU_DELIVER_EVENT__ = deliverEvent;
}

/** Listens to `event`; resolves with the function that stops listening. */
export async function listen<T = unknown>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const localId = nextId++;
  const reg: Registration = { event, handler: handler as EventCallback, eventId: null };
  registrations.set(localId, reg);
  const b = bridge();
  let callbackId = localId;
  if (b?.transformCallback) {
    callbackId = b.transformCallback((message: unknown) => {
      const m = (message ?? {}) as Partial<ShellEvent<T>>;
      if (!registrations.has(localId)) return;
      try {
        handler({ event: m.event ?? event, id: m.id ?? reg.eventId ?? localId, payload: m.payload as T });
      } catch (err) {
        console.error(err);
      }
    });
  }
  try {
    const eventId = await invoke<number>("plugin:event|listen", {
      event,
      target: { kind: "Any" },
      handler: callbackId,
    });
    reg.eventId = typeof eventId === "number" ? eventId : null;
  } catch (err) {
    registrations.delete(localId);
    if (callbackId !== localId) b?.unregisterCallback?.(callbackId);
    throw err;
  }
  return () => {
    if (!registrations.delete(localId)) return;
    if (callbackId !== localId) b?.unregisterCallback?.(callbackId);
    invoke("plugin:event|unlisten", { event, eventId: reg.eventId ?? localId }).catch(() => {});
  };
}

/** Listens to the next occurrence of `event` only. */
export async function once<T = unknown>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  let unlisten: UnlistenFn = () => {};
  unlisten = await listen<T>(event, (e) => {
    unlisten();
    handler(e);
  });
  return unlisten;
}

/** Emits `event` with `payload` to every listener (pages and native code). */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke("plugin:event|emit", payload === undefined ? { event } : { event, payload });
}
