"use client";
// The security tab: the app lock (switch on, idle time, change the PIN,
// switch off) and the latest changes to the member register.
import { AlertCircle, CheckCircle2, Loader2 } from "lucide-react";
import { useState } from "react";

import { Button } from "@/components/common/button";
import { Field } from "@/components/common/field";
import { FormCard } from "@/components/common/form-card";
import { LOCK_TIMEOUT_OPTIONS, PIN_LENGTH, sanitizePinInput } from "@/lib/app-lock";
import { AUDIT_ACTION_LABELS, auditFieldLabel, parseChangedFields, type MemberAuditAction } from "@/lib/data";
import type { MemberAuditLogRow } from "@/lib/data/rows";
import { SECURITY_MESSAGES } from "@/lib/settings/security";
import { useSecuritySettings } from "@/components/settings/use-security-settings";

function PinField({ label, value, onChange, name }: { label: string; value: string; onChange: (v: string) => void; name: string }) {
  return (
    <Field label={label}>
      {(p) => (
        <input
          {...p}
          type="password"
          inputMode="numeric"
          autoComplete="off"
          maxLength={PIN_LENGTH}
          placeholder="숫자 6자리"
          value={value}
          onChange={(e) => onChange(sanitizePinInput(e.target.value))}
          data-pin-field={name}
        />
      )}
    </Field>
  );
}

function Spinner() {
  return <Loader2 size={14} className="animate-spin" aria-hidden />;
}

const ACTION_TONE: Record<string, string> = {
  delete: "bg-danger-soft text-danger",
  update: "bg-fill text-text-secondary",
  create: "bg-success-soft text-success",
  batch_create: "bg-success-soft text-success",
};

function AuditRow({ log }: { log: MemberAuditLogRow }) {
  const fields = Object.keys(parseChangedFields(log.changed_fields)).map(auditFieldLabel);
  return (
    <li className="flex items-start justify-between gap-3 px-3 py-2 text-[13px]">
      <div className="flex min-w-0 flex-col gap-0.5">
        <p className="flex flex-wrap items-center gap-2">
          <span className="tabular-nums text-text-tertiary">{String(log.created_at ?? "").replace("T", " ").slice(0, 16)}</span>
          <span className={`rounded-full px-2 py-0.5 text-[11px] font-semibold ${ACTION_TONE[log.action] ?? "bg-fill text-text-secondary"}`}>
            {AUDIT_ACTION_LABELS[log.action as MemberAuditAction] ?? log.action}
          </span>
          <span className="font-semibold text-text">{log.person_name}</span>
        </p>
        {fields.length > 0 ? <p className="text-[12px] text-text-secondary">{fields.join(" · ")}</p> : null}
      </div>
      <span className="shrink-0 text-[12px] text-text-tertiary">{log.performed_by}</span>
    </li>
  );
}

