"use client";
// The budget line form ("예산 항목 추가"): income by donation kind or
// expenses by department and item, the planned amount and a note. A line of
// the same year, type, category and item is replaced.
import { useState } from "react";

import { Button } from "@/components/common/button";
import { FormCard } from "@/components/common/form-card";
import { AmountInput, Field } from "@/components/common/field";
import { useDb } from "@/components/common/db-provider";
import { upsertBudget } from "@/lib/finance/data";
import { errorText } from "@/lib/data/values";
import { BUDGET_MESSAGES, type BudgetForm as Form, EMPTY_BUDGET_FORM, checkBudgetForm } from "@/lib/finance/budgets";
import { DONATION_KINDS, EXPENSE_DEPARTMENTS, departmentItems } from "@/lib/finance/vocabulary";

export function BudgetForm({ year, onCancel, onSaved }: { year: number; onCancel: () => void; onSaved: () => void }) {
  const db = useDb();
  const [form, setForm] = useState<Form>(EMPTY_BUDGET_FORM);
  const [message, setMessage] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const set = (patch: Partial<Form>) => setForm((f) => ({ ...f, ...patch }));
  const categories = form.type === "income" ? DONATION_KINDS : EXPENSE_DEPARTMENTS.map((d) => d.name);
  const items = form.type === "expense" ? departmentItems(form.category) : [];

  const save = async () => {
    const checked = checkBudgetForm(form, year);
    if (checked.error !== null) return setMessage(checked.error);
    setSaving(true);
    try {
      const answer = await upsertBudget(db, checked.data);
      if (answer.error || !answer.data) return setMessage(answer.error ? `${BUDGET_MESSAGES.saveFailed}: ${answer.error}` : BUDGET_MESSAGES.saveFailed);
      onSaved();
    } catch (err) {
      setMessage(`${BUDGET_MESSAGES.saveFailed}: ${errorText(err)}`);
    } finally {
      setSaving(false);
    }
  };

  return (
    <FormCard title="예산 항목 추가" onSubmit={() => void save()} data-budget-form>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
        <Field label="구분">
          {(c) => (
            <select {...c} value={form.type} onChange={(e) => set({ type: e.target.value as Form["type"], category: "", sub_category: "" })} data-field="type">
              <option value="income">수입 (헌금)</option>
              <option value="expense">지출 (부서)</option>
            </select>
          )}
        </Field>
        <Field label={form.type === "income" ? "헌금 종류" : "분류"} required>
          {(c) => (
            <select {...c} required value={form.category} onChange={(e) => set({ category: e.target.value, sub_category: "" })} data-field="category">
              <option value="">선택</option>
              {categories.map((k) => (
                <option key={k}>{k}</option>
              ))}
            </select>
          )}
        </Field>
        {items.length > 0 ? (
          <Field label="세부 항목">
            {(c) => (
              <select {...c} value={form.sub_category} onChange={(e) => set({ sub_category: e.target.value })} data-field="sub_category">
                <option value="">전체</option>
                {items.map((i) => (
                  <option key={i}>{i}</option>
                ))}
              </select>
            )}
          </Field>
        ) : null}
        <Field label="예산액 (원)" required>
          {(c) => (
            <AmountInput {...c} placeholder="1000000" required value={form.planned_amount} onDigits={(planned_amount) => set({ planned_amount })} data-field="planned_amount" />
          )}
        </Field>
        <Field label="비고">
          {(c) => <input {...c} placeholder="메모" value={form.notes} onChange={(e) => set({ notes: e.target.value })} />}
        </Field>
      </div>
      {message ? (
        <p role="alert" className="text-[12px] text-danger">
          {message}
        </p>
      ) : null}
      <div className="flex justify-end gap-2">
        <Button onClick={onCancel}>취소</Button>
        <Button type="submit" variant="primary" disabled={saving} data-save-budget>
          저장
        </Button>
      </div>
    </FormCard>
  );
}
