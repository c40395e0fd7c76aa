"use client";
// The backup tab's reset section: keep or clear the church's basic
// information, type "초기화", and the registered data is emptied after a
// fresh backup (lib/backup/reset.ts). It shares the tab's busy flag and
// message bar.
import { Loader2 } from "lucide-react";
import { useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { canReset, RESET_CONFIRM_TEXT } from "@/lib/backup/reset";

export function DataResetCard({ busy, onReset }: { busy: boolean; onReset: (keepSetup: boolean, typed: string) => Promise<void> }) {
  const [keepSetup, setKeepSetup] = useState(true);
  const [typed, setTyped] = useState("");
  return (
    <section aria-label="등록 데이터 초기화" className="flex flex-col gap-3 rounded-xl border border-danger bg-card p-5 break-keep" data-reset-card>
      <h2 className="text-[15px] font-bold text-danger">등록 데이터 초기화</h2>
      <p className="text-[13px] text-text">
        성도, 헌금·지출·예산, 작성 문서, 문서 등록 목록, 주보, 행사, 갤러리 등록 목록, 홈페이지 설정과 이력을 모두 삭제합니다.
      </p>
      <fieldset disabled={busy} className="flex flex-col gap-2 text-[13px] text-text">
        <legend className="mb-1 text-[12px] font-semibold text-text-secondary">교회 기본정보를 남길까요?</legend>
        <label className="flex items-center gap-2">
          <input type="radio" name="reset-keep-setup" checked={keepSetup} onChange={() => setKeepSetup(true)} data-reset-keep />
          남기기 — 교회명·교단·주소·담임목사 등 유지
        </label>
        <label className="flex items-center gap-2">
          <input type="radio" name="reset-keep-setup" checked={!keepSetup} onChange={() => setKeepSetup(false)} data-reset-clear />
          함께 삭제 — 교회 기본정보부터 다시 설정
        </label>
      </fieldset>
      <p className="text-[12px] text-text-tertiary">
        먼저 자동 백업하며 백업 실패 시 중단합니다. 기존 백업, 컴퓨터에 보관된 문서·사진 파일, 앱 잠금은 삭제되지 않습니다. 웹에 발행한 자료에는 적용되지 않습니다.
      </p>
      <label className="flex max-w-xs flex-col gap-1 text-[12px] font-semibold text-text-secondary">
        확인을 위해 ‘{RESET_CONFIRM_TEXT}’를 입력하세요
        <input aria-label="초기화 확인" className={controlClass} value={typed} onChange={(e) => setTyped(e.target.value)} disabled={busy} data-reset-confirm />
      </label>
      <div>
        <Button variant="danger" disabled={!canReset(typed, busy)} onClick={() => void onReset(keepSetup, typed)} data-reset>
          {busy ? (
            <>
              <Loader2 size={14} className="animate-spin" aria-hidden />
              처리 중...
            </>
          ) : (
            "백업 후 초기화"
          )}
        </Button>
      </div>
    </section>
  );
}
