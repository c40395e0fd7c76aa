// The on/off state of the external calendar connection and the actions the
// user presses, kept apart from React so every race can be tested alone:
// the provider (components/calendar-connection) holds one controller for
// as long as the dashboard is open and shows what it publishes.
//
// The connection is off at every start, and every change of the lock state
// switches it off. Its state: `enabled`, `connected`, `toggling` and
// `installing` (together `busy`), and the status line `message`.
//
// Concurrency. Everything runs on the page's script thread, but switching
// awaits file operations, so a lock change or an unmount can come in the
// middle of a start. A generation number, moved by every switching attempt
// and every lock change, and a wanted flag settle it: a start that finishes
// after a newer attempt or a lock change stops its bridge at once and
// leaves the status alone, and a lock change's status yields to a newer
// switching attempt. A bridge is forgotten when switching off even if its
// stop fails, so the switch can never be stuck on a half-stopped bridge.
import { errorText } from "../data/values";
import type { DbResult } from "../data/types";

export const SWITCH_MESSAGES = {
  off: "연결이 꺼져 있습니다.",
  preparing: "라수 연결을 준비하고 있습니다…",
  turnedOff: "연결을 껐습니다.",
  on: "외부 일정 연결이 켜져 있습니다.",
  lockedOnly: "잠금이 해제된 라수 데스크톱에서만 연결할 수 있습니다.",
  lockedOff: "앱이 잠겨 연결이 꺼졌습니다. 잠금 해제 후 다시 켜 주세요.",
  folderUnknown: "연결 폴더를 확인하지 못했습니다.",
  failed: (text: string) => `연결 준비 실패: ${text}`,
  failedDialog: (text: string) => `연결 준비 실패\n${text}`,
  failedTitle: "외부 일정 연결",
} as const;

export type Assistant = "claude" | "codex";

const INSTALL_TEXTS: Record<Assistant, { running: string; success: string; title: string }> = {
  claude: {
    running: "Claude 설치 창을 열고 있습니다…",
    success: "Claude에서 설치를 승인해 주세요. 설치가 끝나면 연결 상태를 자동으로 확인합니다.",
    title: "Claude 연결",
  },
  codex: {
    running: "Codex 연결 파일과 설정을 준비하고 있습니다. 잠시 기다려 주세요…",
    success: "Codex 연결 설정을 완료했습니다. Codex를 재시작하고 새 대화에서 “이번 주 라수 일정을 보여줘”라고 요청해 주세요.",
    title: "Codex 연결",
  },
};

export interface ConnectionState {
  enabled: boolean;
  connected: boolean;
  toggling: boolean;
  installing: boolean;
  message: string;
}

export const INITIAL_CONNECTION_STATE: ConnectionState = {
  enabled: false,
  connected: false,
  toggling: false,
  installing: false,
  message: SWITCH_MESSAGES.off,
};

/** What a bridge gets from the switch (the rest of its options come from the caller's startBridge). */
export interface BridgeHooks {
  isWanted: () => boolean;
  report: (text: string, saved: boolean) => void;
  setConnected: (connected: boolean) => void;
}

export interface SwitchDeps {
  startBridge(hooks: BridgeHooks): Promise<{ stop(): Promise<void> }>;
  resolveFolder(): Promise<unknown>;
  showError(message: string, title: string): void;
  /** Announces that an assistant's event was saved. */
  announceChange(): void;
  install: Record<Assistant, () => Promise<DbResult<null>>>;
  /** A reason to refuse an install before anything happens, or null. */
  refuseInstall: Record<Assistant, () => Promise<string | null>>;
}

export interface ConnectionSwitch {
  /** Resolves the mailbox folder once (the provider's mount). */
  init(): Promise<void>;
  toggle(): Promise<void>;
  install(assistant: Assistant): Promise<void>;
  /**
   * The lock state is now this (also its first reading): off, and say why
   * when the app is locked or its lock not ready. Until the first call the
   * app counts as locked.
   */
  lockChanged(locked: boolean, ready: boolean): Promise<void>;
  /** The provider unmounts: off, and nothing is published any more. */
  dispose(): Promise<void>;
}

