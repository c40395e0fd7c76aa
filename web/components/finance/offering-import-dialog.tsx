"use client";
// "엑셀 헌금 내역 일괄 업로드": the start screen (upload an existing file, or
// download the standard template), the column mapper for a workbook in no
// known layout, the review of the matched lines, and the footer that saves
// every line at once. Reading and matching are in use-offering-import,
// saving in use-offering-save; the lines' rules in lib/finance.
import { useRef, useState } from "react";

import { Button } from "@/components/common/button";
import { Modal } from "@/components/common/modal";
import { messageDialog } from "@/lib/dialogs";
import {
  IMPORT_MESSAGES,
  invalidLineCount,
  invalidLinesMessage,
  needsFallbackDate,
  progressText,
  readyToImport,
} from "@/lib/finance/offering-import";
import { TEMPLATE_EXAMPLE_COUNT, saveOfferingTemplate } from "@/lib/finance/offering-template";
import { WORKBOOK_ACCEPT } from "@/lib/spreadsheet/accept";

import { ColumnMapper } from "./column-mapper";
import { OfferingExpenseTable, OfferingReview } from "./offering-import-review";
import { useOfferingImport } from "./use-offering-import";
import { useOfferingSave } from "./use-offering-save";

async function downloadTemplate(): Promise<void> {
  const saved = await saveOfferingTemplate();
  if (saved.error !== null) await messageDialog(saved.error, { kind: "error" });
}

export function OfferingImportDialog({ onClose, onSuccess }: { onClose: () => void; onSuccess: () => void }) {
  const reading = useOfferingImport();
  const { donations, expenses, fallbackDate } = reading;
  const { saving, save } = useOfferingSave(() => {
    onSuccess();
    onClose();
  });
  const fileInput = useRef<HTMLInputElement>(null);
  const [templateBusy, setTemplateBusy] = useState(false);

  const close = () => {
    reading.cancel();
    onClose();
  };
  const hasLines = donations.length > 0 || expenses.length > 0;
  const invalid = invalidLineCount(donations, expenses, fallbackDate);
  const ready = readyToImport(donations, expenses);
  const status = saving ? progressText("saving", donations.length, expenses.length) : reading.progress;

  const footer = hasLines ? (
    <div className="flex w-full flex-wrap items-center gap-3" data-import-footer>
      <p className={`mr-auto text-[13px] ${ready ? "text-success" : "text-danger"}`} data-import-ready={ready}>
        {ready ? IMPORT_MESSAGES.ready : IMPORT_MESSAGES.notReady}
      </p>
      <Button onClick={close}>취소</Button>
      <Button
        variant="primary"
        disabled={!ready || saving || reading.loading || invalid > 0}
        onClick={() => void save(donations, expenses, fallbackDate)}
        data-import-save
      >
        최종 일괄 등록
      </Button>
    </div>
  ) : null;

  return (
    <Modal title="엑셀 헌금 내역 일괄 업로드" onClose={close} width="max-w-[1040px]" footer={footer} data-offering-import>
      <input
        ref={fileInput}
        type="file"
        accept={WORKBOOK_ACCEPT}
        className="sr-only"
        tabIndex={-1}
        onChange={(e) => {
          const file = e.target.files?.[0];
          e.target.value = "";
          void reading.readFile(file);
        }}
        data-offering-file
      />
      {status ? (
        <div role="status" className="flex flex-col gap-1.5 rounded-lg bg-brand-soft px-4 py-3 text-[13px] text-brand" data-import-progress>
          <span>{status}</span>
          <span className="h-1 w-full overflow-hidden rounded-full bg-card">
            <span className="block h-full w-1/3 animate-pulse rounded-full bg-brand" />
          </span>
        </div>
      ) : null}

      {reading.mapperBook ? (
        <ColumnMapper
          sheetNames={reading.mapperBook.sheetNames}
          allSheetsData={Object.fromEntries(reading.mapperBook.sheets.map((s) => [s.name, s.rows]))}
          onComplete={(lines) => void reading.applyMapper(lines)}
          onCancel={reading.cancelMapper}
        />
      ) : donations.length > 0 ? (
        <OfferingReview
          rows={donations}
          onAnonymizeAll={reading.anonymizeAll}
          onAnonymize={reading.anonymizeOne}
          onChoose={reading.choose}
          onOtherFile={reading.clearDonations}
        />
      ) : (
        <StartScreen
          disabled={reading.loading || saving}
          templateBusy={templateBusy}
          onUpload={() => fileInput.current?.click()}
          onTemplate={async () => {
            setTemplateBusy(true);
            await downloadTemplate();
            setTemplateBusy(false);
          }}
        />
      )}

      {!reading.mapperBook && expenses.length > 0 ? <OfferingExpenseTable rows={expenses} /> : null}

      {hasLines && needsFallbackDate(donations, expenses) ? (
        <label className="flex flex-wrap items-center gap-2 text-[13px] text-text" data-fallback-date>
          날짜 없는 행의 기준일{" "}
          <input
            type="date"
            className="rounded-md border border-line bg-card px-2 py-1 text-[13px] text-text"
            value={fallbackDate}
            disabled={saving}
            onChange={(e) => reading.setFallbackDate(e.target.value)}
          />
        </label>
      ) : null}
      {hasLines && invalid > 0 ? (
        <p role="alert" className="rounded-lg bg-danger-soft px-3 py-2 text-[13px] text-danger" data-invalid-lines={invalid}>
          {invalidLinesMessage(invalid)}
        </p>
      ) : null}
    </Modal>
  );
}

