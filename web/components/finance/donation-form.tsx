"use client";
// The donation form ("새 헌금 기록" / "헌금 내역 수정"): donor picker, kind,
// amount, method and date; checks and messages from lib/finance/ledger.
import { useState } from "react";

import { Button } from "@/components/common/button";
import { FormCard } from "@/components/common/form-card";
import { AmountInput, Field } from "@/components/common/field";
import { useDb } from "@/components/common/db-provider";
import type { DonorCandidate } from "@/lib/finance/data";
import { createDonation, updateDonation } from "@/lib/finance/data";
import { errorText } from "@/lib/data/values";
import { type DonationForm as Form, checkDonationForm, newDonationRecord, saveDonationError } from "@/lib/finance/ledger";
import { DONATION_KINDS, PAYMENT_METHODS } from "@/lib/finance/vocabulary";

import { DonorPicker } from "./donor-picker";

export function DonationForm({
  initial,
  editingId,
  people,
  peopleError,
  onCancel,
  onSaved,
}: {
  initial: Form;
  editingId: string | null;
  people: readonly DonorCandidate[];
  peopleError: string | null;
  onCancel: () => void;
  onSaved: () => void;
}) {
  const db = useDb();
  const [form, setForm] = useState<Form>(initial);
  const [message, setMessage] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const set = (patch: Partial<Form>) => setForm((f) => ({ ...f, ...patch }));

  const save = async () => {
    const checked = checkDonationForm(form);
    if (checked.error !== null) return setMessage(checked.error);
    setSaving(true);
    try {
      const answer = editingId
        ? await updateDonation(db, editingId, checked.fields)
        : await createDonation(db, newDonationRecord(checked.fields));
      if (answer.error) return setMessage(saveDonationError(editingId !== null, answer.error));
      onSaved();
    } catch (err) {
      setMessage(saveDonationError(editingId !== null, errorText(err)));
    } finally {
      setSaving(false);
    }
  };

  return (
    <FormCard title={editingId ? "헌금 내역 수정" : "새 헌금 기록"} onSubmit={() => void save()} data-donation-form>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
        <div className="flex flex-col gap-1 md:col-span-2">
          <span className="text-[12px] font-semibold text-text-secondary">헌금자</span>
          <DonorPicker people={people} donorId={form.donorId} anonymous={form.anonymous} onChange={(v) => set(v)} />
        </div>
        <Field label="헌금 종류">
          {(c) => (
            <select {...c} value={form.purpose} onChange={(e) => set({ purpose: e.target.value })} data-field="purpose">
              {DONATION_KINDS.map((k) => (
                <option key={k}>{k}</option>
              ))}
            </select>
          )}
        </Field>
        <Field label="금액 (원)" required>
          {(c) => (
            <AmountInput {...c} placeholder="50000" required value={form.amount} onDigits={(amount) => set({ amount })} data-field="amount" />
          )}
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
          {(c) => <input {...c} type="date" required value={form.transaction_date} onChange={(e) => set({ transaction_date: e.target.value })} />}
        </Field>
      </div>
      {message || peopleError ? (
        <p role="alert" className="text-[12px] text-danger">
          {message ?? peopleError}
        </p>
      ) : null}
      <div className="flex justify-end gap-2">
        <Button onClick={onCancel}>취소</Button>
        <Button type="submit" variant="primary" disabled={saving} data-save-donation>
          {editingId ? "수정" : "저장"}
        </Button>
      </div>
    </FormCard>
  );
}
