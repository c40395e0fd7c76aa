// Donations, expenses, budget lines and stored financial reports.
import type { LocalDb } from "../data/local-db";
import type { BudgetRow, DonationRow, ExpenseRow, RowInput } from "../data/rows";
import type { CommittedWrite, DbResult, SqliteWriteStatement } from "../data/types";
import { isGiven, newId, nowIso } from "../data/values";
import { batchInsert, batchRecord, deleteOwnRow, insertStatement, toCommittedWrite } from "../data/helpers";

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

// --- The ledger, the pending queue, the picker and the grid ------------------

/** First and last day of a "YYYY-MM" month, as the inclusive range to load. */
export function monthRange(month: string): { from: string; to: string } {
  const [y, m] = month.split("-").map(Number);
  const last = new Date(Date.UTC(y, m, 0)).getUTCDate();
  return { from: `${month}-01`, to: `${month}-${String(last).padStart(2, "0")}` };
}

/** The columns the ledger lists: 100,000 gifts cross the bridge without the rest. */
const LEDGER_COLUMNS =
  "g.id, g.person_id, g.amount, g.payment_method, g.purpose, g.status, g.transaction_date, p.name AS person_name";

/** A gift as the ledger lists it, with its member's name (null for anonymous gifts). */
export type LedgerDonation = Pick<
  DonationWithPerson,
  "id" | "person_id" | "amount" | "payment_method" | "purpose" | "status" | "transaction_date" | "person_name"
>;

/** Where the next piece of the ledger starts: after this row in the ledger's order. */
export interface LedgerCursor {
  transaction_date: string;
  id: string;
}

/**
 * One piece of the ledger: at most `limit` gifts of the inclusive range
 * (every gift when `range` is null), newest date first and by id within a
 * date, starting after `after`. The id makes the order total, so pieces
 * neither repeat nor skip a gift when many share one date; the date bound
 * lets the date index find the start of each piece.
 */
export async function getLedgerPiece(
  db: LocalDb,
  range: { from: string; to: string } | null,
  after: LedgerCursor | null,
  limit: number,
): Promise<DbResult<LedgerDonation[]>> {
  let where = "g.tenant_id = ?";
  const values: unknown[] = [db.tenantId];
  if (range) {
    where += " AND g.transaction_date >= ? AND g.transaction_date <= ?";
    values.push(range.from, range.to);
  }
  if (after) {
    where += " AND g.transaction_date <= ? AND (g.transaction_date < ? OR g.id < ?)";
    values.push(after.transaction_date, after.transaction_date, after.id);
  }
  return db.selectRows<LedgerDonation>(
    `SELECT ${LEDGER_COLUMNS} FROM giving_transactions g LEFT JOIN people p ON p.id = g.person_id WHERE ${where} ORDER BY g.transaction_date DESC, g.id DESC LIMIT ?`,
    [...values, limit],
  );
}

/** Gifts still waiting for review ("pending" or "draft", any case, blanks around), whatever their date. */
export async function getPendingDonations(db: LocalDb): Promise<DbResult<DonationWithPerson[]>> {
  return db.selectRows<DonationWithPerson>(
    "SELECT g.*, p.name AS person_name, p.phone AS person_phone FROM giving_transactions g LEFT JOIN people p ON p.id = g.person_id WHERE g.tenant_id = ? AND lower(trim(g.status)) IN ('pending', 'draft') ORDER BY g.transaction_date DESC",
    [db.tenantId],
  );
}

/** One kind's sum and count in a month, summed by SQLite (the cross-check of the month cards). */
export interface MonthKindSum {
  purpose: string | null;
  total: number;
  count: number;
}

export async function getDonationMonthSums(db: LocalDb, month: string): Promise<DbResult<MonthKindSum[]>> {
  const range = monthRange(month);
  return db.selectRows<MonthKindSum>(
    "SELECT purpose, COALESCE(SUM(amount), 0) AS total, COUNT(*) AS count FROM giving_transactions WHERE tenant_id = ? AND transaction_date >= ? AND transaction_date <= ? GROUP BY purpose ORDER BY total DESC",
    [db.tenantId, range.from, range.to],
  );
}

/** The member fields the donor picker and the weekly grid read, in Korean name order. */
export interface DonorCandidate {
  id: string;
  name: string;
  phone: string | null;
  small_group: string | null;
  birth_date: string | null;
  is_deceased: number | null;
  status: string | null;
  church_title: string | null;
  role: string | null;
}

export async function getDonorCandidates(db: LocalDb): Promise<DbResult<DonorCandidate[]>> {
  return db.selectRows<DonorCandidate>(
    "SELECT id, name, phone, small_group, birth_date, is_deceased, status, church_title, role FROM people WHERE tenant_id = ? ORDER BY name",
    [db.tenantId],
  );
}

/** A member as the offering import matches lines against them. */
export interface ImportCandidate {
  id: string;
  name: string;
  phone: string | null;
  department: string | null;
}

/**
 * The members for matching imported lines: only the four columns the match
 * and its choice need, so a register of thousands reads in one short answer.
 */
export async function getImportCandidates(db: LocalDb): Promise<DbResult<ImportCandidate[]>> {
  return db.selectRows<ImportCandidate>("SELECT id, name, phone, department FROM people WHERE tenant_id = ? ORDER BY name", [db.tenantId]);
}

/** A line of the weekly grid to write: a new gift or a patch of a stored one. */
export type DonationLineWrite =
  | { kind: "create"; record: RowInput<DonationRow> }
  | { kind: "update"; id: string; patch: RowInput<DonationRow> };

const DONATION_PATCH_COLUMNS = ["person_id", "amount", "purpose", "payment_method", "transaction_date", "status"] as const;

