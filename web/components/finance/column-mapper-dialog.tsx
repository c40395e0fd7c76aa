"use client";
// "엑셀 업로드" of the ledger: a workbook read in a worker (size capped,
// SheetJS loaded on first use, progress shown), mapped by hand with the
// column mapper, matched against the members, and stored by the atomic
// import (one write transaction, the same file never stored twice).
import { useRef, useState } from "react";

import { Button } from "@/components/common/button";
import { Modal } from "@/components/common/modal";
import { useDb } from "@/lib/data";
import { importLocalData } from "@/lib/data/ops/import";
import { getMembers } from "@/lib/data/ops/members";
import { errorText } from "@/lib/data/values";
import { messageDialog } from "@/lib/dialogs";
import { todayIso } from "@/lib/dates";
import { formatKrw } from "@/lib/format";
import type { MappedLine } from "@/lib/finance/column-mapper";
import {
  IMPORT_MESSAGES,
  type ImportRow,
  anonymizeUnmatched,
  buildImportRecords,
  importDoneMessage,
  linesFromMapper,
  matchImportRows,
  readyToImport,
  reviewCounts,
  statusLabel,
} from "@/lib/finance/offering-import";
import { type WorkbookRows, readWorkbookFile } from "@/lib/spreadsheet/read-workbook";

import { ColumnMapper } from "./column-mapper";

type Step = { kind: "file" } | { kind: "map"; book: WorkbookRows } | { kind: "review"; lines: ImportRow[] };

export function ColumnMapperDialog({ onClose, onImported }: { onClose: () => void; onImported: () => void }) {
  const db = useDb();
  const [step, setStep] = useState<Step>({ kind: "file" });
  const [progress, setProgress] = useState<string | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const abort = useRef<AbortController | null>(null);

  const readFile = async (file: File) => {
    setMessage(null);
    abort.current = new AbortController();
    setProgress("파일을 읽는 중…");
    const answer = await readWorkbookFile(file, {
      signal: abort.current.signal,
      onProgress: (p) => setProgress(`${p.message} (${Math.round(p.fraction * 100)}%)`),
    });
    setProgress(null);
    if (answer.error !== null) return setMessage(answer.error);
    if (answer.data.sheets.every((s) => s.rows.length === 0)) return setMessage(IMPORT_MESSAGES.noData);
    setStep({ kind: "map", book: answer.data });
  };

  const mapped = async (lines: MappedLine[]) => {
    if (lines.length === 0) return setMessage(IMPORT_MESSAGES.nothingParsed);
    setBusy(true);
    try {
      const members = await getMembers(db);
      if (members.error) return setMessage(`교인 명단을 불러오지 못했습니다: ${members.error}`);
      setMessage(null);
      setStep({ kind: "review", lines: matchImportRows(linesFromMapper(lines), members.data) });
    } finally {
      setBusy(false);
    }
  };

  const save = async (lines: ImportRow[]) => {
    const records = buildImportRecords(lines, [], todayIso(new Date()));
    if (records.error !== null) return setMessage(records.error);
    setBusy(true);
    try {
      const answer = await importLocalData(db, { kind: "finance", donations: records.data.donations, expenses: [] });
      if (answer.error || !answer.data) return setMessage(`가져오지 못했습니다: ${answer.error ?? "결과 없음"}`);
      await messageDialog(importDoneMessage(answer.data, records.data.donations.length, 0));
      onImported();
    } catch (err) {
      setMessage(`가져오지 못했습니다: ${errorText(err)}`);
    } finally {
      setBusy(false);
    }
  };

  const close = () => {
    abort.current?.abort();
    onClose();
  };

  return (
    <Modal title="엑셀로 헌금 가져오기" onClose={close} width="max-w-[960px]" data-import-dialog>
      <div className="flex flex-col gap-3">
        {step.kind === "file" ? (
          <label className="flex flex-col gap-2 text-[13px] text-text">
            엑셀 파일(.xlsx, .xls, .csv)을 고르세요.
            <input type="file" accept=".xlsx,.xls,.csv" onChange={(e) => e.target.files?.[0] && void readFile(e.target.files[0])} data-import-file />
          </label>
        ) : null}
        {progress ? (
          <p role="status" className="text-[12px] text-text-secondary">
            {progress}
          </p>
        ) : null}
        {step.kind === "map" ? (
          <ColumnMapper
            sheetNames={step.book.sheetNames}
            allSheetsData={Object.fromEntries(step.book.sheets.map((s) => [s.name, s.rows]))}
            onComplete={(lines) => void mapped(lines)}
            onCancel={close}
          />
        ) : null}
        {step.kind === "review" ? <Review lines={step.lines} busy={busy} onChange={(lines) => setStep({ kind: "review", lines })} onSave={save} /> : null}
        {message ? (
          <p role="alert" className="text-[12px] text-danger">
            {message}
          </p>
        ) : null}
      </div>
    </Modal>
  );
}

function Review({ lines, busy, onChange, onSave }: { lines: ImportRow[]; busy: boolean; onChange: (l: ImportRow[]) => void; onSave: (l: ImportRow[]) => void }) {
  const counts = reviewCounts(lines);
  const ready = readyToImport(lines, []);
  return (
    <div className="flex flex-col gap-2" data-import-review>
      <p className="text-[13px] text-text">
        정상 {counts.valid} · 충돌 {counts.ambiguous} · 미등록 {counts.unmatched}
      </p>
      <div className="max-h-[300px] overflow-auto rounded-lg border border-line text-[12px]">
        {lines.slice(0, 500).map((l) => (
          <div key={l.id} className="grid grid-cols-[90px_1fr_100px_100px_80px] gap-2 border-b border-line-soft px-2 py-1 text-text">
            <span>{l.date}</span>
            <span>{l.name}</span>
            <span>{l.purpose}</span>
            <span className="text-right">{formatKrw(l.amount)}</span>
            <span className={l.status === "valid" ? "text-success" : "text-danger"}>{statusLabel(l.status)}</span>
          </div>
        ))}
      </div>
      <p className="text-[12px] text-text-secondary">{ready ? IMPORT_MESSAGES.ready : IMPORT_MESSAGES.notReady}</p>
      <div className="flex justify-end gap-2">
        {counts.unmatched > 0 ? <Button onClick={() => onChange(anonymizeUnmatched(lines))}>미등록 전체 익명 처리</Button> : null}
        <Button variant="primary" disabled={!ready || busy} onClick={() => onSave(lines)} data-import-save>
          등록
        </Button>
      </div>
    </div>
  );
}
