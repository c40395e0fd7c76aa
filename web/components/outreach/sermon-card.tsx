"use client";
// One sermon as a card: the video link over the category's gradient with the
// thumbnail fading in on hover, then title, passage, series, preacher, date
// and the edit and delete buttons. Only an http(s) address becomes a link.
import { BookOpen, Calendar, Pencil, Play, Tag, Trash2, User } from "lucide-react";
import { memo } from "react";

import type { SermonRow } from "@/lib/data/rows";
import { koreanDate } from "@/lib/dates";
import { cardImage, isWebAddress, shownCategory, type SermonCategory } from "@/lib/outreach/sermons";

/** Badge classes and the card's gradient per category. */
export const CATEGORY_LOOK: Record<SermonCategory, { badge: string; dot: string; gradient: string }> = {
  주일예배: { badge: "bg-accent text-brand", dot: "bg-brand", gradient: "var(--sermon-sunday)" },
  수요예배: { badge: "bg-success-soft text-success", dot: "bg-success", gradient: "var(--sermon-wednesday)" },
  새벽기도: { badge: "bg-fill text-text-secondary", dot: "bg-text-secondary", gradient: "var(--sermon-dawn)" },
  특별집회: { badge: "bg-warning-soft text-warning", dot: "bg-warning", gradient: "var(--sermon-special)" },
  기타: { badge: "bg-violet-soft text-violet", dot: "bg-violet", gradient: "var(--sermon-other)" },
};

function Cover({ row }: { row: SermonRow }) {
  const category = shownCategory(row.category);
  const image = cardImage(row);
  return (
    <div className="relative aspect-video w-full overflow-hidden" style={{ background: CATEGORY_LOOK[category].gradient }}>
      {image ? (
        <img
          src={image}
          alt=""
          loading="lazy"
          className="absolute inset-0 h-full w-full object-cover opacity-0 transition-opacity group-hover:opacity-30"
          onError={(e) => {
            e.currentTarget.style.display = "none";
          }}
        />
      ) : null}
      <span className={`absolute left-3 top-3 rounded-full px-2 py-0.5 text-[11px] font-semibold ${CATEGORY_LOOK[category].badge}`}>
        {category}
      </span>
      <span className="absolute left-1/2 top-1/2 flex h-12 w-12 -translate-x-1/2 -translate-y-1/2 items-center justify-center rounded-full bg-card/90 text-text shadow-elevation-md">
        <Play size={20} aria-hidden />
      </span>
    </div>
  );
}

export const SermonCard = memo(function SermonCard({
  row,
  onEdit,
  onDelete,
}: {
  row: SermonRow;
  onEdit: (row: SermonRow) => void;
  onDelete: (row: SermonRow) => void;
}) {
  const category = shownCategory(row.category);
  const link = isWebAddress(row.youtube_url) ? row.youtube_url.trim() : null;
  return (
    <article data-sermon-card={row.id} className="group flex flex-col overflow-hidden rounded-2xl border border-line bg-card">
      {link ? (
        <a href={link} target="_blank" rel="noopener noreferrer" aria-label={`${row.title} 영상 열기 (새 창)`}>
          <Cover row={row} />
        </a>
      ) : (
        <Cover row={row} />
      )}
      <div className="flex flex-1 flex-col gap-2 p-4">
        <h3 className="line-clamp-2 break-keep text-[15px] font-bold text-text">{row.title}</h3>
        {row.bible_verse || row.series ? (
          <div className="flex flex-wrap gap-1.5 text-[11px]">
            {row.bible_verse ? (
              <span className="inline-flex items-center gap-1 rounded-md bg-fill px-2 py-0.5 text-text-secondary">
                <BookOpen size={11} aria-hidden />
                {row.bible_verse}
              </span>
            ) : null}
            {row.series ? (
              <span className="inline-flex items-center gap-1 rounded-md bg-fill px-2 py-0.5 text-text-secondary">
                <Tag size={11} aria-hidden />
                {row.series}
              </span>
            ) : null}
          </div>
        ) : null}
        <div className="flex flex-wrap gap-3 text-[12px] text-text-tertiary">
          {row.preacher ? (
            <span className="inline-flex items-center gap-1">
              <User size={12} aria-hidden />
              {row.preacher}
            </span>
          ) : null}
          {row.sermon_date ? (
            <span className="inline-flex items-center gap-1">
              <Calendar size={12} aria-hidden />
              {koreanDate(row.sermon_date)}
            </span>
          ) : null}
        </div>
        <div className="mt-auto flex items-center gap-1 pt-2">
          <button type="button" onClick={() => onEdit(row)} className="inline-flex items-center gap-1 rounded-md px-2 py-1 text-[12px] text-text-secondary hover:bg-hover">
            <Pencil size={12} aria-hidden /> 수정
          </button>
          <button type="button" onClick={() => onDelete(row)} className="inline-flex items-center gap-1 rounded-md px-2 py-1 text-[12px] text-text-secondary hover:bg-danger-soft hover:text-danger">
            <Trash2 size={12} aria-hidden /> 삭제
          </button>
          <span className={`ml-auto h-2 w-2 rounded-full ${CATEGORY_LOOK[category].dot}`} aria-hidden />
        </div>
      </div>
    </article>
  );
});
