"use client";
// The finance page: the tab from the address (?tab=, or ?queue=&id= for a
// review queue), with only the selected tab mounted. Leaving a queue
// replaces the history entry without navigating.
import { useSearchParams } from "next/navigation";
import { useCallback, useState } from "react";

import { ComingSoon } from "@/components/common/coming-soon";
import { addressWithoutQueue, parseFinanceLocation } from "@/lib/finance/ledger";
import { FINANCE_TABS } from "@/lib/finance/vocabulary";

import { BudgetTab } from "./budget-tab";
import { DonationsTab } from "./donations-tab";
import { ReceiptsTab } from "./receipts-tab";
import { ExpensesTab } from "./expenses-tab";
import { ReportsTab } from "./reports-tab";

export function FinancePage() {
  const params = useSearchParams();
  const search = params?.toString() ?? "";
  // After leaving a queue the address changed without the router; read that
  // until the router's own address changes again.
  const [cleared, setCleared] = useState<{ over: string; search: string } | null>(null);
  const location = parseFinanceLocation(cleared && cleared.over === search ? cleared.search : search);

  const clearQueue = useCallback(() => {
    const next = addressWithoutQueue(window.location.href);
    window.history.replaceState(window.history.state, "", next);
    setCleared({ over: search, search: new URL(next, "http://localhost").searchParams.toString() });
  }, [search]);

  const label = FINANCE_TABS.find((t) => t.key === location.tab)?.label ?? "헌금 내역";
  return (
    <div className="flex flex-col gap-4 p-6" data-finance-page data-tab={location.tab}>
      {location.tab === "transactions" ? (
        <DonationsTab queueView={location.queue === "donations"} queueItemId={location.queueItemId} onClearQueue={clearQueue} />
      ) : location.tab === "receipts" ? (
        <ReceiptsTab />
      ) : location.tab === "expenses" ? (
        <ExpensesTab queueView={location.queue === "expenses"} queueItemId={location.queueItemId} onClearQueue={clearQueue} />
      ) : location.tab === "budget" ? (
        <BudgetTab />
      ) : location.tab === "reports" ? (
        <ReportsTab />
      ) : (
        <ComingSoon title={label} />
      )}
    </div>
  );
}
