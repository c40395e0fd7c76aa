"use client";
// The app's one modal frame: a dimmed backdrop, a card with a title and a
// close button, the dialog's body and an optional footer. Escape closes it
// as the close button does; on opening, focus moves into the card unless a
// field inside already took it (autoFocus), so keyboard users start there.
import { X } from "lucide-react";
import { useEffect, useId, useRef, type ReactNode } from "react";

import { IconButton } from "./icon-button";

export type DataAttributes = { [key: `data-${string}`]: boolean | string | undefined };

export function Modal({
  title,
  onClose,
  width = "max-w-[480px]",
  footer,
  children,
  ...data
}: {
  title: string;
  onClose: () => void;
  /** Tailwind max-width class of the card. */
  width?: string;
  footer?: ReactNode;
  children: ReactNode;
} & DataAttributes) {
  const titleId = useId();
  const card = useRef<HTMLDivElement>(null);
  const close = useRef(onClose);
  useEffect(() => {
    close.current = onClose;
  }, [onClose]);

  useEffect(() => {
    const node = card.current;
    if (node && !node.contains(document.activeElement)) node.focus();
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape" && !e.defaultPrevented) {
        e.preventDefault();
        close.current();
      }
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-backdrop p-4" {...data}>
      <div
        ref={card}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        className={`flex max-h-[90vh] w-full ${width} flex-col overflow-hidden rounded-2xl bg-card shadow-elevation-overlay outline-none`}
      >
        <div className="flex items-center justify-between gap-3 border-b border-line px-5 py-4">
          <h2 id={titleId} className="text-[16px] font-bold text-text">
            {title}
          </h2>
          <IconButton icon={X} label="닫기" onClick={onClose} />
        </div>
        <div className="flex flex-col gap-4 overflow-y-auto px-5 py-4">{children}</div>
        {footer ? <div className="flex flex-wrap justify-end gap-2 border-t border-line px-5 py-3">{footer}</div> : null}
      </div>
    </div>
  );
}
