// The phone preview of the editor: the head with the sermon, the main order
// of worship in one line per row, and the news.
import type { BulletinWorkingCopy } from "@/lib/bulletin";

const BRAND = "var(--color-brand-primary)";

function rowPersons(persons: readonly string[] | undefined, shared: boolean): string {
  const list = persons ?? [];
  if (shared) return list[0] ?? "";
  return list.filter((p) => p.trim() !== "").join(" / ");
}

export function MobileBulletinPreview({ copy }: { copy: BulletinWorkingCopy }) {
  return (
    <div
      data-mobile-preview
      className="relative mx-auto overflow-hidden rounded-[40px] border-[8px] border-zinc-900 bg-zinc-100"
      style={{ width: 320, height: 650 }}
    >
      <div className="absolute left-1/2 top-0 z-10 -translate-x-1/2 rounded-b-2xl bg-zinc-900" style={{ width: 160, height: 24 }} />
      <div className="h-full overflow-y-auto pb-6">
        <div className="bg-white px-5 pb-6 pt-10 text-center">
          <div className="text-[10px] font-bold tracking-[0.2em]" style={{ color: BRAND }}>
            {copy.date}
          </div>
          <div className="mt-2 font-serif text-xl font-black text-zinc-900">{copy.sermonTitle || "설교 제목"}</div>
          <div className="my-3 flex items-center justify-center gap-2" aria-hidden>
            <span className="h-px w-6 bg-zinc-300" />
            <span className="h-1.5 w-1.5 rotate-45" style={{ background: BRAND }} />
            <span className="h-px w-6 bg-zinc-300" />
          </div>
          <div className="text-xs text-zinc-500">
            {copy.passage || "본문 없음"} | {copy.preacher || "설교자 없음"}
          </div>
        </div>
        <div className="px-5 pt-5">
          <div className="inline-block pb-1 text-sm font-bold" style={{ borderBottom: "2px solid #1e5652" }}>
            주일 예배 순서
          </div>
          <div className="mt-2 flex flex-col gap-1.5">
            {copy.mainWorshipRows.map((r, i) => (
              <div key={`${r.id}-${i}`} className="flex items-baseline gap-2 text-xs">
                <span className="shrink-0 font-bold" style={{ color: BRAND }}>
                  {r.type}
                </span>
                <span className="font-bold text-zinc-800">{r.title}</span>
                <span className="ml-auto text-right text-zinc-500">{rowPersons(r.persons, r.isShared === true)}</span>
              </div>
            ))}
          </div>
          <div className="mt-5 inline-block pb-1 text-sm font-bold" style={{ borderBottom: "2px solid #1e5652" }}>
            교회 소식
          </div>
          <div className="mt-2 whitespace-pre-line rounded-xl bg-white p-3 text-xs text-zinc-700">{copy.news}</div>
        </div>
      </div>
    </div>
  );
}
