"use client";
// The ledger ("전체 내역"): the month cards, the toolbar (name search, kind
// chips, date range, 엑셀 업로드, 헌금 입력), the form, and the table of
// visible rows, virtualised. Every gift is loaded (only the range's with
// both range dates set), in pieces newest first; chips, counts, footer and
// month cards are figured over the rows loaded so far, and a status line
// says while more are coming. Load and delete failures are shown above the
// table; a failed load keeps the previous rows.
import { Plus, Upload } from "lucide-react";
import { useCallback, useMemo, useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { DateRange } from "@/components/common/date-range";
import { FilterChips } from "@/components/common/filter-chips";
import { EmptyState } from "@/components/common/empty-state";
import { useDb } from "@/components/common/db-provider";
import { type LedgerDonation, deleteDonation } from "@/lib/finance/data";
import { errorText } from "@/lib/data/values";
import { confirmDialog } from "@/lib/dialogs";
import { formatKrw } from "@/lib/format";
import {
  LEDGER_MESSAGES,
  type DonationForm as Form,
  donationFormFromRow,
  emptyDonationForm,
  kindChips,
  loadRange,
  monthCards,
  visibleDonations,
  visibleTotal,
} from "@/lib/finance/ledger";
import { CircleDollarSign } from "lucide-react";

import { DonationForm } from "./donation-form";
import { LEDGER_GRID, LedgerRow } from "./ledger-row";
import { MonthCards } from "./month-cards";
import { OfferingImportDialog } from "./offering-import-dialog";
import { useCompletePending } from "./use-complete-pending";
import { useDonorCandidates } from "./use-donor-candidates";
import { useListFigures } from "./use-list-figures";
import type { LedgerRowsState } from "./use-ledger-rows";
import { ErrorNote } from "@/components/common/error-note";
import { VirtualRows } from "@/components/common/virtual-rows";

const ROW_HEIGHT = 44;

/** The range dates as typed; the tab that owns them loads by them. */
export interface LedgerDates {
  from: string;
  to: string;
  setFrom: (v: string) => void;
  setTo: (v: string) => void;
}

export function LedgerView({
  queueView,
  queueItemId,
  ledger,
  dates,
}: {
  queueView: boolean;
  queueItemId: string | null;
  ledger: LedgerRowsState;
  dates: LedgerDates;
}) {
  const db = useDb();
  const { from, to, setFrom, setTo } = dates;
  const [kind, setKind] = useState<string | null>(null);
  const [search, setSearch] = useState("");
  const [form, setForm] = useState<{ initial: Form; editingId: string | null; seq: number } | null>(null);
  const [deleteError, setDeleteError] = useState<string | null>(null);
  const [importing, setImporting] = useState(false);
  const range = loadRange(from, to);
  const { rows, loading, error, reload } = ledger;
  const donors = useDonorCandidates();
  const { complete, busy } = useCompletePending("donation", reload);

  // This month's cards over every loaded row (with a range, only its rows).
  // Figures are kept per list: clearing a range gives back the whole
  // ledger's list, whose figures are then not worked out again.
  const figures = useListFigures();
  const cards = useMemo(() => figures(rows, "cards", () => monthCards(rows, new Date())), [figures, rows]);
  const chips = useMemo(() => figures(rows, "chips", () => kindChips(rows)), [figures, rows]);
  const visible = useMemo(
    () => visibleDonations(rows, { queueView, queueItemId, kind, search }),
    [rows, queueView, queueItemId, kind, search],
  );

  const total = useMemo(() => figures(visible, "total", () => visibleTotal(visible)), [figures, visible]);

  const openForm = useCallback(
    (initial: Form, editingId: string | null) => {
      void donors.ensure();
      setForm((f) => ({ initial, editingId, seq: (f?.seq ?? 0) + 1 }));
    },
    [donors],
  );

  const onDelete = useCallback(
    async (id: string) => {
      if (!(await confirmDialog(LEDGER_MESSAGES.deleteConfirm, { title: "헌금 내역 삭제" }))) return;
      try {
        const answer = await deleteDonation(db, id);
        if (answer.error) return setDeleteError(LEDGER_MESSAGES.deleteFailed(answer.error));
        setDeleteError(null);
      } catch (err) {
        return setDeleteError(LEDGER_MESSAGES.deleteFailed(errorText(err)));
      }
      await reload();
    },
    [db, reload],
  );

  const resetFilters = () => {
    setKind(null);
    setSearch("");
    setFrom("");
    setTo("");
  };

  return (
    <div className="flex flex-col gap-4" data-ledger-view data-loaded={rows.length} data-loading={loading ? "true" : "false"}>
      <MonthCards cards={cards} />

      <div className="flex flex-wrap items-center gap-2">
        <input
          className={`${controlClass} max-w-[220px]`}
          placeholder={LEDGER_MESSAGES.searchPlaceholder}
          aria-label={LEDGER_MESSAGES.searchPlaceholder}
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <FilterChips label="헌금 종류" chips={chips} value={kind} onChange={setKind} />
        <DateRange from={from} to={to} onFrom={setFrom} onTo={setTo} />
        <div className="ml-auto flex gap-2">
          <Button onClick={() => setImporting(true)} data-open-import>
            <Upload size={14} aria-hidden /> 엑셀 업로드
          </Button>
          <Button variant="primary" onClick={() => (form ? setForm(null) : openForm(emptyDonationForm(new Date()), null))} data-new-donation>
            <Plus size={14} aria-hidden /> 헌금 입력
          </Button>
        </div>
      </div>

      {form ? (
        <DonationForm
          key={form.seq}
          initial={form.initial}
          editingId={form.editingId}
          people={donors.people}
          peopleError={donors.error}
          onCancel={() => setForm(null)}
          onSaved={() => {
            setForm(null);
            void reload();
          }}
        />
      ) : null}

      <ErrorNote errors={[error, deleteError]} data-ledger-error />

      <div className="overflow-x-auto rounded-xl border border-line bg-card">
        <div className="min-w-[760px]">
          <div className={`${LEDGER_GRID} h-10 border-b border-line text-[12px] font-semibold text-text-secondary`}>
            <span>날짜</span>
            <span>성도</span>
            <span>분류</span>
            <span>수단</span>
            <span className="text-right">금액</span>
            <span className="text-right">관리</span>
          </div>
          {loading && rows.length === 0 ? (
            <p role="status" className="px-3 py-6 text-center text-[13px] text-text-secondary">
              {LEDGER_MESSAGES.loading}
            </p>
          ) : rows.length === 0 && !range ? (
            <EmptyState
              icon={CircleDollarSign}
              title={LEDGER_MESSAGES.empty}
              description={"헌금을 직접 입력하거나,\n기존 엑셀 파일을 가져와 시작하세요."}
              actions={[
                { label: "헌금 입력", onClick: () => openForm(emptyDonationForm(new Date()), null) },
                { label: "엑셀로 가져오기", variant: "secondary", onClick: () => setImporting(true) },
              ]}
            />
          ) : visible.length === 0 ? (
            <div className="flex flex-col items-center gap-2 py-8 text-[13px] text-text-secondary">
              <p>{LEDGER_MESSAGES.noMatch}</p>
              <Button onClick={resetFilters}>필터 초기화</Button>
            </div>
          ) : (
            <VirtualRows
              items={visible}
              rowHeight={ROW_HEIGHT}
              maxHeight={520}
              keyOf={(r: LedgerDonation) => r.id}
              render={(r) => (
                <LedgerRow
                  row={r}
                  queueView={queueView}
                  completing={busy.has(r.id)}
                  onComplete={(id) => void complete(id)}
                  onEdit={(row) => openForm(donationFormFromRow(row), row.id)}
                  onDelete={(id) => void onDelete(id)}
                />
              )}
            />
          )}
          {loading && rows.length > 0 ? (
            <p role="status" className="border-t border-line px-3 py-2 text-center text-[12px] text-text-secondary" data-ledger-more>
              {LEDGER_MESSAGES.loading}
            </p>
          ) : null}
          <div className="flex justify-end gap-2 border-t border-line px-3 py-2 text-[13px]">
            <span className="text-text-secondary">{LEDGER_MESSAGES.visibleTotal}</span>
            <span className="font-bold text-text" data-visible-total={total}>
              {formatKrw(total)}
            </span>
          </div>
        </div>
      </div>
      {importing ? (
        <OfferingImportDialog onClose={() => setImporting(false)} onSuccess={() => void reload()} />
      ) : null}
    </div>
  );
}
