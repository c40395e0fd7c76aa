"use client";
// A confirmation in the app's own modal, in Korean: a question, 확인 and 취소
// (or the labels given). `useConfirm` gives a promise-style ask() for
// handlers: `if (await ask({ title: "삭제", message: "…", tone: "danger" }))`.
import { useCallback, useRef, useState, type ReactNode } from "react";

import { Button } from "./button";
import { Modal, type DataAttributes } from "./modal";

export interface ConfirmOptions {
  title: string;
  message: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  /** "danger" for what cannot be undone (delete, reset). */
  tone?: "default" | "danger";
}

export function ConfirmDialog({
  title,
  message,
  confirmLabel = "확인",
  cancelLabel = "취소",
  tone = "default",
  busy = false,
  onConfirm,
  onCancel,
  ...data
}: ConfirmOptions & {
  /** While the confirmed action runs: both buttons wait. */
  busy?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
} & DataAttributes) {
  return (
    <Modal
      title={title}
      onClose={busy ? () => {} : onCancel}
      width="max-w-[420px]"
      data-confirm-dialog
      {...data}
      footer={
        <>
          <Button onClick={onCancel} disabled={busy} data-confirm-cancel>
            {cancelLabel}
          </Button>
          <Button variant={tone === "danger" ? "danger" : "primary"} onClick={onConfirm} disabled={busy} data-confirm-ok>
            {confirmLabel}
          </Button>
        </>
      }
    >
      <div className="text-[13px] leading-relaxed text-text-secondary">{message}</div>
    </Modal>
  );
}

/** An ask() that shows the dialog and resolves with the user's answer; render `dialog`. */
export function useConfirm(): { ask: (options: ConfirmOptions) => Promise<boolean>; dialog: ReactNode } {
  const [pending, setPending] = useState<ConfirmOptions | null>(null);
  const resolver = useRef<((answer: boolean) => void) | null>(null);

  const settle = useCallback((answer: boolean) => {
    resolver.current?.(answer);
    resolver.current = null;
    setPending(null);
  }, []);

  const ask = useCallback((options: ConfirmOptions) => {
    // A second question while one is open answers the first with "no".
    resolver.current?.(false);
    setPending(options);
    return new Promise<boolean>((resolve) => {
      resolver.current = resolve;
    });
  }, []);

  const dialog = pending ? (
    <ConfirmDialog {...pending} onConfirm={() => settle(true)} onCancel={() => settle(false)} />
  ) : null;
  return { ask, dialog };
}
