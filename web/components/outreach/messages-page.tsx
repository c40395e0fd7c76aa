"use client";
// Message preparation: pick members with a phone, write one text with
// placeholders, and store the personalised texts as a preparation record.
// Nothing is sent; the page says so.
import { CheckCircle2, History, Loader2, PenSquare, Save, Send, X } from "lucide-react";
import { useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { groupKo } from "@/lib/format";
import { PREVIEW_SAMPLE_NAME, SMS_BYTE_LIMIT, countMessageBytes, messageTypeOf, previewMessage, referenceCost } from "@/lib/outreach/messages";

import { MessageFinder } from "./message-finder";
import { MessageHistory } from "./message-history";
import { useMessageCompose } from "./use-message-compose";

const TABS = [
  { key: "compose", label: "새 메시지 작성", icon: PenSquare },
  { key: "history", label: "발송 내역", icon: History },
] as const;

export function MessagesPage() {
  const [tab, setTab] = useState<(typeof TABS)[number]["key"]>("compose");
  return (
    <div className="flex flex-col gap-5" data-messages-page="">
      <div role="tablist" className="flex gap-1 border-b border-line">
        {TABS.map(({ key, label, icon: Icon }) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={tab === key}
            onClick={() => setTab(key)}
            className={`-mb-px inline-flex items-center gap-1.5 border-b-2 px-4 py-2 text-[13px] ${tab === key ? "border-brand font-bold text-brand" : "border-transparent text-text-secondary"}`}
          >
            <Icon size={14} aria-hidden />
            {label}
          </button>
        ))}
      </div>
      {tab === "compose" ? <Compose /> : <MessageHistory />}
    </div>
  );
}

