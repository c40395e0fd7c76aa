"use client";
// The cards of the backup tab: automatic copies, encrypted export, restore,
// and the message bar. Each card shows state and hands clicks to the tab's
// hook; none of them reaches the data or the shell.
import { AlertCircle, CheckCircle2, Loader2 } from "lucide-react";
import { useEffect, useRef, useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { FormCard } from "@/components/common/form-card";
import type { PickedBackup } from "@/lib/backup/export";
import type { BackupStep } from "@/lib/backup/port";
import type { BackupEntry } from "@/lib/backup/local";
import { backupDisplayName, lastBackupLabel } from "@/lib/backup/rules";
import type { BackupMessage } from "@/components/backup/use-backup-message";

function Spinner() {
  return <Loader2 size={14} className="animate-spin" aria-hidden />;
}

export function AutoBackupCard(props: { lastAt: string | null; backups: BackupEntry[]; busy: boolean; onBackup: () => void }) {
  return (
    <FormCard title="자동 백업" aside={<span className="text-[12px] text-text-tertiary">앱 시작 시 하루 1회 · 최근 7개 보관</span>}>
      <div className="flex flex-wrap items-center justify-between gap-3">
        <p className="text-[13px] text-text" data-last-backup>
          마지막 백업: {lastBackupLabel(props.lastAt) ?? "아직 없음"}
        </p>
        <Button variant="primary" onClick={props.onBackup} disabled={props.busy} data-backup-now>
          {props.busy ? <Spinner /> : null}지금 백업
        </Button>
      </div>
      {props.backups.length > 0 ? (
        <ul className="flex flex-col divide-y divide-line rounded-lg border border-line" data-backup-list>
          {props.backups.map((b) => (
            <li key={b.name} className="flex items-center justify-between gap-3 px-3 py-2 text-[13px]">
              <span className="tabular-nums text-text">{backupDisplayName(b.name)}</span>
              <span className="min-w-0 truncate text-[12px] text-text-tertiary" title={b.path}>
                {b.name}
              </span>
            </li>
          ))}
        </ul>
      ) : null}
      <p className="text-[12px] text-text-tertiary">
        자동 백업은 이 PC의 앱 데이터 폴더(backups)에 저장됩니다. PC 고장·분실에 대비하려면 아래에서 암호화 백업을 USB 등 다른 곳으로 내보내 두세요.
      </p>
    </FormCard>
  );
}

const EXPORT_TEXT: Record<BackupStep["phase"], string> = {
  copy: "데이터 사본을 만드는 중입니다…",
  key: "비밀번호로 암호화 키를 만드는 중입니다…",
  cipher: "암호화하는 중입니다…",
  write: "파일을 저장하는 중입니다…",
};

const RESTORE_TEXT: Record<BackupStep["phase"], string> = {
  copy: "백업 파일을 여는 중입니다…",
  key: "비밀번호를 확인하는 중입니다…",
  cipher: "백업 파일을 푸는 중입니다…",
  write: "복원할 자료를 검사하고 교체하는 중입니다…",
};

/** The progress line of an export or a restore. */
function StepLine({ step, texts, ...data }: { step: BackupStep; texts: Record<BackupStep["phase"], string> } & Record<`data-${string}`, boolean>) {
  return (
    <span role="status" className="text-[12px] text-text-secondary" {...data}>
      {texts[step.phase]}
      {step.percent !== null ? ` (${step.percent}%)` : null}
    </span>
  );
}

export function ExportCard(props: {
  busy: boolean;
  step: BackupStep | null;
  onExport: (password: string, confirmation: string) => Promise<boolean>;
}) {
  const [password, setPassword] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const submit = async () => {
    if (await props.onExport(password, confirmation)) {
      setPassword("");
      setConfirmation("");
    }
  };
  return (
    <FormCard title="암호화 백업 내보내기" description="USB·외장하드·클라우드 보관용. 항상 암호화되어 저장됩니다 (.rasubak)">
      <div className="grid grid-cols-2 gap-3">
        <label className="flex flex-col gap-1 text-[12px] font-semibold text-text-secondary">
          백업 비밀번호
          <input type="password" autoComplete="new-password" placeholder="4자 이상" className={controlClass} value={password} onChange={(e) => setPassword(e.target.value)} disabled={props.busy} data-export-password />
        </label>
        <label className="flex flex-col gap-1 text-[12px] font-semibold text-text-secondary">
          비밀번호 확인
          <input type="password" autoComplete="new-password" placeholder="다시 입력" className={controlClass} value={confirmation} onChange={(e) => setConfirmation(e.target.value)} disabled={props.busy} data-export-confirm />
        </label>
      </div>
      <div className="flex flex-wrap items-center gap-3">
        <Button variant="primary" onClick={() => void submit()} disabled={props.busy || !password || !confirmation} data-export>
          {props.step ? <Spinner /> : null}위치 선택 후 내보내기
        </Button>
        {props.step ? <StepLine step={props.step} texts={EXPORT_TEXT} data-export-progress /> : null}
      </div>
      <p className="text-[12px] text-warning">⚠ 비밀번호를 잊으면 이 백업 파일은 누구도 열 수 없습니다. 비밀번호는 별도 안전한 곳에 기록해 두세요.</p>
    </FormCard>
  );
}

export function RestoreCard(props: {
  busy: boolean;
  picked: PickedBackup | null;
  step: BackupStep | null;
  onPick: () => Promise<boolean>;
  onRestore: (password: string) => Promise<void>;
}) {
  const [password, setPassword] = useState("");
  const pick = async () => {
    if (await props.onPick()) setPassword("");
  };
  const { picked } = props;
  return (
    <FormCard title="백업 복원" description="암호화 백업(.rasubak) 또는 자동 백업(.db) 파일로 데이터를 되돌립니다" data-restore-card>
      <div className="flex flex-wrap items-center gap-3">
        <Button onClick={() => void pick()} disabled={props.busy} data-pick-backup>
          백업 파일 선택
        </Button>
        {picked ? (
          <span className="min-w-0 wrap-anywhere text-[13px] text-text" title={picked.path} data-picked-backup>
            {picked.name} {picked.encrypted ? "(암호화됨)" : "(자동 백업)"}
          </span>
        ) : null}
      </div>
      {picked?.encrypted ? (
        <label className="flex max-w-xs flex-col gap-1 text-[12px] font-semibold text-text-secondary">
          백업 비밀번호
          <input type="password" autoComplete="off" className={controlClass} value={password} onChange={(e) => setPassword(e.target.value)} disabled={props.busy} data-restore-password />
        </label>
      ) : null}
      {picked ? (
        <div className="flex flex-wrap items-center gap-3">
          <Button variant="danger" onClick={() => void props.onRestore(password)} disabled={props.busy || (picked.encrypted && !password)} data-restore>
            {props.busy ? <Spinner /> : null}복원 실행
          </Button>
          {props.step ? <StepLine step={props.step} texts={RESTORE_TEXT} data-restore-progress /> : null}
        </div>
      ) : null}
      <p className="text-[12px] text-text-tertiary">복원 전 현재 데이터는 안전 사본(rasu.db.pre-restore)으로 자동 보관되며, 복원 후 앱이 새로고침됩니다.</p>
    </FormCard>
  );
}

/**
 * The tab's one message bar. It keeps its place after the cards, but while a
 * message lasts it stays pinned to the bottom edge of the visible area when
 * that place lies below it, and each new message brings it into view, so an
 * answer to a button at the top of the tab is never out of sight.
 */
export function MessageBar({ message }: { message: BackupMessage | null }) {
  const bar = useRef<HTMLParagraphElement | null>(null);
  useEffect(() => {
    if (message) bar.current?.scrollIntoView({ block: "nearest" });
  }, [message]);
  if (!message) return null;
  const Icon = message.ok ? CheckCircle2 : AlertCircle;
  return (
    <p
      ref={bar}
      role={message.ok ? "status" : "alert"}
      className={`sticky bottom-4 z-10 flex items-start gap-2 rounded-lg px-4 py-3 text-[13px] shadow-md ${message.ok ? "bg-success-soft text-success" : "bg-danger-soft text-danger"}`}
      data-backup-message={message.ok ? "ok" : "error"}
    >
      <Icon size={16} className="mt-0.5 shrink-0" aria-hidden />
      <span>{message.text}</span>
    </p>
  );
}
