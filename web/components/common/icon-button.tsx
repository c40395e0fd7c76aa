"use client";
// A button that shows only an icon. Its label is required: it is what
// screen readers say and what the pointer's tooltip shows.
import type { LucideIcon } from "lucide-react";
import type { ButtonHTMLAttributes } from "react";

const tones = {
  default: "text-text-tertiary hover:bg-hover hover:text-text",
  danger: "text-text-tertiary hover:bg-danger-soft hover:text-danger",
  brand: "text-brand hover:bg-hover",
} as const;

export function IconButton({
  icon: Icon,
  label,
  size = 18,
  tone = "default",
  className = "",
  type = "button",
  ...rest
}: {
  icon: LucideIcon;
  /** Korean label, e.g. "닫기", "삭제". */
  label: string;
  size?: number;
  tone?: keyof typeof tones;
} & Omit<ButtonHTMLAttributes<HTMLButtonElement>, "children" | "aria-label">) {
  return (
    <button
      type={type}
      aria-label={label}
      title={label}
      className={`inline-flex shrink-0 items-center justify-center rounded-md p-1 transition-colors disabled:opacity-50 ${tones[tone]} ${className}`}
      {...rest}
    >
      <Icon size={size} aria-hidden />
    </button>
  );
}
