"use client";
import { CheckCircle2, Heart, Loader2, MessageSquare, Phone, Send, User } from "lucide-react";
import { useState, type FormEvent } from "react";

import { formatPhoneInput, MOBILE_NUMBER, textOr } from "@/lib/website/rules";

import { SAMPLE_NAME } from "../member-login-card";
import { Reveal, RevealItem, SectionBody, sectionTone, type SectionProps } from "../section-kit";
import { clientFor } from "../use-site-read";

const AGES = ["10대", "20대", "30대", "40대", "50대", "60대 이상"];
const REASONS = ["지인 소개", "온라인 검색", "교회 주변 거주", "전도", "기타"];

type Errors = Partial<Record<"name" | "phone", string>>;

export function ContactFormSection({ content, settings, siteKey }: SectionProps) {
  const tone = sectionTone(settings, { background: "#ffffff", text: "#09090b" });
  const newcomer = content.formType === "newcomer";
  const [values, setValues] = useState({ name: "", phone: "", message: "", age: "", reason: "" });
  const [errors, setErrors] = useState<Errors>({});
  const [sending, setSending] = useState(false);
  const [failed, setFailed] = useState(false);
  const [done, setDone] = useState(false);
  const card = tone.dark ? "border-white/10 bg-white/5" : "border-zinc-200 bg-white";
  const input = `w-full rounded-lg border py-2.5 pr-3 pl-9 outline-none ${tone.dark ? "border-white/10 bg-white/5" : "border-zinc-200 bg-white"}`;

  const set = (key: keyof typeof values, value: string) => {
    setValues((v) => ({ ...v, [key]: value }));
    if (key === "name" || key === "phone") setErrors((e) => ({ ...e, [key]: undefined }));
  };

  const submit = async (e: FormEvent) => {
    e.preventDefault();
    const next: Errors = {};
    if (!values.name.trim()) next.name = "이름을 입력해주세요.";
    if (newcomer && !values.phone.trim()) next.phone = "연락처를 입력해주세요.";
    else if (values.phone.trim() && !MOBILE_NUMBER.test(values.phone.trim())) next.phone = "올바른 연락처 형식을 입력해주세요.";
    setErrors(next);
    if (Object.keys(next).length > 0) return;
    setSending(true);
    setFailed(false);
    const fields: Record<string, unknown> = {
      type: newcomer ? "newcomer" : "general",
      name: values.name.trim(),
      phone: values.phone.trim(),
      message: values.message.trim(),
    };
    if (newcomer) Object.assign(fields, { age_group: values.age, visit_reason: values.reason });
    const res = await clientFor(siteKey).createContactSubmission(fields);
    setSending(false);
    if (res.error) {
      console.error("Contact form submission error:", res.error);
      setFailed(true);
    } else setDone(true);
  };

  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }} data-contact-form>
      <SectionBody>
        <Reveal className="grid grid-cols-1 gap-10 lg:grid-cols-2">
          <RevealItem className="flex flex-col justify-center">
            <div className="mb-6 flex h-14 w-14 items-center justify-center rounded-2xl bg-rose-500/10 text-rose-500">
              <Heart size={26} aria-hidden />
            </div>
            <h2 className="text-3xl font-bold break-keep md:text-4xl">{textOr(content.title, newcomer ? "새가족 등록" : "문의하기")}</h2>
            <p className="mt-4 text-lg break-keep opacity-70">{textOr(content.subtitle, "교회에 대해 궁금한 점이 있으시면 편하게 남겨주세요.")}</p>
          </RevealItem>
          <RevealItem kind="zoom" className={`rounded-2xl border p-6 md:p-8 ${card}`}>
            {done ? (
              <div className="flex flex-col items-center py-10 text-center" role="status">
                <div className="flex h-16 w-16 items-center justify-center rounded-full bg-green-100 text-green-600">
                  <CheckCircle2 size={32} aria-hidden />
                </div>
                <p className="mt-4 text-lg font-semibold break-keep">{textOr(content.successMessage, "문의가 접수되었습니다. 곧 연락드리겠습니다.")}</p>
                <p className="mt-1 opacity-70">감사합니다.</p>
              </div>
            ) : (
              <form onSubmit={submit} noValidate className="space-y-4">
                <label className="block text-sm font-medium">
                  이름 <span className="text-red-500">*</span>
                  <span className="relative mt-1 block">
                    <User size={16} className="absolute top-3 left-3 opacity-50" aria-hidden />
                    <input value={values.name} onChange={(e) => set("name", e.target.value)} placeholder={SAMPLE_NAME} className={input} />
                  </span>
                  {errors.name ? <span className="mt-1 block text-xs text-red-500">{errors.name}</span> : null}
                </label>
                <label className="block text-sm font-medium">
                  연락처 {newcomer ? <span className="text-red-500">*</span> : null}
                  <span className="relative mt-1 block">
                    <Phone size={16} className="absolute top-3 left-3 opacity-50" aria-hidden />
                    <input type="tel" value={values.phone} onChange={(e) => set("phone", formatPhoneInput(e.target.value))} placeholder="010-0000-0000" className={input} />
                  </span>
                  {errors.phone ? <span className="mt-1 block text-xs text-red-500">{errors.phone}</span> : null}
                </label>
                {newcomer ? (
                  <div className="grid grid-cols-2 gap-3">
                    <label className="block text-sm font-medium">
                      연령대
                      <select value={values.age} onChange={(e) => set("age", e.target.value)} className={`mt-1 w-full rounded-lg border p-2.5 ${card}`}>
                        <option value="">선택해주세요</option>
                        {AGES.map((a) => (
                          <option key={a}>{a}</option>
                        ))}
                      </select>
                    </label>
                    <label className="block text-sm font-medium">
                      방문 경로
                      <select value={values.reason} onChange={(e) => set("reason", e.target.value)} className={`mt-1 w-full rounded-lg border p-2.5 ${card}`}>
                        <option value="">선택해주세요</option>
                        {REASONS.map((r) => (
                          <option key={r}>{r}</option>
                        ))}
                      </select>
                    </label>
                  </div>
                ) : null}
                <label className="block text-sm font-medium">
                  {newcomer ? "기도제목 / 하고 싶은 말" : "문의 내용"}
                  <span className="relative mt-1 block">
                    <MessageSquare size={16} className="absolute top-3 left-3 opacity-50" aria-hidden />
                    <textarea rows={4} value={values.message} onChange={(e) => set("message", e.target.value)} placeholder={newcomer ? "자유롭게 작성해주세요 (선택)" : "문의 내용을 작성해주세요"} className={input} />
                  </span>
                </label>
                <button type="submit" disabled={sending} className="flex w-full items-center justify-center gap-2 rounded-lg bg-zinc-900 py-3 font-semibold text-white disabled:opacity-60">
                  {sending ? (
                    <>
                      <Loader2 size={16} className="animate-spin" aria-hidden /> 제출 중...
                    </>
                  ) : (
                    <>
                      <Send size={16} aria-hidden /> {newcomer ? "등록하기" : "문의 보내기"}
                    </>
                  )}
                </button>
                {failed ? <p className="text-sm text-red-500" role="alert">제출 중 오류가 발생했습니다. 다시 시도해주세요.</p> : null}
              </form>
            )}
          </RevealItem>
        </Reveal>
      </SectionBody>
    </div>
  );
}

