"use client";
// Small labelled inputs of the properties panel; each stores exactly what
// is typed.
import type { ReactNode } from "react";

const INPUT = "w-full rounded-md border border-line bg-card px-2.5 py-1.5 text-[12px] text-text placeholder:text-text-tertiary";

export function TextField({
  label,
  value,
  onChange,
  placeholder,
  lines,
  type = "text",
}: {
  label?: string;
  value: unknown;
  onChange: (value: string) => void;
  placeholder?: string;
  lines?: number;
  type?: string;
}) {
  const text = typeof value === "string" ? value : "";
  const control = lines ? (
    <textarea rows={lines} value={text} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} className={INPUT} aria-label={label ?? placeholder} />
  ) : (
    <input type={type} value={text} placeholder={placeholder} onChange={(e) => onChange(e.target.value)} className={INPUT} aria-label={label ?? placeholder} />
  );
  if (!label) return control;
  return (
    <label className="flex flex-col gap-1 text-[12px] font-semibold text-text-secondary">
      {label}
      {control}
    </label>
  );
}

export function ListHeading({ title, addLabel, onAdd }: { title: string; addLabel: string; onAdd: () => void }) {
  return (
    <div className="mt-2 flex items-center justify-between">
      <span className="text-[12px] font-semibold text-text-secondary">{title}</span>
      <button type="button" onClick={onAdd} className="rounded-md px-2 py-0.5 text-[12px] font-semibold text-brand hover:bg-hover">
        {addLabel}
      </button>
    </div>
  );
}

export function ItemBox({ heading, onRemove, children }: { heading: string; onRemove?: () => void; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-2 rounded-lg border border-line bg-page-alt p-2.5">
      <div className="flex items-center justify-between text-[11px] font-semibold text-text-tertiary">
        <span>{heading}</span>
        {onRemove ? (
          <button type="button" onClick={onRemove} className="text-danger hover:underline">
            삭제
          </button>
        ) : null}
      </div>
      {children}
    </div>
  );
}

export function Note({ children }: { children: ReactNode }) {
  return <p className="rounded-md bg-fill p-2.5 text-[12px] text-text-secondary break-keep">{children}</p>;
}
