"use client";
// A row of filter chips: one choice at a time, the chosen one pressed, each
// with the number of rows it would show when that is above zero.
export interface FilterChip<K> {
  key: K;
  label: string;
  count: number;
}

export function FilterChips<K>({
  label,
  chips,
  value,
  onChange,
}: {
  /** What the chips choose, for assistive technology ("헌금 종류"). */
  label: string;
  chips: readonly FilterChip<K>[];
  value: K;
  onChange: (key: K) => void;
}) {
  return (
    <div className="flex flex-wrap gap-1" role="group" aria-label={label}>
      {chips.map((c) => (
        <button
          key={c.label}
          type="button"
          aria-pressed={value === c.key}
          onClick={() => onChange(c.key)}
          className={`rounded-full border px-2.5 py-1 text-[12px] ${value === c.key ? "border-brand bg-brand-soft text-brand" : "border-line text-text-secondary hover:bg-hover"}`}
        >
          {c.label}
          {c.count > 0 ? ` ${c.count}` : ""}
        </button>
      ))}
    </div>
  );
}
