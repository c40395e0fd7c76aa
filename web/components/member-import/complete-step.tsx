// The last step: what the import did.
import { CheckCircle2 } from "lucide-react";

import type { ImportCounts } from "@/lib/member-import/validate";

export function CompleteStep({ counts }: { counts: ImportCounts }) {
  const tiles: Array<[keyof ImportCounts, string, string]> = [
    ["created", "신규 등록", "text-success"],
    ["updated", "업데이트", "text-brand"],
    ["skipped", "스킵", "text-text-secondary"],
  ];
  if (counts.errors > 0) tiles.push(["errors", "오류", "text-danger"]);
  return (
    <div className="flex flex-col items-center gap-4 py-10 text-center" data-import-step="complete">
      <CheckCircle2 size={40} className="text-success" aria-hidden />
      <div>
        <h2 className="text-[18px] font-bold text-text">교인명부 일괄 등록 완료!</h2>
        <p className="mt-1 text-[13px] text-text-secondary">로컬 환경에서 안전하게 처리되어 시스템에 정상 등록되었습니다.</p>
      </div>
      <dl className="flex flex-wrap justify-center gap-3">
        {tiles.map(([key, label, tone]) => (
          <div key={key} className="min-w-[96px] rounded-xl border border-line bg-card px-4 py-3" data-result={key}>
            <dt className="text-[12px] text-text-secondary">{label}</dt>
            <dd className={`text-[22px] font-bold ${tone}`}>{counts[key]}</dd>
          </div>
        ))}
      </dl>
      {/* A new page load, so the register reads the imported members afresh. */}
      <a href="/dashboard/people" className="rounded-lg bg-brand px-4 py-2 text-[13px] font-semibold text-on-brand hover:opacity-90" data-go-people>
        성도 교적 관리로 이동
      </a>
    </div>
  );
}
