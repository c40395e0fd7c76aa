"use client";
// A date typed as eight digits (YYYYMMDD), or picked from a month calendar.
// Partial input keeps the last good value; eight digits that are no date
// turn the border red. The field and its calendar count as one: focus
// moving between them is not "leaving", and only when focus goes elsewhere
// does the calendar close, the last good value come back and
// `onBlurOutside` run. Escape first closes an open calendar and goes no
// further (so an editor around the field stays open).
import { CalendarDays } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type CSSProperties } from "react";

import { compactControlClass } from "@/components/common/field";
import { todayIso } from "@/lib/dates";
import { calendarOpeningMonth, calendarPlacement, dateDigits, readDigitInput, showDigits, type CalendarMonth, type CalendarPlacement } from "@/lib/members";
import { DateCalendar } from "./date-calendar";

type Open = { month: CalendarMonth; placement: CalendarPlacement; today: string };

export function DigitDateField({
  value,
  onChange,
  disabled,
  autoFocus,
  size = "md",
  className,
  inputStyle,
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
  inputStyle?: CSSProperties;
  onEnter?: () => void;
  onEscape?: () => void;
  onBlurOutside?: () => void;
  "aria-label"?: string;
}) {
  const [text, setText] = useState(() => showDigits(dateDigits(value)));
  const [open, setOpen] = useState<Open | null>(null);
  const last = useRef(value);
  const wrap = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    last.current = value;
    setText(showDigits(dateDigits(value)));
  }, [value]);

  const place = useCallback((): CalendarPlacement => {
    const box = (input.current ?? wrap.current)!.getBoundingClientRect();
    return calendarPlacement(box, { width: window.innerWidth, height: window.innerHeight });
  }, []);
  const isOpen = open !== null;
  useEffect(() => {
    if (!isOpen) return;
    // The calendar is fixed to the window; it follows the field when a
    // surrounding panel scrolls or the window changes size.
    const follow = () => setOpen((o) => (o ? { ...o, placement: place() } : o));
    window.addEventListener("resize", follow);
    document.addEventListener("scroll", follow, true);
    return () => {
      window.removeEventListener("resize", follow);
      document.removeEventListener("scroll", follow, true);
    };
  }, [isOpen, place]);

  const read = readDigitInput(text);
  const report = (next: string) => {
    last.current = next;
    onChange(next);
  };
  const toggle = () => {
    if (open) return setOpen(null);
    const today = todayIso();
    setOpen({ month: calendarOpeningMonth(text, last.current, today), placement: place(), today });
  };
  const pick = (iso: string) => {
    setText(showDigits(dateDigits(iso)));
    report(iso);
    input.current?.focus();
    setOpen(null);
  };

  return (
    <div
      ref={wrap}
      className={`relative ${className ?? ""}`}
      onBlur={(e) => {
        if (wrap.current?.contains(e.relatedTarget as Node | null)) return;
        setOpen(null);
        if (text !== "" && read.kind !== "date") setText(showDigits(dateDigits(last.current)));
        onBlurOutside?.();
      }}
      onKeyDown={(e) => {
        if (e.key === "Escape" && open) {
          e.preventDefault();
          e.stopPropagation();
          setOpen(null);
          input.current?.focus();
          return;
        }
        if (e.target !== input.current) return;
        if (e.key === "Enter") onEnter?.();
        if (e.key === "Escape") onEscape?.();
      }}
    >
      <input
        ref={input}
        type="text"
        inputMode="numeric"
        placeholder="예: 19870613"
        autoFocus={autoFocus}
        disabled={disabled}
        aria-label={rest["aria-label"]}
        aria-invalid={read.kind === "invalid"}
        style={inputStyle}
        className={`${compactControlClass} ${disabled ? "" : "pr-8"} ${size === "sm" ? "py-1 text-[12px]" : ""} ${read.kind === "invalid" ? "border-danger" : ""}`}
        value={text}
        onChange={(e) => {
          const digits = dateDigits(e.target.value);
          setText(showDigits(digits));
          const r = readDigitInput(digits);
          if (r.kind === "empty") report("");
          else if (r.kind === "date") report(r.value);
        }}
      />
      {disabled ? null : (
        <button
          type="button"
          aria-label="달력에서 선택"
          title="달력에서 선택"
          aria-expanded={isOpen}
          data-date-calendar-button
          onMouseDown={(e) => e.preventDefault()}
          onClick={toggle}
          className="absolute right-1 top-1/2 -translate-y-1/2 rounded-md p-1 text-text-tertiary hover:bg-hover hover:text-text"
        >
          <CalendarDays size={size === "sm" ? 14 : 16} aria-hidden />
        </button>
      )}
      {open ? (
        <DateCalendar
          month={open.month}
          value={value}
          today={open.today}
          placement={open.placement}
          onMonth={(month) => setOpen((o) => (o ? { ...o, month } : o))}
          onPick={pick}
        />
      ) : null}
    </div>
  );
}
