"use client";
// The app's text buttons: primary (brand), secondary (outlined) and danger.
import type { ButtonHTMLAttributes } from "react";

const variants = {
  primary: "bg-brand text-on-brand hover:opacity-90",
  secondary: "border border-line bg-card text-text hover:bg-hover",
  danger: "bg-danger text-on-danger hover:opacity-90",
} as const;

export type ButtonVariant = keyof typeof variants;

export function buttonClass(variant: ButtonVariant = "secondary"): string {
  return `inline-flex items-center justify-center gap-1.5 rounded-lg px-4 py-2 text-[13px] font-semibold transition-opacity disabled:opacity-50 ${variants[variant]}`;
}

export function Button({
  variant = "secondary",
  className = "",
  type = "button",
  ...rest
}: { variant?: ButtonVariant } & ButtonHTMLAttributes<HTMLButtonElement>) {
  return <button type={type} className={`${buttonClass(variant)} ${className}`} {...rest} />;
}