function Compose() {
  const c = useMessageCompose();
  if (c.loading) {
    return (
      <div className="flex items-center justify-center gap-2 py-16 text-[13px] text-text-secondary">
        <Loader2 size={16} className="animate-spin" aria-hidden /> 교적 데이터를 불러오는 중...
      </div>
    );
  }
  const type = messageTypeOf(c.template);
  const bytes = countMessageBytes(c.template);
  const first = c.recipients[0] ?? null;
  return (
    <div className="grid grid-cols-1 gap-5 lg:grid-cols-[1fr_300px]">
      <div className="rounded-xl border border-line bg-accent p-3 text-[13px] text-text lg:col-span-2">
        <p className="break-keep">실제 발송은 운영 서버와 인증 연결이 필요합니다. 지금은 개인화한 메시지를 이 PC에 준비 기록으로 저장할 수 있습니다.</p>
        {c.loadError ? (
          <p role="alert" className="mt-1 text-danger">
            교인 조회 실패: {c.loadError}
          </p>
        ) : null}
      </div>
      {c.savedCount !== null ? (
        <div className="flex items-start gap-3 rounded-xl border border-success bg-success-soft p-3 text-[13px] text-success lg:col-span-2" data-saved-banner="">
          <CheckCircle2 size={18} aria-hidden />
          <div className="flex-1">
            <p className="font-bold">문자 준비 기록 저장 완료</p>
            <p className="break-keep">총 {c.savedCount}명의 완성 메시지를 이 PC에 저장했습니다. 아직 전송하지 않았습니다.</p>
          </div>
          <button type="button" onClick={c.dismissSaved} className="rounded-md border border-success px-2 py-1 text-[12px]">
            닫기
          </button>
        </div>
      ) : null}

      <div className="flex min-w-0 flex-col gap-5">
        <section className="flex flex-col gap-3">
          <h2 className="text-[15px] font-bold text-text">1. 발송 대상 선택</h2>
          <p className="text-[12px] text-text-tertiary">필터 또는 이름 검색으로 성도를 찾아 발송 대상에 추가하세요.</p>
          <div className="flex flex-wrap items-center gap-2 text-[13px]">
            <span className="font-semibold text-text" data-recipient-count="">
              발송 대상 {c.recipients.length}명
            </span>
            {c.recipients.length > 0 ? (
              <button type="button" onClick={c.clear} className="rounded-md border border-line px-2 py-1 text-[12px]">
                전체 해제
              </button>
            ) : null}
            <button type="button" onClick={c.selectAll} className="rounded-md border border-line px-2 py-1 text-[12px]">
              전체 선택 ({c.eligible.length})
            </button>
          </div>
          {c.recipients.length > 0 ? (
            <div className="flex max-h-[120px] flex-wrap gap-1.5 overflow-y-auto rounded-lg border border-line-soft p-2">
              {c.recipients.slice(0, 500).map((m) => (
                <button key={m.id} type="button" title="클릭하여 제거" onClick={() => c.toggle(m.id)} className="inline-flex items-center gap-1 rounded-full bg-brand-soft px-2 py-0.5 text-[12px] text-brand">
                  {m.name}
                  {m.role ? <span className="text-text-tertiary">{m.role}</span> : null}
                  <X size={11} aria-hidden />
                </button>
              ))}
              {c.recipients.length > 500 ? <span className="text-[12px] text-text-tertiary">외 {c.recipients.length - 500}명</span> : null}
            </div>
          ) : null}
          <MessageFinder members={c.members} eligible={c.eligible} selected={c.selected} onToggle={c.toggle} onChange={c.change} />
        </section>

        <section className="flex flex-col gap-2">
          <h2 className="text-[15px] font-bold text-text">2. 메시지 작성</h2>
          <p className="break-keep text-[12px] text-text-tertiary">
            메시지 본문에 <b>#{"{이름}"}</b>, <b>#{"{직분}"}</b>, <b>#{"{소속}"}</b>을 입력하면 받는 사람의 정보로 자동 변환되어 발송됩니다.
          </p>
          <div className="relative">
            <textarea aria-label="메시지 본문" rows={8} className={`${controlClass} pb-8`} placeholder="발송할 메시지 내용을 입력하세요..." value={c.template} onChange={(e) => c.setTemplate(e.target.value)} />
            <div className="absolute bottom-2 right-3 flex items-center gap-2 text-[11px]">
              <span className={`rounded px-1.5 py-0.5 font-semibold ${type === "LMS" ? "bg-warning-soft text-warning" : "bg-fill text-text-secondary"}`} data-message-type={type}>
                {type === "LMS" ? "LMS (장문)" : "SMS (단문)"}
              </span>
              <span className="text-text-tertiary" data-byte-count={bytes}>
                {bytes} / {SMS_BYTE_LIMIT} bytes (초과시 LMS)
              </span>
            </div>
          </div>
        </section>

        <div className="flex flex-wrap items-center justify-between gap-3 rounded-xl border border-line bg-card p-4">
          <div>
            <p className="text-[12px] text-text-tertiary">참고 비용 (요금 확인 필요)</p>
            <p className="text-[18px] font-bold text-text" data-cost="">
              {groupKo(referenceCost(c.recipients.length, type))}원
            </p>
          </div>
          <Button variant="primary" onClick={() => void c.save()} disabled={c.saving || c.loadError !== null || c.recipients.length === 0}>
            {c.saving ? (
              <>
                <Loader2 size={14} className="animate-spin" aria-hidden /> 저장 중...
              </>
            ) : (
              <>
                <Save size={14} aria-hidden /> 준비 기록 저장
              </>
            )}
          </Button>
        </div>
      </div>

      <aside className="flex flex-col rounded-[28px] border-4 border-text bg-card p-4 lg:sticky lg:top-4 lg:self-start" aria-label="미리보기">
        <p className="text-center text-[14px] font-bold text-text">새 메시지</p>
        <p className="mt-1 border-b border-line pb-2 text-[12px] text-text-secondary">
          받는 사람: {first ? first.name : PREVIEW_SAMPLE_NAME}
          {c.recipients.length > 1 ? ` 외 ${c.recipients.length - 1}명` : ""}
        </p>
        <div className="min-h-[240px] py-3">
          {c.template ? (
            <div className="ml-auto max-w-[85%] whitespace-pre-wrap break-keep rounded-2xl rounded-br-sm bg-brand px-3 py-2 text-[13px] text-on-brand">{previewMessage(c.template, first)}</div>
          ) : (
            <p className="break-keep text-center text-[12px] text-text-tertiary">메시지를 입력하면 이곳에 미리보기가 나타납니다.</p>
          )}
        </div>
        <div className="flex items-center gap-2 rounded-full border border-line px-3 py-1.5 text-[12px] text-text-tertiary">
          <span className="flex-1">문자 메시지</span>
          <Send size={14} aria-hidden />
        </div>
      </aside>
    </div>
  );
}
