"use client";
// "교인명부 일괄 등록": a member list from a spreadsheet, in four steps —
// the file, the column links, the checked rows, the result. Nothing is
// stored before the import; leaving the page discards everything.
import { useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { useImportPreview } from "@/components/member-import/use-import-preview";
import { useMemberWorkbook } from "@/components/member-import/use-member-workbook";
import { useRunImport } from "@/components/member-import/use-run-import";

import { CompleteStep } from "./complete-step";
import { MappingStep } from "./mapping-step";
import { PreviewStep } from "./preview-step";
import { StepBar, type WizardStep } from "./step-bar";
import { UploadStep } from "./upload-step";

export function MemberImportWizard() {
  const db = useDb();
  const [step, setStep] = useState<WizardStep>("upload");
  const book = useMemberWorkbook();
  const preview = useImportPreview(db);
  const runner = useRunImport(db);

  const chooseFile = async (file: File) => {
    if (await book.readFile(file)) setStep("mapping");
  };
  const toPreview = () => {
    setStep("preview");
    void preview.validate(book.sheets, book.mappings);
  };
  const runImport = async () => {
    if (!(await runner.run(preview.rows))) return;
    setStep("complete");
    // Nothing goes back from the complete step: a large file's records and checked rows are let go now, not when the page is left.
    book.clear();
    preview.clear();
  };

  return (
    <section className="flex flex-col gap-4 break-keep" aria-label="교인명부 일괄 등록" data-member-import>
      <p className="text-[13px] text-text-secondary">
        지금까지 교회에서 사용하던 교인 명부 엑셀 파일을 올려 교인을 한 번에 등록하세요.
      </p>
      {/* No shadow, as the app's other cards: each step changes the card's size, and a blurred shadow around a card this large is
          repainted at every change, which held the page for a fifth of a second where painting is done without a graphics card. */}
      <div className="flex flex-col gap-6 rounded-2xl border border-line bg-card p-5">
        <StepBar current={step} />
        {step === "upload" ? <UploadStep reading={book.reading} progress={book.progress} onFile={(f) => void chooseFile(f)} /> : null}
        {step === "mapping" ? (
          <MappingStep
            sheets={book.sheets}
            mappings={book.mappings}
            activeSheet={book.activeSheet}
            onSheet={book.setActiveSheet}
            onField={book.setField}
            onBack={() => setStep("upload")}
            onNext={toPreview}
          />
        ) : null}
        {step === "preview" ? (
          <PreviewStep
            validating={preview.validating}
            rows={preview.rows}
            showSheet={book.sheets.length > 1}
            importing={runner.importing}
            stage={runner.stage}
            onBack={() => setStep("mapping")}
            onImport={() => void runImport()}
            onDecide={preview.decide}
            onDecideAll={preview.decideAll}
          />
        ) : null}
        {step === "complete" && runner.counts ? <CompleteStep counts={runner.counts} /> : null}
      </div>
    </section>
  );
}
