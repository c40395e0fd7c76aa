"use client";
// The app's text buttons: primary (brand), secondary (outlined) and danger,
// in the regular size or the compact one of dense panels (the member editor,
// the family and care panels).
import type { ButtonHTMLAttributes } from "react";

const variants = {
  primary: "bg-brand text-on-brand hover:opacity-90",
  secondary: "border border-line bg-card text-text hover:bg-hover",
  danger: "bg-danger text-on-danger hover:opacity-90",
} as const;

const sizes = {
  regular: "px-4 py-2",
  compact: "px-3 py-1.5",
} as const;

export type ButtonVariant = keyof typeof variants;
export type ButtonSize = keyof typeof sizes;

export function buttonClass(variant: ButtonVariant = "secondary", size: ButtonSize = "regular"): string {
  return `inline-flex items-center justify-center gap-1.5 rounded-lg ${sizes[size]} text-[13px] font-semibold transition-opacity disabled:opacity-50 ${variants[variant]}`;
}

export function Button({
  variant = "secondary",
  size = "regular",
  className = "",
  type = "button",
  ...rest
}: { variant?: ButtonVariant; size?: ButtonSize } & ButtonHTMLAttributes<HTMLButtonElement>) {
  return <button type={type} className={`${buttonClass(variant, size)} ${className}`} {...rest} />;
}
