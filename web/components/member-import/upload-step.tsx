"use client";
// The first step: choose the member workbook, or save the template to fill in.
import Link from "next/link";
import { Download, FileSpreadsheet, LoaderCircle } from "lucide-react";
import { useRef, useState } from "react";

import { downloadMemberTemplate } from "@/lib/member-import/download";
import { messageDialog } from "@/lib/dialogs";
import { WORKBOOK_OR_CSV_ACCEPT } from "@/lib/spreadsheet/accept";

const POINTS = [
  ["파일 선택", ".xlsx, .xls, .csv 지원"],
  ["열 연결 확인", "자동 연결 결과를 직접 검토"],
  ["검수 후 저장", "신규·중복·오류를 확인"],
] as const;

export function UploadStep({
  reading,
  progress,
  onFile,
}: {
  reading: boolean;
  progress: string | null;
  onFile: (file: File) => void;
}) {
  const input = useRef<HTMLInputElement>(null);
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);

  const saveTemplate = async () => {
    setSaving(true);
    setSaved(false);
    const answer = await downloadMemberTemplate();
    setSaving(false);
    if (answer.error !== null) await messageDialog(answer.error, { kind: "error" });
    else setSaved(answer.data === "saved");
  };

  return (
    <div className="flex flex-col gap-5" data-import-step="upload">
      <div>
        <h2 className="text-[18px] font-bold text-text">교인 명부를 한 번에 옮겨보세요</h2>
        <p className="mt-1 text-[13px] text-text-secondary">엑셀 파일을 올린 뒤 열 연결과 오류를 확인하고 저장합니다.</p>
      </div>

      <ol className="grid gap-2 sm:grid-cols-3">
        {POINTS.map(([title, text], i) => (
          <li key={title} className="flex items-start gap-2 rounded-lg bg-page-alt p-3">
            <span className="flex h-6 w-6 shrink-0 items-center justify-center rounded-full bg-brand-soft text-[12px] font-bold text-brand">{i + 1}</span>
            <span className="text-[13px]">
              <b className="block text-text">{title}</b>
              <span className="text-text-secondary">{text}</span>
            </span>
          </li>
        ))}
      </ol>

      <div className="grid gap-3 md:grid-cols-2">
        <button
          type="button"
          disabled={reading}
          onClick={() => input.current?.click()}
          className="flex flex-col items-start gap-1 rounded-xl border-2 border-dashed border-brand bg-brand-soft p-4 text-left disabled:opacity-60"
          data-choose-file
        >
          <span className="rounded-full bg-brand px-2 py-0.5 text-[11px] font-bold text-on-brand">기존 파일이 있다면</span>
          <span className="mt-1 flex items-center gap-2 text-[15px] font-bold text-text">
            {reading ? <LoaderCircle size={16} className="animate-spin" aria-hidden /> : <FileSpreadsheet size={16} aria-hidden />}
            {reading ? "파일 확인 중..." : "기존 명부 파일 선택"}
          </span>
          <span className="text-[12px] text-text-secondary">
            현재 쓰는 엑셀 파일을 선택하세요. 다음 화면에서 기존 열과 라수 항목의 연결을 확인할 수 있습니다.
          </span>
          {/* The line keeps its place while idle: a line appearing would move the page below it and repaint all of it. */}
          <span role="status" className="block min-h-[18px] text-[12px] leading-[18px] font-semibold text-brand" data-read-progress>
            {progress ?? ""}
          </span>
        </button>
        <input
          ref={input}
          type="file"
          accept={WORKBOOK_OR_CSV_ACCEPT}
          className="sr-only"
          tabIndex={-1}
          disabled={reading}
          onChange={(e) => {
            const file = e.target.files?.[0];
            e.target.value = "";
            if (file) onFile(file);
          }}
          data-member-file
        />

        <button
          type="button"
          disabled={saving}
          onClick={() => void saveTemplate()}
          className="flex flex-col items-start gap-1 rounded-xl border border-line bg-card p-4 text-left hover:bg-hover disabled:opacity-60"
          data-template-download
        >
          <span className="flex items-center gap-2 text-[15px] font-bold text-text">
            {saving ? <LoaderCircle size={16} className="animate-spin" aria-hidden /> : <Download size={16} aria-hidden />}
            표준 템플릿 다운로드
          </span>
          <span className="text-[12px] text-text-secondary">
            명부 파일이 없다면 양식을 내려받아 작성하세요. 가상 예시 4명이 들어 있으니 반드시 예시 행을 지우고 올려주세요.
          </span>
          {saved ? (
            <span role="status" className="text-[12px] font-semibold text-success" data-template-saved>
              표준 템플릿을 저장했습니다.
            </span>
          ) : null}
        </button>
      </div>

      <div className="rounded-lg border border-line bg-page-alt p-4 text-[12px] leading-relaxed text-text-secondary">
        <p className="mb-1 font-bold text-text">올리기 전 확인</p>
        <p>• 이름은 필수입니다. 연락처는 동명이인과 기존 교인을 구분하는 데 도움이 되므로 함께 입력하는 것을 권장합니다.</p>
        <p>
          • 생년월일·세례일·임직일·등록일은 <b className="text-text">YYYY-MM-DD</b> 형식으로 입력하세요.
        </p>
        <p>• 오류가 표시되면 원본 파일에서 해당 값을 고친 뒤 다시 올려주세요.</p>
        <p>• 파일 안에서 모든 값이 똑같은 행은 첫 행만 남기고 자동으로 건너뜁니다.</p>
      </div>

      <p className="text-[12px] text-text-secondary">
        한두 명만 추가하려면 가져오기보다{" "}
        <Link href="/dashboard/people?create=1" className="font-semibold text-brand underline">
          교인 직접 등록
        </Link>
        이 더 빠릅니다.
      </p>
    </div>
  );
}