function StartScreen({
  disabled,
  templateBusy,
  onUpload,
  onTemplate,
}: {
  disabled: boolean;
  templateBusy: boolean;
  onUpload: () => void;
  onTemplate: () => void;
}) {
  const card = "flex flex-col gap-3 rounded-xl border p-5 text-left transition-colors disabled:opacity-50";
  return (
    <div className="flex flex-col gap-4" data-import-start>
      <div>
        <h3 className="text-[18px] font-bold text-text">헌금 내역 엑셀 업로드</h3>
        <p className="text-[13px] text-text-secondary">아래 두 가지 방법 중 편한 방법을 선택하세요.</p>
      </div>
      <div className="grid gap-4 sm:grid-cols-2">
        <button type="button" className={`${card} border-brand bg-brand-soft hover:bg-hover`} disabled={disabled} onClick={onUpload} data-import-upload>
          <span className="w-fit rounded-full bg-brand px-2 py-0.5 text-[11px] font-bold text-on-brand">추천</span>
          <span className="text-[15px] font-bold text-text">기존 헌금 기록 파일 올리기</span>
          <span className="text-[13px] text-text-secondary">
            이미 관리하시던 <strong className="text-text">헌금 내역 엑셀 파일을 그대로</strong> 올려주세요.
          </span>
          <span className="flex flex-col gap-0.5 text-[12px] text-success">
            <span>✓ 교회 수입결의서 양식 자동 인식</span>
            <span>✓ 십일조/감사/건축/선교 등 자동 분류</span>
            <span>✓ 절기헌금 시트도 함께 처리</span>
          </span>
        </button>
        <button type="button" className={`${card} border-line bg-card hover:bg-hover`} disabled={disabled || templateBusy} onClick={onTemplate} data-import-template>
          <span className="text-[15px] font-bold text-text">빈 템플릿 받아서 채우기</span>
          <span className="text-[13px] text-text-secondary">기존 파일이 없는 경우, 표준 양식을 다운받아 헌금 내역을 직접 입력하세요.</span>
          <span className="flex flex-col gap-0.5 text-[12px] text-success">
            <span>✓ 예시 데이터 {TEMPLATE_EXAMPLE_COUNT}건 포함</span>
            <span>✓ 일자, 성명, 연락처, 헌금종류, 금액</span>
          </span>
        </button>
      </div>
    </div>
  );
}
