// Donations, expenses, budget lines, and the reading of the donation-receipt
// ledger and of stored financial reports.
import { addOperations, type LocalDb } from "../local-db";
import type { DbResult, Row } from "../types";
import { isGiven, nowIso } from "../values";
import { batchInsert, deleteOwnRow } from "./common";

/** Inclusive range of "YYYY-MM-DD" dates, compared as text. */
export interface DateRange {
  from?: string | null;
  to?: string | null;
}

export interface DonationReceiptFilter {
  personId?: string | null;
  donationYear?: number | null;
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

const financeOps = {
  /** Gifts with their member's name and phone (null for anonymous gifts), newest date first. */
  async getDonations(this: LocalDb, range?: DateRange | null): Promise<DbResult<Row[]>> {
    const cond = rangeCondition("g.transaction_date", range);
    return this.selectRows(
      `SELECT g.*, p.name AS person_name, p.phone AS person_phone FROM giving_transactions g LEFT JOIN people p ON p.id = g.person_id WHERE g.tenant_id = ?${cond.sql} ORDER BY g.transaction_date DESC`,
      [this.tenantId, ...cond.values],
    );
  },

  async getDonationsByPerson(this: LocalDb, personId: string): Promise<DbResult<Row[]>> {
    return this.selectRows(
      "SELECT * FROM giving_transactions WHERE tenant_id = ? AND person_id = ? ORDER BY transaction_date DESC",
      [this.tenantId, personId],
    );
  },

  async createDonation(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("giving_transactions", this.withTenant(fields));
  },

  async updateDonation(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("giving_transactions", id, patch, this.tenantId);
  },

  async deleteDonation(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "giving_transactions", id);
  },

  /** Inserts the gifts one by one; rows written before a failure stay. */
  async batchCreateDonations(this: LocalDb, items: readonly Record<string, unknown>[]): Promise<DbResult<null>> {
    return batchInsert(this, "giving_transactions", items);
  },

  async getExpenses(this: LocalDb, range?: DateRange | null): Promise<DbResult<Row[]>> {
    const cond = rangeCondition("payment_date", range);
    return this.selectRows(`SELECT * FROM expenses WHERE tenant_id = ?${cond.sql} ORDER BY payment_date DESC`, [
      this.tenantId,
      ...cond.values,
    ]);
  },

  async createExpense(this: LocalDb, fields: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.insertRow("expenses", this.withTenant(fields));
  },

  async updateExpense(this: LocalDb, id: string, patch: Record<string, unknown>): Promise<DbResult<Row | null>> {
    return this.updateRow("expenses", id, patch, this.tenantId);
  },

  async deleteExpense(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "expenses", id);
  },

  /** Budget lines of one year by type, category and sub-category (NULL first). */
  async getBudgets(this: LocalDb, fiscalYear: number): Promise<DbResult<Row[]>> {
    return this.selectRows(
      "SELECT * FROM budgets WHERE tenant_id = ? AND fiscal_year = ? ORDER BY type, category, sub_category",
      [this.tenantId, fiscalYear],
    );
  },

  /**
   * Updates the line with the budget's id, else the line with the same year,
   * type, category and sub-category (NULL matches only NULL), else inserts.
   */
  async upsertBudget(this: LocalDb, budget: Record<string, unknown>): Promise<DbResult<Row | null>> {
    const update = (id: string) => this.updateRow("budgets", id, { ...budget, updated_at: nowIso() });
    if (isGiven(budget.id)) {
      const byId = await this.selectOne<{ id: string }>("SELECT id FROM budgets WHERE id = ?", [budget.id]);
      if (byId.data) return update(byId.data.id);
    }
    const tenant = isGiven(budget.tenant_id) ? budget.tenant_id : this.tenantId;
    const byKey = await this.selectOne<{ id: string }>(
      "SELECT id FROM budgets WHERE tenant_id = ? AND fiscal_year = ? AND type = ? AND category = ? AND sub_category IS ?",
      [tenant, budget.fiscal_year, budget.type, budget.category, budget.sub_category ?? null],
    );
    if (byKey.data) return update(byKey.data.id);
    return this.insertRow("budgets", this.withTenant(budget));
  },

  async deleteBudget(this: LocalDb, id: string): Promise<DbResult<null>> {
    return deleteOwnRow(this, "budgets", id);
  },

  /** Ledger rows, of one member and one year when given, the last appended first. */
  async getDonationReceiptEvents(this: LocalDb, filter: DonationReceiptFilter = {}): Promise<DbResult<Row[]>> {
    let sql = "SELECT * FROM donation_receipt_events WHERE tenant_id = ?";
    const values: unknown[] = [this.tenantId];
    if (typeof filter.personId === "string" && filter.personId !== "") {
      sql += " AND person_id = ?";
      values.push(filter.personId);
    }
    if (filter.donationYear !== undefined && filter.donationYear !== null) {
      sql += " AND donation_year = ?";
      values.push(filter.donationYear);
    }
    return this.selectRows(`${sql} ORDER BY rowid DESC`, values);
  },

  async getFinancialReport(this: LocalDb, id: string): Promise<DbResult<FinancialReport | null>> {
    return this.selectOne<FinancialReport>(
      `${FINANCIAL_REPORT_SELECT} WHERE d.id = ? AND d.tenant_id = ? AND d.document_type = ? ORDER BY a.created_at DESC LIMIT 1`,
      [id, this.tenantId, FINANCIAL_REPORT_TYPE],
    );
  },

  async getFinancialReports(this: LocalDb): Promise<DbResult<FinancialReport[]>> {
    return this.selectRows<FinancialReport>(
      `${FINANCIAL_REPORT_SELECT} WHERE d.tenant_id = ? AND d.document_type = ? ORDER BY d.created_at DESC`,
      [this.tenantId, FINANCIAL_REPORT_TYPE],
    );
  },
};

addOperations(financeOps);

type FinanceOps = typeof financeOps;
declare module "../local-db" {
  interface LocalDb extends FinanceOps {}
}
