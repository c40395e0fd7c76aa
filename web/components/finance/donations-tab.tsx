"use client";
// The donations tab: outside a queue, a switch between the weekly entry
// grid (default) and the ledger; in a queue, the banner with "전체 내역
// 보기" above the ledger narrowed to pending rows (or the one row asked for).
// The ledger's rows and date range belong to the tab: they load when the tab
// mounts, so "전체 내역" opens on rows already read, and a save in the grid
// reloads them.
import { memo, useCallback, useMemo, useState } from "react";

import { Button } from "@/components/common/button";
import { LEDGER_MESSAGES, loadRange, queueBanner } from "@/lib/finance/ledger";

import { LedgerView } from "./ledger-view";
import { useLedgerRows } from "./use-ledger-rows";
import { WeeklyGrid } from "./weekly-grid";

type View = "grid" | "ledger";

// The ledger's pieces re-render the tab while they arrive; the grid, which
// does not show them, is left alone.
const StableGrid = memo(WeeklyGrid);

export function DonationsTab({
  queueView,
  queueItemId,
  onClearQueue,
}: {
  queueView: boolean;
  queueItemId: string | null;
  onClearQueue: () => void;
}) {
  const [view, setView] = useState<View>("grid");
  const [from, setFrom] = useState("");
  const [to, setTo] = useState("");
  const range = useMemo(() => loadRange(from, to) ?? null, [from, to]);
  const ledger = useLedgerRows(range);
  const dates = { from, to, setFrom, setTo };
  const { reload } = ledger;
  const onGridChanged = useCallback(() => void reload(), [reload]);

  if (queueView) {
    return (
      <div className="flex flex-col gap-3" data-donations-tab="queue">
        <div className="flex items-center justify-between rounded-lg bg-warning-soft px-4 py-2" role="status">
          <span className="text-[13px] font-semibold text-text" data-queue-banner>
            {queueBanner("donations", queueItemId)}
          </span>
          <Button
            onClick={() => {
              setView("ledger");
              onClearQueue();
            }}
            data-show-all
          >
            {LEDGER_MESSAGES.showAll}
          </Button>
        </div>
        <LedgerView queueView queueItemId={queueItemId} ledger={ledger} dates={dates} />
      </div>
    );
  }

  const tab = (key: View, label: string) => (
    <button
      type="button"
      role="tab"
      aria-selected={view === key}
      onClick={() => setView(key)}
      className={`rounded-md px-3 py-1.5 text-[13px] font-semibold ${view === key ? "bg-card text-text shadow-sm" : "text-text-secondary hover:text-text"}`}
      data-view-tab={key}
    >
      {label}
    </button>
  );

  return (
    <div className="flex flex-col gap-4" data-donations-tab={view} data-ledger-loading={ledger.loading ? "true" : "false"}>
      <div role="tablist" aria-label="헌금 화면" className="inline-flex w-fit gap-1 rounded-lg bg-fill p-1">
        {tab("grid", "주일 헌금 입력 (표)")}
        {tab("ledger", "전체 내역")}
      </div>
      {view === "grid" ? (
        <StableGrid onChanged={onGridChanged} />
      ) : (
        <LedgerView queueView={false} queueItemId={null} ledger={ledger} dates={dates} />
      )}
    </div>
  );
}
