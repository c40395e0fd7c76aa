"use client";
import { Check, Copy, Info } from "lucide-react";
import { useEffect, useRef, useState } from "react";

import { textOr } from "@/lib/website/rules";

import { cardTone, items, Reveal, RevealItem, SectionBody, SectionHeading, sectionTone, str, type SectionProps } from "../section-kit";

interface Account {
  type?: unknown;
  bank?: unknown;
  number?: unknown;
  holder?: unknown;
}

/** Puts a text on the clipboard, through a hidden text area when the clipboard is refused. */
async function copyText(value: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(value);
  } catch {
    const area = document.createElement("textarea");
    area.value = value;
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.append(area);
    area.select();
    document.execCommand("copy");
    area.remove();
  }
}

export function OfferingSection({ content, settings }: SectionProps) {
  const tone = sectionTone(settings, { background: "#ffffff", text: "#09090b" });
  const t = cardTone(tone.dark);
  const accounts = items<Account>(content.accounts);
  const [copied, setCopied] = useState<number | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => {
    if (timer.current) clearTimeout(timer.current);
  }, []);

  const copy = async (index: number, number: string) => {
    if (!number) return;
    await copyText(number.replace(/-/g, ""));
    setCopied(index);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setCopied(null), 2000);
  };

  const qr = str(content.qrImageUrl);
  const notice = str(content.notice);
  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }}>
      <SectionBody>
        <Reveal>
          <SectionHeading title={textOr(content.title, "헌금 안내")} subtitle={content.subtitle} muted={t.muted} />
          {accounts.length === 0 ? (
            <RevealItem className={`text-center ${t.muted}`}>헌금 계좌 정보가 등록되지 않았습니다.</RevealItem>
          ) : (
            <div className="grid grid-cols-1 gap-6 md:grid-cols-2 lg:grid-cols-3">
              {accounts.map((account, i) => {
                const number = str(account.number);
                return (
                  <RevealItem key={i} kind="zoom" className={`rounded-2xl p-6 ${t.card}`}>
                    <span className={`inline-block rounded-full px-3 py-1 text-xs font-semibold ${tone.dark ? "bg-white/10" : "bg-zinc-100"}`}>
                      {textOr(account.type, "헌금")}
                    </span>
                    <p className={`mt-4 text-sm ${t.muted}`}>{str(account.bank)}</p>
                    <div className="mt-1 flex items-center justify-between gap-2">
                      <span className="font-mono text-lg font-semibold">{number}</span>
                      <button
                        type="button"
                        title="계좌번호 복사"
                        aria-label="계좌번호 복사"
                        onClick={() => void copy(i, number)}
                        className={`rounded-lg p-2 ${tone.dark ? "hover:bg-white/10" : "hover:bg-zinc-100"}`}
                      >
                        {copied === i ? <Check size={16} className="text-green-600" aria-hidden /> : <Copy size={16} aria-hidden />}
                      </button>
                    </div>
                    <p className={`mt-2 text-sm ${t.muted}`}>예금주: {str(account.holder)}</p>
                    {copied === i ? <p className="mt-2 text-xs font-medium text-green-600" role="status">계좌번호가 복사되었습니다</p> : null}
                  </RevealItem>
                );
              })}
            </div>
          )}
          {qr ? (
            <RevealItem className="mt-10 flex flex-col items-center gap-2">
              <img src={qr} alt="간편 송금 QR코드" className="h-40 w-40 rounded-xl object-contain" />
              <span className={`text-sm ${t.muted}`}>간편 송금 QR코드</span>
            </RevealItem>
          ) : null}
          {notice ? (
            <RevealItem className={`mx-auto mt-10 flex max-w-2xl items-start gap-3 rounded-xl p-4 text-sm ${tone.dark ? "bg-white/5" : "bg-zinc-50"}`}>
              <Info size={18} className="mt-0.5 shrink-0" aria-hidden />
              <span className="break-keep">{notice}</span>
            </RevealItem>
          ) : null}
        </Reveal>
      </SectionBody>
    </div>
  );
}
