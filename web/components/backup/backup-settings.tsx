"use client";
// The backup tab of the settings: the first-backup guide, the automatic
// copies, the encrypted export, the restore, the data reset and the message
// bar. Outside the
// desktop shell it shows only a notice.
import Link from "next/link";

import { isInShell } from "@/lib/shell/desktop";
import { useBackupTab } from "@/components/backup/use-backup-tab";

import { AutoBackupCard, ExportCard, MessageBar, RestoreCard } from "./backup-cards";
import { DataResetCard } from "./data-reset-card";

const IN_SHELL = typeof window !== "undefined" && isInShell();

export function BackupSettings() {
  if (!IN_SHELL) {
    return <p className="rounded-xl border border-line bg-card p-5 text-[13px] text-text-secondary">백업은 교인 데이터가 저장된 데스크톱 앱에서만 사용할 수 있습니다.</p>;
  }
  return <BackupSettingsInShell />;
}

function BackupSettingsInShell() {
  const tab = useBackupTab();
  return (
    <div className="flex flex-col gap-4" data-backup-settings>
      <section className="rounded-xl border border-line bg-card p-5 text-[13px] text-text" aria-label="첫 백업 안내">
        <h2 className="mb-2 text-[15px] font-bold">첫 백업은 이렇게 진행하세요</h2>
        <ol className="mb-2 list-decimal space-y-1 pl-5">
          <li>등록한 교인과 자료를 확인한 뒤 아래 ‘지금 백업’을 누르세요.</li>
          <li>완료 메시지와 마지막 백업 시간이 갱신됐는지 확인하세요. 사본은 이 PC에 저장됩니다.</li>
          <li>PC 고장에도 대비하려면 비밀번호를 정하고 ‘위치 선택 후 내보내기’로 USB 등 다른 곳에 보관하세요.</li>
        </ol>
        <p className="mb-2 text-text-secondary">
          ‘복원’은 기존 백업으로 현재 자료를 교체하는 기능입니다. 처음 자료를 등록할 때는 사용하지 않습니다. 교인 엑셀은 교인 명부 가져오기에서 등록하세요.
        </p>
        <Link href="/dashboard/setup?tab=guide" className="font-semibold text-brand">
          시작 가이드로 돌아가기
        </Link>
      </section>
      <p className="rounded-xl border border-line bg-page-alt p-4 text-[12px] text-text-secondary">
        백업에는 로컬 DB의 교인·헌금·문서·행정 기록이 포함됩니다. 교회 프로필 등 브라우저 설정, 외부 이미지·첨부 원본, 공개 사이트 서버 자료는 포함되지 않습니다. 복원 후 해당 설정을 별도로 확인하세요.
      </p>
      {tab.restartRequired ? (
        <div>
          <button type="button" onClick={() => window.location.reload()} className="rounded-lg bg-brand px-4 py-2 text-[13px] font-semibold text-on-brand" data-reopen>
            기존 자료로 앱 다시 열기
          </button>
        </div>
      ) : null}
      <AutoBackupCard lastAt={tab.lastAt} backups={tab.backups} busy={tab.busy} onBackup={() => void tab.backupNow()} />
      <ExportCard busy={tab.busy} step={tab.exportStep} onExport={tab.exportNow} />
      <RestoreCard busy={tab.busy} picked={tab.picked} step={tab.restoreStep} onPick={tab.pick} onRestore={tab.restore} />
      <DataResetCard busy={tab.busy} onReset={tab.reset} />
      <MessageBar message={tab.message} />
      <section className="rounded-xl bg-fill p-4 text-[12px] text-text-secondary" aria-label="백업 보관 원칙">
        <h2 className="mb-1 font-bold text-text">백업 보관 원칙</h2>
        <p>
          로컬 자동 백업은 실수 삭제·파일 손상 대비용이고, PC 자체의 고장·도난에는 외부 매체로 내보낸 암호화 백업이 필요합니다. 내보낸 파일은 항상 암호화되므로 평문 명부가 외부에 남지 않습니다.
        </p>
      </section>
    </div>
  );
}
