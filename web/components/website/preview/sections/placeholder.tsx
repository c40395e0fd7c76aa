import { sectionLabel } from "@/lib/website/registry";

/** What a type without a renderer of its own draws (footer, unknown types). */
export function PlaceholderSection({ type }: { type: string }) {
  return (
    <div className="mx-auto my-16 w-full max-w-4xl px-6">
      <div className="rounded-2xl border-2 border-dashed border-zinc-300 bg-zinc-50 p-12 text-center text-zinc-500">
        <p className="text-lg font-semibold">{sectionLabel(type)}</p>
        <p className="mt-2 text-sm">이 섹션의 레이아웃은 준비 중입니다.</p>
      </div>
    </div>
  );
}
