"use client";
// The modal frame of the records dialogs: a dimmed backdrop, a card with a
// title and a close button, the dialog's body and an optional footer.
import { X } from "lucide-react";
import { useId, type ReactNode } from "react";

export function Modal({
  title,
  onClose,
  width,
  footer,
  children,
  ...data
}: {
  title: string;
  onClose: () => void;
  /** Tailwind max-width class of the card. */
  width: string;
  footer?: ReactNode;
  children: ReactNode;
} & { [key: `data-${string}`]: boolean | string | undefined }) {
  const titleId = useId();
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4" {...data}>
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        className={`flex max-h-[90vh] w-full ${width} flex-col overflow-hidden rounded-2xl bg-[var(--surface-card)] shadow-[var(--shadow-overlay)]`}
      >
        <div className="flex items-center justify-between border-b border-[var(--line-default)] px-5 py-4">
          <h2 id={titleId} className="text-[16px] font-bold text-[var(--text-primary)]">
            {title}
          </h2>
          <button
            type="button"
            onClick={onClose}
            aria-label="닫기"
            className="rounded-md p-1 text-[var(--text-tertiary)] hover:bg-[var(--interaction-hover)]"
          >
            <X size={18} aria-hidden />
          </button>
        </div>
        <div className="flex flex-col gap-4 overflow-y-auto px-5 py-4">{children}</div>
        {footer ? <div className="flex justify-end gap-2 border-t border-[var(--line-default)] px-5 py-3">{footer}</div> : null}
      </div>
    </div>
  );
}
