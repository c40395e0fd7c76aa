"use client";
// The app's end of the external calendar connection, mounted by the
// dashboard frame inside the app lock, so it lives as long as the
// dashboard. It holds one switch (lib/calendar-connection/switch.ts) and
// gives its state and actions to the settings section through a context:
// off at every start, switched off by every change of the lock state and
// when the dashboard goes away.
//
// The bridge, the calendar's data code and the installers are fetched when
// the switch is first turned on or an install starts, not with the frame:
// the connection is off at every start, and the frame's first load carries
// only the switch and the mailbox folder's resolving.
import { createContext, useContext, useEffect, useMemo, useState, type ReactNode } from "react";

import { useAppLock } from "@/components/app-lock/provider";
import { CALENDAR_CHANGED_EVENT } from "@/components/calendar/calendar-changed";
import { useDb } from "@/components/common/db-provider";
import { shellMailboxFiles } from "@/lib/calendar-connection/files";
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

const loadBridge = () => import("@/lib/calendar-connection/bridge");
const loadInstall = () => import("@/lib/calendar-connection/install");
const loadPorts = () => import("@/lib/calendar-connection/ports");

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
        startBridge: async (hooks) => {
          const [{ startCalendarBridge }, { calendarStore, confirmRequest }] = await Promise.all([loadBridge(), loadPorts()]);
          return startCalendarBridge({ store: calendarStore(db), files: shellMailboxFiles, confirm: confirmRequest, ...hooks });
        },
        resolveFolder: () => shellMailboxFiles.resolveFolder(),
        showError: (message, title) => void messageDialog(message, { title, kind: "error" }),
        announceChange: () => window.dispatchEvent(new Event(CALENDAR_CHANGED_EVENT)),
        install: {
          claude: async () => {
            const [{ installClaudeConnector }, { shellInstallPort }] = await Promise.all([loadInstall(), loadPorts()]);
            return installClaudeConnector(shellInstallPort);
          },
          codex: async () => {
            const [{ installCodexConnector }, { shellInstallPort }] = await Promise.all([loadInstall(), loadPorts()]);
            return installCodexConnector(shellInstallPort);
          },
        },
        refuseInstall: {
          claude: async () => null,
          codex: async () => (await loadInstall()).codexRefusal(shellMailboxFiles),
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
