// The financial report as the document stored in the document store and
// printed: the period, the three totals, income and spending by category
// (with the year's budget when the period has one), the months, and the
// counting rule with what it left out. Rendered to static markup, so the
// category names and the title are escaped by construction.
import { staticHtml } from "@/components/common/static-html";
import { groupKo } from "@/lib/format";
import { type CategoryEntry, type FinancialReportData, ratioText, REPORT_MESSAGES } from "@/lib/finance/reports";

const STYLE = [
  [".financial-report-document", "color: var(--text-primary); font-family: var(--font-sans); padding: 32px"],
  [".financial-report-document h1", "font-size: 24px; margin: 0 0 8px"],
  [".financial-report-document h2", "font-size: 15px; margin: 28px 0 10px"],
  [".financial-report-document .meta", "color: var(--text-secondary); font-size: 12px; margin-bottom: 24px"],
  [".financial-report-document .totals", "display: grid; grid-template-columns: repeat(3, 1fr); gap: 12px; margin-bottom: 24px"],
  [".financial-report-document .total", "border: 1px solid var(--line-default); border-radius: 8px; padding: 14px"],
  [".financial-report-document .total span", "color: var(--text-secondary); display: block; font-size: 12px; margin-bottom: 6px"],
  [".financial-report-document .total strong", "font-size: 18px"],
  [".financial-report-document table", "border-collapse: collapse; width: 100%"],
  [".financial-report-document th, .financial-report-document td", "border-bottom: 1px solid var(--line-soft); padding: 9px 8px; text-align: left"],
  [".financial-report-document th", "background: var(--surface-page-alt); font-size: 12px"],
  [".financial-report-document td", "font-size: 12px"],
  [".financial-report-document .amount", "text-align: right"],
  [".financial-report-document .criteria", "color: var(--text-secondary); font-size: 11px; line-height: 1.6; margin-top: 20px"],
]
  .map(([selector, body]) => `${selector} { ${body}; }`)
  .join("\n");

function won(n: number): string {
  return `${groupKo(n)}원`;
}

function CategoryTable({ entries, total, withBudget }: { entries: readonly CategoryEntry[]; total: number; withBudget: boolean }) {
  return (
    <table>
      <thead>
        <tr>
          <th>항목</th>
          <th className="amount">건수</th>
          <th className="amount">금액</th>
          <th className="amount">비율</th>
          {withBudget ? (
            <>
              <th className="amount">연간 예산</th>
              <th className="amount">예산 대비</th>
            </>
          ) : null}
        </tr>
      </thead>
      <tbody>
        {entries.length === 0 ? (
          <tr>
            <td colSpan={withBudget ? 6 : 4}>{REPORT_MESSAGES.emptyCategory}</td>
          </tr>
        ) : (
          entries.map((e, i) => {
            const budget = e.budget ?? null;
            return (
              <tr key={i}>
                <td>{e.name}</td>
                <td className="amount">{groupKo(e.count)}</td>
                <td className="amount">{won(e.amount)}</td>
                <td className="amount">{ratioText(e.amount, total)}</td>
                {withBudget ? (
                  <>
                    <td className="amount">{budget === null ? "-" : won(budget)}</td>
                    <td className="amount">{budget === null ? "-" : ratioText(e.amount, budget)}</td>
                  </>
                ) : null}
              </tr>
            );
          })
        )}
      </tbody>
    </table>
  );
}

export function FinancialReportDocument({ report, title, generatedAt }: { report: FinancialReportData; title: string; generatedAt: string }) {
  const withBudget = report.budgetYear !== null;
  const { totals, excluded } = report;
  return (
    <div className="financial-report-document">
      <style>{STYLE}</style>
      <h1>{title}</h1>
      <div className="meta">
        보고 기간 {report.startDate} ~ {report.endDate} · 생성 {generatedAt}
      </div>
      <div className="totals">
        <div className="total">
          <span>기간 수입 ({groupKo(totals.donationCount)}건)</span>
          <strong>{won(totals.income)}</strong>
        </div>
        <div className="total">
          <span>기간 지출 ({groupKo(totals.expenseCount)}건)</span>
          <strong>{won(totals.expense)}</strong>
        </div>
        <div className="total">
          <span>기간 수지</span>
          <strong>{won(totals.balance)}</strong>
        </div>
      </div>
      <h2>수입 내역 (헌금 종류별)</h2>
      <CategoryTable entries={report.incomeByCategory} total={totals.income} withBudget={withBudget} />
      <h2>지출 내역 (항목별)</h2>
      <CategoryTable entries={report.expenseByCategory} total={totals.expense} withBudget={withBudget} />
      <h2>월별 수입·지출</h2>
      <table>
        <thead>
          <tr>
            <th>월</th>
            <th className="amount">수입</th>
            <th className="amount">지출</th>
            <th className="amount">수지</th>
          </tr>
        </thead>
        <tbody>
          {report.monthly.map((m) => (
            <tr key={m.key}>
              <td>{m.key}</td>
              <td className="amount">{won(m.income)}</td>
              <td className="amount">{won(m.expense)}</td>
              <td className="amount">{won(m.income - m.expense)}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <div className="criteria">
        집계 기준: 보고 기간 안의 완료 처리된 거래 중 유효한 날짜와 0원 초과 금액만 포함
        <br />
        미확정 제외 {excluded.pendingDonations + excluded.pendingExpenses}건 · 유효하지 않은 날짜/금액 제외{" "}
        {excluded.invalidDonations + excluded.invalidExpenses}건
        {withBudget ? (
          <>
            <br />
            예산 대비: {report.budgetYear}년 예산 관리에 입력한 연간 계획 금액 기준 (세부 항목은 분류별 합산)
          </>
        ) : null}
      </div>
    </div>
  );
}

/** The report as a self-contained HTML fragment, as stored in the document store. */
export function renderFinancialReportHtml(report: FinancialReportData, title: string, generatedAt: string): string {
  return staticHtml(<FinancialReportDocument report={report} title={title} generatedAt={generatedAt} />);
}
