"use client";
// The donation receipts tab: the year, its cards, the member's receipt
// state with the one official action it allows and its history, the
// receipt's print-only fields, printing, and the annual summary export.
// The rules live in lib/finance/receipts; the hooks load, record and
// export; this component only lays them out. The resident number lives in
// this component's state and on the printed sheet, nowhere else.
import { FileSpreadsheet, LoaderCircle, Printer } from "lucide-react";
import { useCallback, useMemo, useState } from "react";

import { Button } from "@/components/common/button";
import { Field } from "@/components/common/field";
import { useChurchProfile } from "@/components/common/use-church-profile";
import { groupKo } from "@/lib/format";
import {
  RECEIPT_MESSAGES,
  RESIDENT_NUMBER_MAX_LENGTH,
  canPrintReceipt,
  churchForReceipt,
  memberReceipt,
  receiptPrintFields,
  receiptSummary,
  receiptYears,
} from "@/lib/finance/receipts";
import { printElement } from "@/lib/print";

import { ReceiptCards } from "./receipt-cards";
import { ReceiptMemberPanel } from "./receipt-member-panel";
import { RECEIPT_PRINT_ID, ReceiptPrint } from "./receipt-print";
import { useAnnualExport } from "./use-annual-export";
import { type ReceiptMember, useReceiptMember } from "./use-receipt-member";
import { useReceiptRecord } from "./use-receipt-record";
import { useReceiptYear } from "./use-receipt-year";

const EXPORT_TOOLTIP = "연도별 전교인 헌금을 합산해 엑셀로 저장합니다 (홈택스 일괄발급·교인 연말정산용)";

export function ReceiptsTab() {
  const years = useMemo(() => receiptYears(new Date()), []);
  const [year, setYear] = useState(years[0]);
  const [residentNumber, setResidentNumber] = useState("");
  const [address, setAddress] = useState("");
  const loaded = useReceiptYear(year);
  const profile = useChurchProfile();
  const church = useMemo(() => churchForReceipt(profile.raw), [profile.raw]);

  const onSelect = useCallback((member: ReceiptMember | null) => {
    setResidentNumber("");
    setAddress(member?.address ?? "");
  }, []);
  const search = useReceiptMember(onSelect);
  const member = search.selected;

  const yearLoaded = loaded.loadedYear === year;
  const receipt = useMemo(() => (member ? memberReceipt(loaded.sums, loaded.events, member) : null), [member, loaded.sums, loaded.events]);
  const summary = useMemo(() => receiptSummary(loaded.sums, loaded.events), [loaded.sums, loaded.events]);
  const print = useCallback(() => printElement(`#${RECEIPT_PRINT_ID}`, { title: "기부금 영수증", pageSize: "A4", margin: "0" }), []);
  const baseReady = yearLoaded && !loaded.loading && loaded.error === null;
  const recorder = useReceiptRecord({ ready: baseReady, year, member, receipt, onStored: loaded.prependEvent, onPrint: print });
  const ready = baseReady && !recorder.writing;
  const exporter = useAnnualExport({ year, sums: loaded.sums, giftCount: loaded.giftCount, church, ready });
  const canPrint = !!receipt && canPrintReceipt(receipt, ready, residentNumber);

  const chooseYear = (y: number) => {
    setYear(y);
    setResidentNumber("");
    recorder.clearStatus();
  };

  return (
    <div className="flex flex-col gap-4" data-receipts-tab data-ready={ready ? "true" : "false"} data-year={year}>
      <fieldset disabled={recorder.writing} className="flex min-w-0 flex-col gap-4">
        <div className="flex flex-wrap items-center gap-2">
          <div role="group" aria-label="귀속 연도" className="inline-flex gap-1 rounded-lg bg-fill p-1">
            {years.map((y) => (
              <button
                key={y}
                type="button"
                aria-pressed={y === year}
                onClick={() => chooseYear(y)}
                className={`rounded-md px-3 py-1.5 text-[13px] font-semibold ${y === year ? "bg-card text-text shadow-sm" : "text-text-secondary hover:text-text"}`}
                data-receipt-year={y}
              >
                {y}년
              </button>
            ))}
          </div>
          <span className="rounded-full bg-brand-soft px-2.5 py-1 text-[12px] font-semibold text-brand-strong">{year}년 귀속</span>
          <div className="ml-auto flex flex-wrap gap-2">
            <Button onClick={() => void recorder.record("PRINT_OPENED")} disabled={!member || !canPrint} data-print-selected>
              <Printer size={14} aria-hidden />
              선택 항목 인쇄 열기
            </Button>
            <Button onClick={() => void exporter.exportSummary()} disabled={!ready || exporter.exporting} title={EXPORT_TOOLTIP} data-export-summary>
              {exporter.exporting ? <LoaderCircle size={14} className="animate-spin" aria-hidden /> : <FileSpreadsheet size={14} aria-hidden />}
              전교인 합산 엑셀
            </Button>
          </div>
        </div>

        {loaded.error ? (
          <p role="alert" className="rounded-lg bg-danger-soft px-4 py-2 text-[13px] text-danger" data-receipt-load-error>
            {loaded.error}
          </p>
        ) : null}

        <ReceiptCards summary={summary} ready={ready} />

        <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
          <ReceiptMemberPanel search={search} receipt={receipt} events={loaded.events} ready={ready} loading={loaded.loading || !yearLoaded} loadError={loaded.error !== null} onRecord={(type) => void recorder.record(type)} />

          <section className="flex flex-col gap-3 rounded-xl border border-line bg-card p-4" aria-label="영수증 정보" data-receipt-info>
            <h3 className="text-[14px] font-bold text-text">영수증 정보</h3>
            {receipt ? (
              <>
                <div className="text-[13px] text-text-secondary">
                  연간 헌금 ({receipt.count}건) <span className="ml-1 font-bold text-text" data-year-total={receipt.yearTotal}>₩{groupKo(receipt.yearTotal)}</span>
                </div>
                <p className="rounded-lg bg-warning-soft px-3 py-2 text-[12px] text-text">{RECEIPT_MESSAGES.residentNotice}</p>
                <Field label="주민등록번호 (13자리)">
                  {(control) => (
                    <input
                      {...control}
                      type="text"
                      inputMode="numeric"
                      autoComplete="off"
                      spellCheck={false}
                      maxLength={RESIDENT_NUMBER_MAX_LENGTH}
                      placeholder="예: 800101-1234567"
                      value={residentNumber}
                      onChange={(e) => setResidentNumber(e.target.value)}
                      data-resident-number
                    />
                  )}
                </Field>
                <Field label="주소">
                  {(control) => <input {...control} type="text" autoComplete="off" value={address} onChange={(e) => setAddress(e.target.value)} data-receipt-address />}
                </Field>
                <Button variant="primary" onClick={() => void recorder.record("PRINT_OPENED")} disabled={!canPrint} data-print-receipt>
                  <Printer size={14} aria-hidden />
                  인쇄 및 PDF 저장
                </Button>
              </>
            ) : (
              <p className="text-[13px] text-text-tertiary">교인을 선택하면 영수증 정보를 입력할 수 있어요.</p>
            )}
          </section>
        </div>

        {recorder.status ? (
          <p role="status" className="text-[13px] text-text" data-receipt-status>
            {recorder.status}
          </p>
        ) : null}
      </fieldset>

      {receipt ? <ReceiptPrint fields={receiptPrintFields({ receipt, residentNumber, address, church, year, now: new Date() })} /> : null}
    </div>
  );
}
