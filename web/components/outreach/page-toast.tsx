"use client";
// The outreach pages' small notice at the top right: success or error, a
// close button, and it closes by itself 3 seconds after it opens. A new
// toast replaces the one shown.
import { CheckCircle2, X, XCircle } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";

export interface Toast {
  kind: "success" | "error";
  message: string;
}

export function usePageToast(): { toast: Toast | null; show: (kind: Toast["kind"], message: string) => void; close: () => void } {
  const [toast, setToast] = useState<Toast | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const close = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
    setToast(null);
  }, []);
  const show = useCallback((kind: Toast["kind"], message: string) => {
    if (timer.current) clearTimeout(timer.current);
    setToast({ kind, message });
    timer.current = setTimeout(() => setToast(null), 3000);
  }, []);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);
  return { toast, show, close };
}

export function PageToast({ toast, onClose }: { toast: Toast | null; onClose: () => void }) {
  if (!toast) return null;
  const Icon = toast.kind === "success" ? CheckCircle2 : XCircle;
  return (
    <div
      role={toast.kind === "error" ? "alert" : "status"}
      data-page-toast={toast.kind}
      className={`fixed right-6 top-6 z-[60] flex max-w-[360px] items-start gap-2 rounded-xl border px-4 py-3 text-[13px] shadow-elevation-md ${
        toast.kind === "success" ? "border-success bg-success-soft text-success" : "border-danger bg-danger-soft text-danger"
      }`}
    >
      <Icon size={16} className="mt-0.5 shrink-0" aria-hidden />
      <span className="break-keep">{toast.message}</span>
      <button type="button" onClick={onClose} aria-label="닫기" className="ml-1 shrink-0 opacity-70 hover:opacity-100">
        <X size={14} aria-hidden />
      </button>
    </div>
  );
}
