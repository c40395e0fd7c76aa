"use client";
import { AlertCircle, Church, Loader2, X } from "lucide-react";
import { useState, type FormEvent } from "react";

import { formatPhoneInput } from "@/lib/website/rules";

import { useMemberSession } from "./use-member-session";

export const SAMPLE_NAME = "홍길동";

export function MemberLoginCard({ onSuccess, onClose, dark, siteKey }: { onSuccess: () => void; onClose?: () => void; dark: boolean; siteKey: string }) {
  const { login } = useMemberSession(siteKey);
  const [name, setName] = useState("");
  const [phone, setPhone] = useState("");
  const [checking, setChecking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const field = `w-full rounded-lg border px-3 py-2.5 outline-none ${dark ? "border-white/10 bg-white/5" : "border-zinc-200 bg-white"}`;

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    if (checking || !name.trim() || !phone) return;
    setChecking(true);
    setError(null);
    try {
      const session = await login(name.trim(), phone.replace(/-/g, ""));
      if (session) onSuccess();
      else setError("등록된 성도 정보를 찾을 수 없습니다");
    } catch {
      setError("인증 중 오류가 발생했습니다. 다시 시도해주세요.");
    } finally {
      setChecking(false);
    }
  };

  return (
    <form onSubmit={submit} className={`relative mx-auto w-full max-w-md rounded-2xl border p-6 ${dark ? "border-white/10 bg-white/5" : "border-zinc-200 bg-white"}`} data-member-login>
      {onClose ? (
        <button type="button" aria-label="닫기" onClick={onClose} className="absolute top-3 right-3 rounded p-1 opacity-60 hover:opacity-100">
          <X size={18} aria-hidden />
        </button>
      ) : null}
      <div className="mb-5 flex flex-col items-center text-center">
        <Church size={28} aria-hidden />
        <h3 className="mt-2 text-lg font-bold">성도 인증</h3>
        <p className="mt-1 text-sm opacity-70">이름과 전화번호로 본인 확인을 해주세요</p>
      </div>
      <label className="mb-3 block text-sm font-medium">
        이름
        <input autoFocus value={name} onChange={(e) => setName(e.target.value)} placeholder={SAMPLE_NAME} className={`mt-1 ${field}`} />
      </label>
      <label className="mb-4 block text-sm font-medium">
        전화번호
        <input type="tel" value={phone} onChange={(e) => setPhone(formatPhoneInput(e.target.value))} placeholder="010-0000-0000" className={`mt-1 ${field}`} />
      </label>
      {error ? (
        <p className="mb-3 flex items-center gap-2 rounded-lg bg-red-50 p-3 text-sm text-red-700" role="alert">
          <AlertCircle size={16} aria-hidden /> {error}
        </p>
      ) : null}
      <button type="submit" disabled={checking || !name.trim() || !phone} className="flex w-full items-center justify-center gap-2 rounded-lg bg-teal-600 py-3 font-semibold text-white disabled:opacity-50">
        {checking ? (
          <>
            <Loader2 size={16} className="animate-spin" aria-hidden /> 확인 중...
          </>
        ) : (
          "본인 확인"
        )}
      </button>
    </form>
  );
}