export function SecuritySettings() {
  const s = useSecuritySettings();
  const [pins, setPins] = useState({ newPin: "", confirm: "", current: "", changeNew: "", changeConfirm: "", offCurrent: "" });
  const pin = (key: keyof typeof pins) => ({ value: pins[key], onChange: (v: string) => setPins((p) => ({ ...p, [key]: v })), name: key });
  const clear = (...keys: (keyof typeof pins)[]) => setPins((p) => ({ ...p, ...Object.fromEntries(keys.map((k) => [k, ""])) }));

  if (!s.state) {
    return (
      <div className="flex justify-center p-10 text-text-secondary" aria-busy="true">
        <Loader2 size={20} className="animate-spin" aria-label="불러오는 중" />
      </div>
    );
  }
  const { enabled, timeoutMin, incomplete } = s.state;

  return (
    <div className="flex flex-col gap-4 break-keep" data-security-settings>
      <FormCard
        title="앱 잠금 (PIN)"
        aside={
          <span className={`rounded-full px-2.5 py-0.5 text-[12px] font-semibold ${enabled ? "bg-success-soft text-success" : "bg-fill text-text-secondary"}`} data-lock-status>
            {enabled ? "사용 중" : "사용 안 함"}
          </span>
        }
      >
        <p className="text-[13px] text-text-secondary">
          앱을 열 때와 자리를 비운 뒤에 PIN 6자리를 요구합니다. 사무실 공용 PC에서 교인 명부·헌금 내역이 아무에게나 열리지 않도록 보호합니다.
        </p>
        {incomplete ? (
          <p role="alert" className="rounded-lg bg-warning-soft px-3 py-2 text-[12px] text-warning" data-lock-incomplete>
            {SECURITY_MESSAGES.incomplete}
          </p>
        ) : null}
        {enabled ? (
          <Field label="자동 잠금까지의 유휴 시간" hint="설정한 시간 동안 입력이 없으면 자동으로 잠깁니다. 상단 바의 자물쇠 버튼으로 즉시 잠글 수도 있습니다.">
            {(p) => (
              <select {...p} value={timeoutMin} disabled={s.saving} onChange={(e) => void s.setTimeoutMin(Number(e.target.value))} data-lock-timeout>
                {LOCK_TIMEOUT_OPTIONS.map((o) => (
                  <option key={o.value} value={o.value}>
                    {o.label}
                  </option>
                ))}
              </select>
            )}
          </Field>
        ) : (
          <>
            <div className="grid grid-cols-1 gap-3 sm:grid-cols-2">
              <PinField label="새 PIN" {...pin("newPin")} />
              <PinField label="새 PIN 확인" {...pin("confirm")} />
            </div>
            <div>
              <Button
                variant="primary"
                disabled={s.saving || !pins.newPin || !pins.confirm}
                onClick={async () => (await s.enable(pins.newPin, pins.confirm)) && clear("newPin", "confirm")}
                data-lock-enable
              >
                {s.saving ? <Spinner /> : null}잠금 설정
              </Button>
            </div>
          </>
        )}
      </FormCard>

      {enabled ? (
        <FormCard title="PIN 변경 · 잠금 해제">
          <div className="grid grid-cols-1 gap-3 sm:grid-cols-3">
            <PinField label="현재 PIN" {...pin("current")} />
            <PinField label="새 PIN" {...pin("changeNew")} />
            <PinField label="새 PIN 확인" {...pin("changeConfirm")} />
          </div>
          <div>
            <Button
              disabled={s.saving || !pins.current || !pins.changeNew || !pins.changeConfirm}
              onClick={async () => (await s.change(pins.current, pins.changeNew, pins.changeConfirm)) && clear("current", "changeNew", "changeConfirm")}
              data-lock-change
            >
              PIN 변경
            </Button>
          </div>
          <div className="flex flex-col gap-3 border-t border-line pt-3">
            <p className="text-[13px] text-text-secondary">잠금을 해제하려면 현재 PIN을 입력하세요. 데이터는 그대로 유지됩니다.</p>
            <div className="grid grid-cols-1 items-end gap-3 sm:grid-cols-2">
              <PinField label="현재 PIN" {...pin("offCurrent")} />
              <div>
                <Button variant="danger" disabled={s.saving || !pins.offCurrent} onClick={async () => (await s.disable(pins.offCurrent)) && clear("offCurrent")} data-lock-disable>
                  잠금 해제
                </Button>
              </div>
            </div>
          </div>
        </FormCard>
      ) : null}

      {s.message ? (
        <p
          role={s.message.ok ? "status" : "alert"}
          className={`flex items-start gap-2 rounded-lg px-4 py-3 text-[13px] ${s.message.ok ? "bg-success-soft text-success" : "bg-danger-soft text-danger"}`}
          data-security-message={s.message.ok ? "ok" : "error"}
        >
          {s.message.ok ? <CheckCircle2 size={16} className="mt-0.5 shrink-0" aria-hidden /> : <AlertCircle size={16} className="mt-0.5 shrink-0" aria-hidden />}
          <span>{s.message.text}</span>
        </p>
      ) : null}

      <section aria-label="잠금의 범위" className="rounded-xl bg-fill p-4 text-[12px] text-text-secondary">
        <h2 className="mb-1 font-bold text-text">잠금의 범위</h2>
        <p>
          앱 잠금은 화면 접근을 통제하는 기능이며, PIN은 일방향 암호화되어 저장됩니다. 데이터 파일 자체의 암호화(도난·분실 대비)는 별도 기능으로 제공될 예정입니다.
        </p>
      </section>

      <FormCard
        title="교인 명부 변경 이력"
        description="교인 등록·수정·삭제가 자동으로 기록됩니다 (최근 50건). 교인별 상세 이력은 교적 관리의 상세 화면에서 확인하세요."
      >
        {s.logs.length === 0 ? (
          <p className="text-[13px] text-text-tertiary">아직 기록된 변경 이력이 없습니다.</p>
        ) : (
          <ul className="flex max-h-96 flex-col divide-y divide-line overflow-y-auto rounded-lg border border-line" data-audit-list>
            {s.logs.map((log) => (
              <AuditRow key={log.id} log={log} />
            ))}
          </ul>
        )}
      </FormCard>
    </div>
  );
}
