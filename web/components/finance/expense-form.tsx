"use client";
// The expense form ("새 지출 등록" / "지출 수정"): department, item, amount,
// description, vendor, method and date. Saving an edit marks the expense
// completed; for a pending expense that is the act of "처리 완료", so the
// same question is asked first, and declining keeps the form open.
import { useState } from "react";

import { Button } from "@/components/common/button";
import { FormCard } from "@/components/common/form-card";
import { AmountInput, Field } from "@/components/common/field";
import { useDb } from "@/components/common/db-provider";
import { createExpense, updateExpense } from "@/lib/finance/data";
import { errorText } from "@/lib/data/values";
import { confirmDialog } from "@/lib/dialogs";
import { EXPENSE_FORM_MESSAGES, type ExpenseForm as Form, checkExpenseForm, expenseEditQuestion } from "@/lib/finance/budgets";
import { EXPENSE_DEPARTMENTS, PAYMENT_METHODS, departmentItems } from "@/lib/finance/vocabulary";

export function ExpenseForm({
  initial,
  editing,
  onCancel,
  onSaved,
}: {
  initial: Form;
  /** The row being edited, or null for a new expense. */
  editing: { id: string; status?: string | null } | null;
  onCancel: () => void;
  onSaved: () => void;
}) {
  const db = useDb();
  const [form, setForm] = useState<Form>(initial);
  const [message, setMessage] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const set = (patch: Partial<Form>) => setForm((f) => ({ ...f, ...patch }));
  // A department outside the ten (an imported row) stays choosable for its own row.
  const departments = EXPENSE_DEPARTMENTS.some((d) => d.name === form.category)
    ? EXPENSE_DEPARTMENTS.map((d) => d.name)
    : [form.category, ...EXPENSE_DEPARTMENTS.map((d) => d.name)];

  const save = async () => {
    const checked = checkExpenseForm(form);
    if (checked.error !== null) return setMessage(checked.error);
    const question = expenseEditQuestion(editing);
    if (question && !(await confirmDialog(question, { title: "처리 완료" }))) return;
    setSaving(true);
    try {
      const answer = editing ? await updateExpense(db, editing.id, checked.data) : await createExpense(db, checked.data);
      const failed = editing ? EXPENSE_FORM_MESSAGES.updateFailed : EXPENSE_FORM_MESSAGES.createFailed;
      if (answer.error) return setMessage(`${failed}: ${answer.error}`);
      if (!answer.data) return setMessage(failed);
      onSaved();
    } catch (err) {
      setMessage(`${editing ? EXPENSE_FORM_MESSAGES.updateFailed : EXPENSE_FORM_MESSAGES.createFailed}: ${errorText(err)}`);
    } finally {
      setSaving(false);
    }
  };

  return (
    <FormCard title={editing ? "지출 수정" : "새 지출 등록"} onSubmit={() => void save()} data-expense-form>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
        <Field label="분류" required>
          {(c) => (
            <select {...c} required value={form.category} onChange={(e) => set({ category: e.target.value, sub_category: "" })} data-field="category">
              {departments.map((d) => (
                <option key={d}>{d}</option>
              ))}
            </select>
          )}
        </Field>
        <Field label="세부 항목">
          {(c) => (
            <select {...c} value={form.sub_category} onChange={(e) => set({ sub_category: e.target.value })} data-field="sub_category">
              <option value="">선택 안함</option>
              {departmentItems(form.category).map((i) => (
                <option key={i}>{i}</option>
              ))}
              {form.sub_category && !departmentItems(form.category).includes(form.sub_category) ? <option>{form.sub_category}</option> : null}
            </select>
          )}
        </Field>
        <Field label="금액 (원)" required>
          {(c) => (
            <AmountInput {...c} placeholder="100000" required value={form.amount} onDigits={(amount) => set({ amount })} data-field="amount" />
          )}
        </Field>
        <Field label="내용">
          {(c) => <input {...c} placeholder="사무용품 구입" value={form.description} onChange={(e) => set({ description: e.target.value })} data-field="description" />}
        </Field>
        <Field label="거래처">
          {(c) => <input {...c} placeholder="○○마트" value={form.vendor} onChange={(e) => set({ vendor: e.target.value })} data-field="vendor" />}
        </Field>
        <Field label="수단">
          {(c) => (
            <select {...c} value={form.payment_method} onChange={(e) => set({ payment_method: e.target.value })}>
              {PAYMENT_METHODS.map((m) => (
                <option key={m}>{m}</option>
              ))}
            </select>
          )}
        </Field>
        <Field label="일자" required>
          {(c) => <input {...c} type="date" required value={form.payment_date} onChange={(e) => set({ payment_date: e.target.value })} data-field="payment_date" />}
        </Field>
      </div>
      {message ? (
        <p role="alert" className="text-[12px] text-danger">
          {message}
        </p>
      ) : null}
      <div className="flex justify-end gap-2">
        <Button onClick={onCancel}>취소</Button>
        <Button type="submit" variant="primary" disabled={saving} data-save-expense>
          {editing ? "수정" : "저장"}
        </Button>
      </div>
    </FormCard>
  );
}
