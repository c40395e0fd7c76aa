"use client";
// Saving a report into the document store and reopening saved ones: one at
// a time under a busy flag with a re-entry guard. A saved or reopened
// report is shown and printed as stored (its HTML cleaned on the way).
import { useCallback, useEffect, useRef, useState } from "react";

import { auditPerformer } from "@/lib/church-profile";
import { useDb } from "@/components/common/db-provider";
import { type FinancialReport, getFinancialReport, saveFinancialReport } from "@/lib/finance/data";
import { printDocumentElement } from "@/lib/documents";
import { type FinancialReportData, type ReportPeriod, REPORT_MESSAGES, reportAuditDetails } from "@/lib/finance/reports";

export const REPORT_PRINT_ID = "financial-report-print";

export function useReportStore(setReports: (update: (list: FinancialReport[]) => FinancialReport[]) => void) {
  const db = useDb();
  const [shown, setShown] = useState<FinancialReport | null>(null);
  const [status, setStatus] = useState<{ text: string; failed: boolean } | null>(null);
  const [busy, setBusy] = useState(false);
  const guard = useRef(false);
  const [printRequest, setPrintRequest] = useState(0);

  // The printed document (the page's style rules copied into it) is built after
  // the shown report has been painted, so the saved report shows at once.
  useEffect(() => {
    if (printRequest === 0 || !shown) return;
    const timer = window.setTimeout(() => {
      printDocumentElement(`#${REPORT_PRINT_ID}`, "재정보고서", { margin: "12mm" });
      setPrintRequest(0);
    }, 0);
    return () => window.clearTimeout(timer);
  }, [printRequest, shown]);

  const run = useCallback(async (work: () => Promise<void>) => {
    if (guard.current) return;
    guard.current = true;
    setBusy(true);
    try {
      await work();
    } finally {
      guard.current = false;
      setBusy(false);
    }
  }, []);

  const generate = useCallback(
    (report: FinancialReportData, period: ReportPeriod) =>
      run(async () => {
        setStatus(null);
        try {
          // The document's renderer is its own chunk, loaded with the first report.
          const renderer = await import("@/components/finance/report-document").catch((err: unknown) => {
            console.error(err);
            return null;
          });
          if (!renderer) return setStatus({ text: REPORT_MESSAGES.saveFailed(REPORT_MESSAGES.rendererMissing), failed: true });
          const html = renderer.renderFinancialReportHtml(report, period.title, new Date().toLocaleString("ko-KR"));
          const answer = await saveFinancialReport(db, {
            title: period.title,
            documentDate: report.endDate,
            html,
            performedBy: auditPerformer(),
            auditDetails: reportAuditDetails(report),
          });
          if (answer.error || !answer.data) return setStatus({ text: REPORT_MESSAGES.saveFailed(answer.error), failed: true });
          const saved = answer.data.value;
          setReports((list) => [saved, ...list.filter((r) => r.id !== saved.id)]);
          setShown(saved);
          setPrintRequest((n) => n + 1);
          setStatus(
            answer.data.readbackVerified
              ? { text: REPORT_MESSAGES.saved, failed: false }
              : { text: REPORT_MESSAGES.savedUnverified, failed: true },
          );
        } catch (err) {
          console.error(err);
          setStatus({ text: REPORT_MESSAGES.saveCrashed, failed: true });
        }
      }),
    [db, run, setReports],
  );

  const open = useCallback(
    (id: string) =>
      run(async () => {
        try {
          const answer = await getFinancialReport(db, id);
          if (answer.error || !answer.data) return setStatus({ text: REPORT_MESSAGES.openFailed, failed: true });
          setStatus(null);
          setShown(answer.data);
        } catch (err) {
          console.error(err);
          setStatus({ text: REPORT_MESSAGES.openFailed, failed: true });
        }
      }),
    [db, run],
  );

  return { shown, status, busy, generate, open, close: () => setShown(null), print: () => setPrintRequest((n) => n + 1) };
}
