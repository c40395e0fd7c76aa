"use client";
// Small pieces shared by the member list and the editor: the initial badge
// and the role chip.
const BADGE_TONES = [
  "bg-accent text-brand-strong",
  "bg-success-soft text-success-strong",
  "bg-warning-soft text-warning",
  "bg-danger-soft text-danger",
  "bg-cyan-soft text-cyan",
  "bg-fill text-text-secondary",
];

/** The first character of the trimmed name upper-cased, "?" without a name. */
export function initialOf(name: string | null | undefined): string {
  const t = (name ?? "").trim();
  return t ? Array.from(t)[0].toUpperCase() : "?";
}

function toneOf(name: string | null | undefined): string {
  let sum = 0;
  const t = name ?? "";
  for (let i = 0; i < t.length; i++) sum += t.charCodeAt(i);
  return BADGE_TONES[sum % 6];
}

export function InitialBadge({ name, size = 32 }: { name: string | null | undefined; size?: number }) {
  return (
    <span
      aria-hidden
      style={{ width: size, height: size }}
      className={`inline-flex shrink-0 items-center justify-center rounded-full text-[13px] font-bold ${toneOf(name)}`}
    >
      {initialOf(name)}
    </span>
  );
}

const ROLE_TONES: Record<string, string> = {
  장로: "bg-accent text-brand-strong",
  안수집사: "bg-success-soft text-success-strong",
  권사: "bg-danger-soft text-danger",
};

export function RoleChip({ role, label }: { role: string | null; label: string }) {
  const tone = ROLE_TONES[role ?? ""] ?? "bg-fill text-text-secondary";
  return <span className={`inline-block rounded-md px-2 py-0.5 text-[12px] font-semibold ${tone}`}>{label}</span>;
}

export function dash(v: string | null | undefined): string {
  return v && v !== "" ? v : "-";
}
