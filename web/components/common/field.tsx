"use client";
// A labelled form field: the label, the control, a hint and an error, wired
// together (label for the control, hint and error described by it, the
// control marked invalid while there is an error). The control is passed
// as a function of those attributes so any input, select or textarea fits.
import { useId, type InputHTMLAttributes, type ReactNode, type SelectHTMLAttributes } from "react";

/**
 * A control fills its field unless a width utility is added after it
 * ("w-[160px]", "w-auto"): "control-fill" sits below the utilities
 * (app/globals.css), so the width a call site names is the one that holds.
 */
const CONTROL = "control-fill rounded-lg border border-line bg-card text-[13px] text-text placeholder:text-text-tertiary disabled:opacity-60 aria-[invalid=true]:border-danger";

/** Classes of a text input, select or textarea inside a field. */
export const controlClass = `${CONTROL} px-3 py-2`;

/** The same control in the compact size of dense panels (the member editor, its filters and lists). */
export const compactControlClass = `${CONTROL} px-2.5 py-1.5`;

/** A select whose first choice is the empty "선택", then each option as its own value. */
export function OptionSelect({ options, ...props }: { options: readonly string[] } & SelectHTMLAttributes<HTMLSelectElement>) {
  return (
    <select {...props}>
      <option value="">선택</option>
      {options.map((o) => (
        <option key={o} value={o}>
          {o}
        </option>
      ))}
    </select>
  );
}

/** An amount in won typed as digits only: anything else typed is dropped. */
export function AmountInput({
  onDigits,
  ...props
}: { value: string; onDigits: (digits: string) => void } & Omit<InputHTMLAttributes<HTMLInputElement>, "value" | "onChange" | "inputMode">) {
  return <input {...props} inputMode="numeric" onChange={(e) => onDigits(e.target.value.replace(/\D+/g, ""))} />;
}

export interface ControlProps {
  id: string;
  "aria-describedby"?: string;
  "aria-invalid"?: boolean;
  className: string;
}

export function Field({
  id,
  label,
  hint,
  error,
  required,
  children,
}: {
  /** The control's id; generated when not given. */
  id?: string;
  label: string;
  hint?: ReactNode;
  /** Shown in place of nothing; a Korean sentence saying what to fix. */
  error?: string | null;
  required?: boolean;
  children: (control: ControlProps) => ReactNode;
}) {
  const generated = useId();
  const controlId = id ?? generated;
  const hintId = hint ? `${controlId}-hint` : undefined;
  const errorId = error ? `${controlId}-error` : undefined;
  const describedBy = [hintId, errorId].filter(Boolean).join(" ") || undefined;
  return (
    <div className="flex flex-col gap-1">
      <label htmlFor={controlId} className="text-[12px] font-semibold text-text-secondary">
        {label}
        {required ? (
          <span className="ml-0.5 text-danger" aria-hidden>
            *
          </span>
        ) : null}
      </label>
      {children({
        id: controlId,
        "aria-describedby": describedBy,
        "aria-invalid": error ? true : undefined,
        className: controlClass,
      })}
      {hint ? (
        <p id={hintId} className="text-[11px] text-text-tertiary">
          {hint}
        </p>
      ) : null}
      {error ? (
        <p id={errorId} role="alert" className="text-[12px] text-danger">
          {error}
        </p>
      ) : null}
    </div>
  );
}
