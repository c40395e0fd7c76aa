"use client";
// The financial reports tab ("재정 보고서"): the period, the figures of the
// completed transactions in it, "보고서 생성" (stored as an HTML document in
// the "재정 서류" category and printed), and the saved reports, reopened and
// printed as stored. Today caps every period, the custom one included.
import { FileText, Printer, RefreshCw, X } from "lucide-react";
import { useMemo, useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { DateRange } from "@/components/common/date-range";
import { IconButton } from "@/components/common/icon-button";
import { sanitizeDocumentHtml } from "@/lib/documents";
import {
  PERIOD_ERROR,
  RECENT_MONTH_CHOICES,
  REPORT_MESSAGES,
  REPORT_PERIODS,
  type ReportPeriodKind,
  budgetYearOf,
  buildFinancialReport,
  periodLine,
  periodUsable,
  recentLabel,
  reportPeriod,
  reportYears,
} from "@/lib/finance/reports";

import { ReportFigures } from "./report-figures";
import { useReportBudget, useReportData } from "./use-report-data";
import { REPORT_PRINT_ID, useReportStore } from "./use-report-store";

export function ReportsTab() {
  const data = useReportData();
  const { today } = data;
  const [kind, setKind] = useState<ReportPeriodKind>("year");
  const [year, setYear] = useState(() => Number(today.slice(0, 4)));
  const [month, setMonth] = useState(() => today.slice(0, 7));
  const [recentMonths, setRecentMonths] = useState(6);
  const [customStart, setCustomStart] = useState(() => `${today.slice(0, 4)}-01-01`);
  const [customEnd, setCustomEnd] = useState(() => today);
  const store = useReportStore(data.setReports);

  const period = reportPeriod(kind, { year, month, recentMonths, customStart, customEnd }, today);
  const usable = periodUsable(period);
  const budgetYear = budgetYearOf(period);
  const budget = useReportBudget(budgetYear);
  const report = useMemo(
    () => (data.loaded && usable ? buildFinancialReport(data.donations, data.expenses, period, budget) : null),
    // The period is rebuilt each render from its inputs; its dates are what matter.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [data.loaded, data.donations, data.expenses, usable, period.start, period.end, budget],
  );

  const periodButton = (key: ReportPeriodKind, label: string) => (
    <button
      key={key}
      type="button"
      aria-pressed={kind === key}
      onClick={() => setKind(key)}
      className={`rounded-md px-3 py-1.5 text-[13px] font-semibold ${kind === key ? "bg-card text-text shadow-sm" : "text-text-secondary hover:text-text"}`}
      data-period={key}
    >
      {label}
    </button>
  );

  return (
    <div className="flex flex-col gap-4" data-reports-tab>
      <div className="flex flex-wrap items-center gap-2">
        <div role="group" aria-label="보고 기간" className="inline-flex gap-1 rounded-lg bg-fill p-1">
          {REPORT_PERIODS.map((p) => periodButton(p.key, p.label))}
        </div>
        {kind === "year" ? (
          <select aria-label="보고 연도" className={`${controlClass} w-[180px]`} value={year} onChange={(e) => setYear(Number(e.target.value))} data-report-year>
            {reportYears(today).map((y) => (
              <option key={y} value={y}>
                {y}년 (1월~12월)
              </option>
            ))}
          </select>
        ) : null}
        {kind === "month" ? (
          <input
            type="month"
            aria-label="보고 월"
            className={`${controlClass} w-[160px]`}
            max={today.slice(0, 7)}
            value={month}
            onChange={(e) => e.target.value && setMonth(e.target.value)}
          />
        ) : null}
        {kind === "recent"
          ? RECENT_MONTH_CHOICES.map((n) => (
              <Button key={n} variant={recentMonths === n ? "primary" : "secondary"} onClick={() => setRecentMonths(n)}>
                {recentLabel(n)}
              </Button>
            ))
          : null}
        {kind === "custom" ? (
          <DateRange from={customStart} to={customEnd} onFrom={setCustomStart} onTo={setCustomEnd} max={today} width="w-[150px]" />
        ) : null}
        <div className="ml-auto flex gap-2">
          <Button onClick={() => void data.reload()} disabled={data.loading} data-refresh-report>
            <RefreshCw size={14} aria-hidden /> 자료 새로고침
          </Button>
          <Button
            variant="primary"
            disabled={!report || data.loading || store.busy}
            onClick={() => report && void store.generate(report, period)}
            data-generate-report
          >
            <FileText size={14} aria-hidden /> 보고서 생성
          </Button>
        </div>
      </div>

      {store.status ? (
        <p role="status" className={`rounded-lg px-3 py-2 text-[13px] ${store.status.failed ? "bg-danger-soft text-danger" : "bg-success-soft text-success"}`} data-report-status>
          {store.status.text}
        </p>
      ) : null}

      {data.loadError ? (
        <p role="alert" className="rounded-lg bg-danger-soft px-3 py-2 text-[13px] text-danger" data-report-error>
          {data.loadError}
        </p>
      ) : data.loading && !data.loaded ? (
        <p role="status" className="py-6 text-center text-[13px] text-text-secondary">
          {REPORT_MESSAGES.loading}
        </p>
      ) : !usable ? (
        <p role="alert" className="rounded-lg bg-danger-soft px-3 py-2 text-[13px] text-danger" data-period-error>
          {PERIOD_ERROR}
        </p>
      ) : report ? (
        <>
          <p className="text-[13px] text-text-secondary" data-period-line>
            {periodLine(period)}
          </p>
          <ReportFigures report={report} budgetYear={budgetYear} />
        </>
      ) : null}

      <section className="rounded-xl border border-line bg-card p-4" aria-label="최근 보고서" data-saved-reports>
        <h3 className="mb-2 text-[14px] font-bold text-text">최근 보고서</h3>
        {data.listFailed ? (
          <p role="alert" className="text-[13px] text-danger">
            {REPORT_MESSAGES.listFailed}
          </p>
        ) : data.reports.length === 0 && !data.loading ? (
          <p className="text-[13px] text-text-secondary">{REPORT_MESSAGES.noReports}</p>
        ) : (
          <ul className="flex flex-col gap-1">
            {data.reports.map((r) => (
              <li key={r.id}>
                <button
                  type="button"
                  disabled={store.busy}
                  onClick={() => void store.open(r.id)}
                  className="flex w-full items-center justify-between gap-2 rounded-lg px-2 py-1.5 text-left text-[13px] text-text hover:bg-hover disabled:opacity-50"
                  data-saved-report={r.id}
                >
                  <span className="min-w-0 truncate font-semibold">{r.title}</span>
                  <span className="shrink-0 text-[12px] text-text-secondary">{new Date(r.created_at).toLocaleString("ko-KR")}</span>
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>

      {store.shown ? (
        <section className="rounded-xl border border-line bg-card p-4" aria-label="저장된 보고서" data-shown-report={store.shown.id}>
          <div className="mb-3 flex items-center justify-between gap-2">
            <h3 className="text-[14px] font-bold text-text">저장된 보고서 · 생성 당시 내용</h3>
            <div className="flex items-center gap-1">
              <Button onClick={store.print} data-print-report>
                <Printer size={14} aria-hidden /> 인쇄 / PDF 저장
              </Button>
              <IconButton icon={X} label="보고서 닫기" onClick={store.close} />
            </div>
          </div>
          {/* Stored HTML comes from the database (and may have been edited on the records page): cleaned before it is shown. */}
          <div id={REPORT_PRINT_ID} className="overflow-x-auto bg-paper" dangerouslySetInnerHTML={{ __html: sanitizeDocumentHtml(store.shown.html) }} />
        </section>
      ) : null}
    </div>
  );
}
