"use client";
// Pieces the community tabs share: the author's initial, the placeholder
// rows, and the post-type badge.
import type { ReactNode } from "react";

export function Initial({ text }: { text: string }) {
  return (
    <span className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full bg-fill text-[12px] font-semibold text-text-secondary" aria-hidden>
      {text}
    </span>
  );
}

export function PlaceholderRows({ columns }: { columns: number }) {
  return (
    <>
      {Array.from({ length: 5 }, (_, i) => (
        <tr key={i}>
          <td colSpan={columns} className="px-3 py-2">
            <div className="h-6 animate-pulse rounded bg-fill" />
          </td>
        </tr>
      ))}
    </>
  );
}

export function EmptyRow({ columns, icon, text }: { columns: number; icon: ReactNode; text: string }) {
  return (
    <tr>
      <td colSpan={columns} className="px-3 py-12 text-center text-[13px] text-text-tertiary">
        <div className="flex flex-col items-center gap-2">
          {icon}
          {text}
        </div>
      </td>
    </tr>
  );
}

/** Post types by the theme's tones: 나눔 brand, 질문 violet, 공지 warning, 간증 success, 기도 danger. */
const POST_TYPE_TONES: Record<string, string> = {
  나눔: "border-brand bg-accent text-brand",
  질문: "border-violet bg-violet-soft text-violet",
  공지: "border-warning bg-warning-soft text-warning",
  간증: "border-success bg-success-soft text-success",
  기도: "border-danger bg-danger-soft text-danger",
};

export function PostTypeBadge({ type }: { type: string | null }) {
  const tone = type ? POST_TYPE_TONES[type] : undefined;
  return (
    <span className={`inline-flex rounded-full border px-2 py-0.5 text-[11px] font-semibold ${tone ?? "border-line bg-fill text-text-secondary"}`}>
      {tone ? type : "일반"}
    </span>
  );
}

export const th = "px-3 py-2 text-left text-[12px] font-semibold text-text-tertiary";
export const td = "px-3 py-2 text-[13px] text-text";
