"use client";
// The funeral report form: pick the member, type the details, and see the
// A4 report sheet beside it; store it in the document store (optionally
// marking the member deceased) or print it.
import { Loader2, Printer, Save } from "lucide-react";

import { Button } from "@/components/common/button";
import {
  FUNERAL_CONTENT_CLASS,
  FUNERAL_DETAIL_FIELDS,
  FUNERAL_SHEET_ID,
  FUNERAL_SHEET_STYLE,
  koreanShortDate,
} from "@/lib/compliance/funeral";
import { useFuneralReport } from "@/components/compliance/use-funeral-report";
import { printElement } from "@/lib/print";

const INPUT = "w-full rounded-lg border border-line bg-card px-3 py-2 text-[13px] text-text placeholder:text-text-tertiary";

export function FuneralReportForm({ deepLinkId }: { deepLinkId: string | null }) {
  const f = useFuneralReport(deepLinkId);
  const m = f.member;
  const join = (a?: string | null, b?: string | null) => [a ?? "", b ?? ""].join(" ").trim();

  return (
    <div className="flex flex-wrap gap-4 p-4 break-keep" data-funeral-form>
      <div className="flex w-[300px] max-w-full flex-col gap-3">
        <h3 className="text-[14px] font-bold text-text">발급 대상 성도 선택</h3>
        <label className="flex flex-col gap-1 text-[12px] text-text-secondary">
          이름 검색
          <input
            value={f.search}
            onChange={(e) => f.setSearch(e.target.value)}
            placeholder="이름 입력 (2글자 이상)"
            className={INPUT}
            data-funeral-search
          />
        </label>
        {!m && f.results.length > 0 ? (
          <ul className="flex flex-col rounded-lg border border-line" data-funeral-results>
            {f.results.map((p) => (
              <li key={p.id}>
                <button
                  type="button"
                  onClick={() => f.choose(p)}
                  className="flex w-full items-center justify-between gap-2 px-3 py-2 text-left text-[13px] hover:bg-hover"
                  data-funeral-result={p.name}
                >
                  <span className="text-text">
                    {p.name} {p.role ?? ""}
                  </span>
                  <span className="text-[12px] text-text-tertiary">{p.phone ?? ""}</span>
                </button>
              </li>
            ))}
          </ul>
        ) : null}
        {m ? (
          <div className="flex items-center justify-between gap-2 rounded-lg border border-line bg-card px-3 py-2" data-funeral-selected>
            <div className="min-w-0">
              <p className="text-[13px] font-semibold text-text">
                {m.name} {m.role ?? ""}
              </p>
              <p className="text-[12px] text-text-secondary">{join(m.department, m.small_group)}</p>
            </div>
            <Button onClick={f.change} data-funeral-change>
              변경
            </Button>
          </div>
        ) : null}
        {m ? (
          <>
            <h3 className="mt-2 text-[14px] font-bold text-text">장례 세부 정보 입력</h3>
            {FUNERAL_DETAIL_FIELDS.map((field) => (
              <label key={field.key} className="flex flex-col gap-1 text-[12px] text-text-secondary">
                {field.label}
                <input
                  value={f.details[field.key]}
                  onChange={(e) => f.setDetail(field.key, e.target.value)}
                  placeholder={field.placeholder}
                  className={INPUT}
                  data-funeral-detail={field.key}
                />
              </label>
            ))}
            <div className="flex flex-wrap gap-2">
              <Button variant="primary" onClick={() => void f.save()} disabled={f.saving} data-funeral-save>
                {f.saving ? <Loader2 size={14} className="animate-spin" aria-hidden /> : <Save size={14} aria-hidden />} 보관함에 저장
              </Button>
              <Button onClick={() => printElement(`#${FUNERAL_SHEET_ID}`, { title: "소천보고서" })} data-funeral-print>
                <Printer size={14} aria-hidden /> 보고서 인쇄
              </Button>
            </div>
          </>
        ) : null}
      </div>

      <div className="min-w-0 flex-1 overflow-x-auto rounded-lg bg-page p-3">
        <div id={FUNERAL_SHEET_ID} className="mx-auto shadow-elevation-md">
          <style>{FUNERAL_SHEET_STYLE}</style>
          <div className={FUNERAL_CONTENT_CLASS}>
            <h1>소 천 보 고 서</h1>
            <table>
              <tbody>
                <tr>
                  <th>성명 / 직분</th>
                  <td>{m ? join(m.name, m.role) : ""}</td>
                </tr>
                <tr>
                  <th>소속</th>
                  <td>{m ? join(m.department, m.small_group) : ""}</td>
                </tr>
                {FUNERAL_DETAIL_FIELDS.map((field) => (
                  <tr key={field.key}>
                    <th>{field.row}</th>
                    <td>{f.details[field.key]}</td>
                  </tr>
                ))}
              </tbody>
            </table>
            <div className="foot">
              <div>작성일: {koreanShortDate(f.writtenOn)}</div>
              <div>교회 행정 시스템 소천 보고 문서</div>
            </div>
          </div>
        </div>
      </div>
    </div>
  );
}
