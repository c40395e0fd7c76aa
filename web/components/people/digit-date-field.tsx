"use client";
// A date typed as eight digits (YYYYMMDD). Partial input keeps the last good
// value; eight digits that are no date turn the border red, and leaving the
// field puts the last good value back.
import { useEffect, useRef, useState } from "react";

import { dateDigits, readDigitInput, showDigits } from "@/lib/people";
import { INPUT } from "./member-bits";

export function DigitDateField({
  value,
  onChange,
  disabled,
  autoFocus,
  size = "md",
  className,
  onEnter,
  onEscape,
  onBlurOutside,
  ...rest
}: {
  value: string;
  onChange: (value: string) => void;
  disabled?: boolean;
  autoFocus?: boolean;
  size?: "md" | "sm";
  className?: string;
  onEnter?: () => void;
  onEscape?: () => void;
  onBlurOutside?: () => void;
  "aria-label"?: string;
}) {
  const [text, setText] = useState(() => showDigits(dateDigits(value)));
  const last = useRef(value);
  useEffect(() => {
    last.current = value;
    setText(showDigits(dateDigits(value)));
  }, [value]);
  const read = readDigitInput(text);
  return (
    <input
      type="text"
      inputMode="numeric"
      placeholder="예: 19870613"
      autoFocus={autoFocus}
      disabled={disabled}
      aria-label={rest["aria-label"]}
      aria-invalid={read.kind === "invalid"}
      className={`${INPUT} ${size === "sm" ? "py-1 text-[12px]" : ""} ${read.kind === "invalid" ? "border-[var(--status-danger)]" : ""} ${className ?? ""}`}
      value={text}
      onChange={(e) => {
        const digits = dateDigits(e.target.value);
        setText(showDigits(digits));
        const r = readDigitInput(digits);
        if (r.kind === "empty") {
          last.current = "";
          onChange("");
        } else if (r.kind === "date") {
          last.current = r.value;
          onChange(r.value);
        }
      }}
      onKeyDown={(e) => {
        if (e.key === "Enter") onEnter?.();
        if (e.key === "Escape") onEscape?.();
      }}
      onBlur={() => {
        if (text !== "" && read.kind !== "date") setText(showDigits(dateDigits(last.current)));
        onBlurOutside?.();
      }}
    />
  );
}