/**
 * Writes every line in one native write transaction: all or none. Answers
 * the id of each line in order (a created line's new id), so the grid can
 * settle each line without reading back; an update that matched no row
 * (deleted meanwhile) answers null for its line, which the grid shows as
 * that line's failure instead of a save.
 */
export async function saveDonationLines(
  db: LocalDb,
  lines: readonly DonationLineWrite[],
): Promise<DbResult<(string | null)[] | null>> {
  const ids: (string | null)[] = [];
  const statementOf: number[] = [];
  const statements: SqliteWriteStatement[] = [];
  for (const line of lines) {
    if (line.kind === "create") {
      const record = batchRecord(db, line.record as Record<string, unknown>);
      ids.push(String(record.id));
      statementOf.push(-1);
      statements.push(insertStatement("giving_transactions", record));
    } else {
      const patch = line.patch as Record<string, unknown>;
      const columns = DONATION_PATCH_COLUMNS.filter((c) => c in patch);
      ids.push(line.id);
      statementOf.push(columns.length === 0 ? -1 : statements.length);
      if (columns.length === 0) continue;
      statements.push({
        sql: `UPDATE giving_transactions SET ${columns.map((c) => `${c} = ?`).join(", ")} WHERE id = ? AND tenant_id = ?`,
        values: [...columns.map((c) => patch[c] ?? null), line.id, db.tenantId],
      });
    }
  }
  if (statements.length === 0) return { data: ids, error: null };
  const written = await db.runWriteTransaction(statements);
  if (written.error) return { data: null, error: written.error };
  const results = written.data ?? [];
  return { data: ids.map((id, i) => (statementOf[i] >= 0 && results[statementOf[i]]?.rowsAffected === 0 ? null : id)), error: null };
}

// --- Budget actuals and report figures, summed by SQLite ------------------------
//
// A year holds about 100,000 gifts; the budget tab and the reports need only
// sums per kind, department or day, so SQLite groups the rows and the page
// receives a few thousand groups instead of every row. The grouping keeps
// apart whatever the page's counting rules tell apart (the raw date text,
// the raw status, the kind as stored, whether the amount is a number above
// 0), so the rules give the same figures on the groups as on the rows.

/** One kind's sum of gifts in a range, whatever their status. */
export interface KindSum {
  purpose: string | null;
  amount: number;
  count: number;
}

export async function getDonationKindSums(db: LocalDb, range?: DateRange | null): Promise<DbResult<KindSum[]>> {
  const cond = rangeCondition("transaction_date", range);
  return db.selectRows<KindSum>(
    `SELECT purpose, COALESCE(SUM(amount), 0) AS amount, COUNT(*) AS count FROM giving_transactions WHERE tenant_id = ?${cond.sql} GROUP BY purpose`,
    [db.tenantId, ...cond.values],
  );
}

/** One department item's sum of expenses in a range, whatever their status. */
export interface ItemSum {
  category: string;
  sub_category: string | null;
  amount: number;
  count: number;
}

export async function getExpenseItemSums(db: LocalDb, range?: DateRange | null): Promise<DbResult<ItemSum[]>> {
  const cond = rangeCondition("payment_date", range);
  return db.selectRows<ItemSum>(
    `SELECT category, sub_category, COALESCE(SUM(amount), 0) AS amount, COUNT(*) AS count FROM expenses WHERE tenant_id = ?${cond.sql} GROUP BY category, sub_category`,
    [db.tenantId, ...cond.values],
  );
}

/** One month's spending ("YYYY-MM", every status), summed by SQLite. */
export interface MonthSum {
  month: string;
  amount: number;
}

/** The range's expenses summed per month of their payment date; rows without a readable month are left out. */
export async function getExpenseMonthSums(db: LocalDb, range?: DateRange | null): Promise<DbResult<MonthSum[]>> {
  const cond = rangeCondition("payment_date", range);
  return db.selectRows<MonthSum>(
    `SELECT substr(payment_date, 1, 7) AS month, COALESCE(SUM(amount), 0) AS amount FROM expenses WHERE tenant_id = ?${cond.sql} AND payment_date GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]*' GROUP BY month ORDER BY month`,
    [db.tenantId, ...cond.values],
  );
}

/** A number above 0 as SQLite stores it (text amounts are not numbers to the report). */
const VALID_AMOUNT = "(typeof(amount) IN ('integer', 'real') AND amount > 0)";

/** Gifts of one date text, kind and status: `amount` their sum when valid, else null. */
export interface DonationReportGroup {
  transaction_date: string | null;
  purpose: string | null;
  status: string | null;
  amount: number | null;
  count: number;
}

export interface ExpenseReportGroup {
  payment_date: string | null;
  category: string | null;
  status: string | null;
  amount: number | null;
  count: number;
}

export async function getDonationReportGroups(db: LocalDb): Promise<DbResult<DonationReportGroup[]>> {
  return db.selectRows<DonationReportGroup>(
    `SELECT transaction_date, purpose, status, CASE WHEN ${VALID_AMOUNT} THEN SUM(amount) END AS amount, COUNT(*) AS count FROM giving_transactions WHERE tenant_id = ? GROUP BY transaction_date, purpose, status, ${VALID_AMOUNT}`,
    [db.tenantId],
  );
}

export async function getExpenseReportGroups(db: LocalDb): Promise<DbResult<ExpenseReportGroup[]>> {
  return db.selectRows<ExpenseReportGroup>(
    `SELECT payment_date, category, status, CASE WHEN ${VALID_AMOUNT} THEN SUM(amount) END AS amount, COUNT(*) AS count FROM expenses WHERE tenant_id = ? GROUP BY payment_date, category, status, ${VALID_AMOUNT}`,
    [db.tenantId],
  );
}