export function createConnectionSwitch(deps: SwitchDeps, publish: (state: ConnectionState) => void): ConnectionSwitch {
  let state = INITIAL_CONNECTION_STATE;
  let bridge: { stop(): Promise<void> } | null = null;
  let wanted = false;
  let generation = 0;
  let disposed = false;
  let lock = { locked: true, ready: false };

  const set = (patch: Partial<ConnectionState>) => {
    const next = { ...state, ...patch };
    if ((Object.keys(patch) as (keyof ConnectionState)[]).every((k) => next[k] === state[k])) return;
    state = next;
    if (!disposed) publish(state);
  };

  /** Stops and forgets the running bridge; a failing stop still forgets it. */
  async function dropBridge(): Promise<void> {
    const running = bridge;
    bridge = null;
    wanted = false;
    if (running) await running.stop();
  }

  async function toggle(): Promise<void> {
    if (state.toggling) return;
    set({ toggling: true, message: SWITCH_MESSAGES.preparing });
    const mine = ++generation;
    try {
      if (bridge) {
        try {
          await dropBridge();
        } finally {
          set({ enabled: false, connected: false });
        }
        set({ message: SWITCH_MESSAGES.turnedOff });
        return;
      }
      if (!lock.ready || lock.locked) throw new Error(SWITCH_MESSAGES.lockedOnly);
      wanted = true;
      const current = () => wanted && generation === mine;
      const started = await deps.startBridge({
        isWanted: current,
        report: (text, saved) => {
          if (!current()) return;
          set({ message: text });
          if (saved) deps.announceChange();
        },
        setConnected: (connected) => {
          if (current()) set({ connected });
        },
      });
      if (!current()) {
        await started.stop().catch(() => undefined);
        return;
      }
      bridge = started;
      set({ enabled: true, message: SWITCH_MESSAGES.on });
    } catch (err) {
      wanted = false;
      const text = errorText(err);
      set({ message: SWITCH_MESSAGES.failed(text) });
      if (!disposed) deps.showError(SWITCH_MESSAGES.failedDialog(text), SWITCH_MESSAGES.failedTitle);
    } finally {
      set({ toggling: false });
    }
  }

  async function install(assistant: Assistant): Promise<void> {
    if (state.toggling || state.installing) return;
    const texts = INSTALL_TEXTS[assistant];
    set({ installing: true });
    try {
      const refused = await deps.refuseInstall[assistant]();
      if (refused === null && !state.enabled) await toggle();
      if (refused === null && !state.enabled) return;
      let outcome: DbResult<null> = { data: null, error: refused };
      if (refused === null) {
        set({ message: texts.running });
        outcome = await deps.install[assistant]();
      }
      if (outcome.error === null) {
        set({ message: texts.success });
      } else {
        set({ message: outcome.error });
        if (!disposed) deps.showError(outcome.error, texts.title);
      }
    } finally {
      set({ installing: false });
    }
  }

  /** Stops the running bridge for a lock change or the unmount; answers whether the status may still change. */
  async function stopForLock(): Promise<boolean> {
    const mine = ++generation;
    const wasOn = bridge !== null;
    await dropBridge().catch(() => undefined);
    // Off is off whoever comes next, unless a newer start already put a bridge in place.
    if (wasOn && bridge === null) set({ enabled: false, connected: false });
    return generation === mine;
  }

  return {
    async init() {
      disposed = false;
      try {
        await deps.resolveFolder();
      } catch {
        set({ message: SWITCH_MESSAGES.folderUnknown });
      }
    },
    // The switch waits while an install runs, as its button does; the install itself switches through `toggle`.
    toggle: () => (state.installing ? Promise.resolve() : toggle()),
    install,
    async lockChanged(locked, ready) {
      lock = { locked, ready };
      if (!(await stopForLock()) || (ready && !locked)) return;
      set({ enabled: false, connected: false, message: ready ? SWITCH_MESSAGES.lockedOff : SWITCH_MESSAGES.off });
    },
    async dispose() {
      disposed = true;
      await stopForLock();
    },
  };
}
