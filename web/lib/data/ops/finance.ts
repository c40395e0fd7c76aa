// Donations, expenses, budget lines and stored financial reports.
import type { LocalDb } from "../local-db";
import type { BudgetRow, DonationRow, ExpenseRow, RowInput } from "../rows";
import type { CommittedWrite, DbResult } from "../types";
import { isGiven, newId, nowIso } from "../values";
import { batchInsert, deleteOwnRow, toCommittedWrite } from "./common";

const FINANCE_CATEGORY = "재정 서류";

/** Inclusive range of "YYYY-MM-DD" dates, compared as text. */
export interface DateRange {
  from?: string | null;
  to?: string | null;
}

/** A stored financial report: its document with the "created" audit row. */
export interface FinancialReport {
  id: string;
  tenant_id: string;
  title: string;
  document_date: string | null;
  html: string;
  created_at: string;
  audit_log_id: string;
  audit_action: string;
  audit_performed_by: string;
  audit_details: string | null;
  audit_created_at: string;
}

export const FINANCIAL_REPORT_TYPE = "재정보고서";

const FINANCIAL_REPORT_SELECT =
  "SELECT d.id, d.tenant_id, d.title, d.document_date, d.content AS html, d.created_at, a.id AS audit_log_id, a.action AS audit_action, a.performed_by AS audit_performed_by, a.details AS audit_details, a.created_at AS audit_created_at FROM local_documents d INNER JOIN document_audit_logs a ON a.document_id = d.id AND a.action = 'created'";

/** The range conditions on a date column, for the bounds that are given. */
function rangeCondition(column: string, range: DateRange | null | undefined): { sql: string; values: string[] } {
  let sql = "";
  const values: string[] = [];
  if (range && isGiven(range.from)) {
    sql += ` AND ${column} >= ?`;
    values.push(String(range.from));
  }
  if (range && isGiven(range.to)) {
    sql += ` AND ${column} <= ?`;
    values.push(String(range.to));
  }
  return { sql, values };
}

/** A gift with its member's name and phone (null for anonymous gifts). */
export type DonationWithPerson = DonationRow & { person_name: string | null; person_phone: string | null };

/** Gifts with their member's name and phone, newest date first. */
export async function getDonations(db: LocalDb, range?: DateRange | null): Promise<DbResult<DonationWithPerson[]>> {
  const cond = rangeCondition("g.transaction_date", range);
  return db.selectRows<DonationWithPerson>(
    `SELECT g.*, p.name AS person_name, p.phone AS person_phone FROM giving_transactions g LEFT JOIN people p ON p.id = g.person_id WHERE g.tenant_id = ?${cond.sql} ORDER BY g.transaction_date DESC`,
    [db.tenantId, ...cond.values],
  );
}

export async function getDonationsByPerson(db: LocalDb, personId: string): Promise<DbResult<DonationRow[]>> {
  return db.selectRows<DonationRow>(
    "SELECT * FROM giving_transactions WHERE tenant_id = ? AND person_id = ? ORDER BY transaction_date DESC",
    [db.tenantId, personId],
  );
}

export async function createDonation(
  db: LocalDb,
  fields: RowInput<DonationRow>,
): Promise<DbResult<DonationRow | null>> {
  return db.insertRow("giving_transactions", db.withTenant(fields));
}

export async function updateDonation(
  db: LocalDb,
  id: string,
  patch: RowInput<DonationRow>,
): Promise<DbResult<DonationRow | null>> {
  return db.updateRow("giving_transactions", id, patch, db.tenantId);
}

export async function deleteDonation(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "giving_transactions", id);
}

/** Inserts the gifts in one native write transaction: all or none. */
export async function batchCreateDonations(
  db: LocalDb,
  items: readonly RowInput<DonationRow>[],
): Promise<DbResult<null>> {
  return batchInsert(db, "giving_transactions", items);
}

export async function getExpenses(db: LocalDb, range?: DateRange | null): Promise<DbResult<ExpenseRow[]>> {
  const cond = rangeCondition("payment_date", range);
  return db.selectRows<ExpenseRow>(`SELECT * FROM expenses WHERE tenant_id = ?${cond.sql} ORDER BY payment_date DESC`, [
    db.tenantId,
    ...cond.values,
  ]);
}

export async function createExpense(db: LocalDb, fields: RowInput<ExpenseRow>): Promise<DbResult<ExpenseRow | null>> {
  return db.insertRow("expenses", db.withTenant(fields));
}

