"use client";
// "전교인 합산 엑셀": the year's donors (from the sums already loaded) as the
// summary workbook, saved where the user picks in the save dialog. The
// church name in the file name is made a plain name first. Asks before
// exporting without the church's registration number; every outcome is
// told in a dialog, and the flag keeps a second export from starting.
import { useCallback, useEffect, useRef, useState } from "react";

import { confirmDialog, messageDialog } from "@/lib/dialogs";
import {
  type ChurchForReceipt,
  type ReceiptGiftSum,
  annualDonors,
  annualSummaryDoneMessage,
  annualSummaryFileName,
  annualSummarySheet,
} from "@/lib/finance/receipts";
import { saveWorkbookBytes, shellWorkbookSave } from "@/lib/spreadsheet/save";
import { warmWorkbookWriter, writeWorkbookOffPage } from "@/lib/spreadsheet/write-in-worker";

export const EXPORT_MESSAGES = {
  noGifts: (year: number) => `${year}년 헌금 내역이 없습니다.`,
  noNumber: "교회 고유번호가 설정되지 않았습니다. 고유번호 없이 내보낼까요?\n(교회설정 → 고유번호에서 입력할 수 있어요)",
  failed: "엑셀 생성 중 오류가 발생했습니다.",
  title: "전교인 합산명세 저장",
} as const;

export function useAnnualExport(input: { year: number; sums: readonly ReceiptGiftSum[]; giftCount: number; church: ChurchForReceipt; ready: boolean }) {
  const [exporting, setExporting] = useState(false);
  const busy = useRef(false);
  const { year, sums, giftCount, church, ready } = input;

  // The writing worker (with SheetJS) starts once a year with gifts is on
  // screen, so the click does not wait for it; a worker that failed is
  // started again by the click, which shows the failure.
  const warm = ready && giftCount > 0;
  useEffect(() => {
    if (warm) warmWorkbookWriter();
  }, [warm]);

  const exportSummary = useCallback(async () => {
    if (busy.current) return;
    if (giftCount === 0) {
      await messageDialog(EXPORT_MESSAGES.noGifts(year));
      return;
    }
    if (!church.registrationNumber && !(await confirmDialog(EXPORT_MESSAGES.noNumber))) return;
    busy.current = true;
    setExporting(true);
    try {
      const sheet = annualSummarySheet(year, church, annualDonors(sums));
      const written = await writeWorkbookOffPage([{ name: sheet.sheetName, rows: sheet.rows, widths: sheet.widths }]);
      if (written.error !== null) {
        await messageDialog(written.error, { kind: "error" });
        return;
      }
      const saved = await saveWorkbookBytes(written.data, annualSummaryFileName(church.name, year), shellWorkbookSave(EXPORT_MESSAGES.title));
      if (saved.error !== null) await messageDialog(saved.error, { kind: "error" });
      else if (saved.data !== null) await messageDialog(annualSummaryDoneMessage(year, sheet.memberCount, sheet.totalAmount));
    } catch (err) {
      console.error(err);
      await messageDialog(EXPORT_MESSAGES.failed, { kind: "error" });
    } finally {
      busy.current = false;
      setExporting(false);
    }
  }, [year, sums, giftCount, church]);

  return { exporting, exportSummary };
}
