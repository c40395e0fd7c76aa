"use client";
// The lock screen over the whole window: six dots over an invisible PIN
// field. The check starts by itself at the sixth digit.
import { LoaderCircle, Lock, RotateCw } from "lucide-react";
import { useEffect, useRef } from "react";

import { PIN_LENGTH } from "@/lib/app-lock";
import { useLockScreen } from "@/components/app-lock/use-lock-screen";
import { type LockScreenProps } from "./provider";
import { useChurchProfile } from "@/components/common/use-church-profile";

export function LockScreen({ verify, onUnlocked, loadError, onRetry }: LockScreenProps) {
  const { churchName } = useChurchProfile();
  const model = useLockScreen(verify, onUnlocked);
  const input = useRef<HTMLInputElement>(null);

  // Focus on appearance, and again when a check or a wait ends.
  useEffect(() => {
    if (!model.disabled) input.current?.focus();
  }, [model.disabled]);

  let status;
  if (loadError) {
    status = (
      <span className="flex flex-col items-center gap-2 text-danger">
        <span data-lock-status="error">잠금 설정을 불러오지 못했습니다: {loadError}</span>
        <button
          type="button"
          onClick={onRetry}
          className="inline-flex items-center gap-1.5 rounded-lg border border-line bg-card px-3 py-1.5 text-[13px] font-semibold text-text"
        >
          <RotateCw size={14} aria-hidden />
          다시 시도
        </button>
      </span>
    );
  } else if (model.checking) {
    status = (
      <span className="flex items-center gap-1.5 text-text-secondary" data-lock-status="checking">
        <LoaderCircle size={14} className="animate-spin" aria-hidden />
        확인 중...
      </span>
    );
  } else if (model.waitSeconds > 0) {
    status = (
      <span className="text-text-secondary" data-lock-status="waiting">
        {model.waitText}
      </span>
    );
  } else if (model.message) {
    status = (
      <span className="text-danger" data-lock-status="message">
        {model.message}
      </span>
    );
  }

  return (
    <div
      role="dialog"
      aria-modal="true"
      aria-label="잠금 화면"
      data-lock-screen
      className="fixed inset-0 z-[100] flex flex-col items-center justify-center gap-5 bg-page px-6"
      onClick={() => input.current?.focus()}
    >
      <div className="flex h-16 w-16 items-center justify-center rounded-2xl bg-gradient-to-br from-brand to-violet text-on-brand shadow-elevation-md">
        <Lock size={28} aria-hidden />
      </div>
      <div className="text-center">
        <h1 className="font-display text-xl font-bold text-text">{churchName}</h1>
        <p className="mt-1.5 text-sm text-text-secondary">잠금 화면입니다. PIN 6자리를 입력해 주세요.</p>
      </div>
      <div className="relative">
        <div className="flex gap-3" aria-hidden>
          {Array.from({ length: PIN_LENGTH }, (_, i) => (
            <span
              key={i}
              data-filled={i < model.digits.length || undefined}
              className={`h-3.5 w-3.5 rounded-full border-2 border-brand ${
                i < model.digits.length ? "bg-brand" : "bg-transparent"
              }`}
            />
          ))}
        </div>
        <input
          ref={input}
          type="password"
          inputMode="numeric"
          autoComplete="off"
          aria-label="잠금 해제 PIN"
          value={model.digits}
          disabled={model.disabled || loadError !== null}
          onChange={(e) => model.onInput(e.target.value)}
          className="absolute inset-0 h-full w-full cursor-default opacity-0"
          autoFocus
        />
      </div>
      <div className="flex min-h-5 items-center justify-center text-[13px]" role="status" aria-live="polite">
        {status}
      </div>
    </div>
  );
}
