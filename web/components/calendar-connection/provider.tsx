"use client";
// The app's end of the external calendar connection, mounted by the
// dashboard frame inside the app lock, so it lives as long as the
// dashboard. It holds one switch (lib/calendar-connection/switch.ts) and
// gives its state and actions to the settings section through a context:
// off at every start, switched off by every change of the lock state and
// when the dashboard goes away.
import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";

import { useAppLock } from "@/components/app-lock/provider";
import { CALENDAR_CHANGED_EVENT } from "@/components/calendar/use-calendar-data";
import { useDb } from "@/components/common/db-provider";
import { startCalendarBridge } from "@/lib/calendar-connection/bridge";
import { shellMailboxFiles } from "@/lib/calendar-connection/files";
import { codexRefusal, installClaudeConnector, installCodexConnector } from "@/lib/calendar-connection/install";
import { calendarStore, confirmRequest, shellInstallPort } from "@/lib/calendar-connection/ports";
import { createConnectionSwitch, INITIAL_CONNECTION_STATE, type ConnectionState } from "@/lib/calendar-connection/switch";
import { messageDialog } from "@/lib/dialogs";

export interface ExternalCalendarValue {
  enabled: boolean;
  connected: boolean;
  /** Switching or installing is under way. */
  busy: boolean;
  message: string;
  toggle: () => void;
  install: () => void;
  installCodex: () => void;
}

const ExternalCalendarContext = createContext<ExternalCalendarValue | null>(null);

/** The connection's state and actions, or null outside the dashboard. */
export function useExternalCalendar(): ExternalCalendarValue | null {
  return useContext(ExternalCalendarContext);
}

export function ExternalCalendarProvider({ children }: { children: ReactNode }) {
  const db = useDb();
  const { locked, ready } = useAppLock();
  const [state, setState] = useState<ConnectionState>(INITIAL_CONNECTION_STATE);

  const [connection] = useState(() =>
    createConnectionSwitch(
      {
        startBridge: (hooks) =>
          startCalendarBridge({ store: calendarStore(db), files: shellMailboxFiles, confirm: confirmRequest, ...hooks }),
        resolveFolder: () => shellMailboxFiles.resolveFolder(),
        showError: (message, title) => void messageDialog(message, { title, kind: "error" }),
        announceChange: () => window.dispatchEvent(new Event(CALENDAR_CHANGED_EVENT)),
        install: {
          claude: () => installClaudeConnector(shellInstallPort),
          codex: () => installCodexConnector(shellInstallPort),
        },
        refuseInstall: {
          claude: async () => null,
          codex: () => codexRefusal(shellMailboxFiles),
        },
      },
      setState,
    ),
  );

  useEffect(() => {
    void connection.init();
    return () => void connection.dispose();
  }, [connection]);

  useEffect(() => {
    void connection.lockChanged(locked, ready);
  }, [connection, locked, ready]);

  const value = useMemo<ExternalCalendarValue>(
    () => ({
      enabled: state.enabled,
      connected: state.connected,
      busy: state.toggling || state.installing,
      message: state.message,
      toggle: () => void connection.toggle(),
      install: () => void connection.install("claude"),
      installCodex: () => void connection.install("codex"),
    }),
    [connection, state],
  );

  return <ExternalCalendarContext.Provider value={value}>{children}</ExternalCalendarContext.Provider>;
}