export async function updateExpense(
  db: LocalDb,
  id: string,
  patch: RowInput<ExpenseRow>,
): Promise<DbResult<ExpenseRow | null>> {
  return db.updateRow("expenses", id, patch, db.tenantId);
}

export async function deleteExpense(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "expenses", id);
}

/** Budget lines of one year by type, category and sub-category (NULL first). */
export async function getBudgets(db: LocalDb, fiscalYear: number): Promise<DbResult<BudgetRow[]>> {
  return db.selectRows<BudgetRow>(
    "SELECT * FROM budgets WHERE tenant_id = ? AND fiscal_year = ? ORDER BY type, category, sub_category",
    [db.tenantId, fiscalYear],
  );
}

/**
 * Updates the line with the budget's id, else the line with the same year,
 * type, category and sub-category (NULL matches only NULL), else inserts.
 */
export async function upsertBudget(db: LocalDb, budget: RowInput<BudgetRow>): Promise<DbResult<BudgetRow | null>> {
  const update = (id: string) => db.updateRow("budgets", id, { ...budget, updated_at: nowIso() });
  if (isGiven(budget.id)) {
    const byId = await db.selectOne<{ id: string }>("SELECT id FROM budgets WHERE id = ?", [budget.id]);
    if (byId.data) return update(byId.data.id);
  }
  const tenant = isGiven(budget.tenant_id) ? budget.tenant_id : db.tenantId;
  const byKey = await db.selectOne<{ id: string }>(
    "SELECT id FROM budgets WHERE tenant_id = ? AND fiscal_year = ? AND type = ? AND category = ? AND sub_category IS ?",
    [tenant, budget.fiscal_year, budget.type, budget.category, budget.sub_category ?? null],
  );
  if (byKey.data) return update(byKey.data.id);
  return db.insertRow("budgets", db.withTenant(budget));
}

export async function deleteBudget(db: LocalDb, id: string): Promise<DbResult<null>> {
  return deleteOwnRow(db, "budgets", id);
}

export async function getFinancialReport(db: LocalDb, id: string): Promise<DbResult<FinancialReport | null>> {
  return db.selectOne<FinancialReport>(
    `${FINANCIAL_REPORT_SELECT} WHERE d.id = ? AND d.tenant_id = ? AND d.document_type = ? ORDER BY a.created_at DESC LIMIT 1`,
    [id, db.tenantId, FINANCIAL_REPORT_TYPE],
  );
}

export async function getFinancialReports(db: LocalDb): Promise<DbResult<FinancialReport[]>> {
  return db.selectRows<FinancialReport>(
    `${FINANCIAL_REPORT_SELECT} WHERE d.tenant_id = ? AND d.document_type = ? ORDER BY d.created_at DESC`,
    [db.tenantId, FINANCIAL_REPORT_TYPE],
  );
}

export interface FinancialReportInput {
  title: string;
  documentDate: string | null;
  html: string;
  performedBy: string;
  auditDetails: string | null;
}

const INSERT_REPORT_DOCUMENT =
  "INSERT INTO local_documents (id, tenant_id, title, category, local_path, file_type, file_size, document_type, document_date, content, uploader_name, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const INSERT_REPORT_AUDIT =
  "INSERT INTO document_audit_logs (id, document_id, action, performed_by, details, created_at) VALUES (?, ?, ?, ?, ?, ?)";

/** Stores a financial report with its "created" audit row, together. */
export async function saveFinancialReport(
  db: LocalDb,
  input: FinancialReportInput,
): Promise<DbResult<CommittedWrite<FinancialReport> | null>> {
  const id = newId();
  const auditId = newId();
  const now = nowIso();
  const html = String(input.html ?? "");
  const written = await db.runWriteTransaction([
    {
      sql: INSERT_REPORT_DOCUMENT,
      values: [
        id,
        db.tenantId,
        input.title,
        FINANCE_CATEGORY,
        "",
        "html",
        new TextEncoder().encode(html).length,
        FINANCIAL_REPORT_TYPE,
        input.documentDate,
        html,
        input.performedBy,
        now,
      ],
    },
    { sql: INSERT_REPORT_AUDIT, values: [auditId, id, "created", input.performedBy, input.auditDetails, now] },
  ]);
  if (written.error) return { data: null, error: written.error };
  const local: FinancialReport = {
    id,
    tenant_id: db.tenantId,
    title: input.title,
    document_date: input.documentDate,
    html,
    created_at: now,
    audit_log_id: auditId,
    audit_action: "created",
    audit_performed_by: input.performedBy,
    audit_details: input.auditDetails,
    audit_created_at: now,
  };
  return toCommittedWrite(local, await getFinancialReport(db, id));
}
