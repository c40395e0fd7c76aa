"use client";
// The section list in page (list) order, reordered by dragging a row's grip
// with the pointer or the keyboard, and the palette that adds sections.
import {
  closestCenter,
  DndContext,
  KeyboardSensor,
  PointerSensor,
  useSensor,
  useSensors,
  type DragEndEvent,
} from "@dnd-kit/core";
import { SortableContext, sortableKeyboardCoordinates, useSortable, verticalListSortingStrategy } from "@dnd-kit/sortable";
import { CSS } from "@dnd-kit/utilities";
import { GripVertical, Trash2 } from "lucide-react";
import { memo, useMemo } from "react";

import type { SectionType } from "@/lib/website/registry";
import { sectionLabel } from "@/lib/website/registry";

const PALETTE: ReadonlyArray<{ title: string; types: SectionType[] }> = [
  { title: "기본 안내 (Core)", types: ["hero", "serviceTimes", "location", "sermons"] },
  { title: "교회 소개 (Info)", types: ["features", "staffIntro", "offering", "contactForm"] },
  { title: "참여 및 소통 (Community)", types: ["bulletin", "gallery", "prayerBoard", "smallGroupBoard", "calendar"] },
];

/** What a row shows of a section: edits of its content do not redraw the list. */
export interface SectionRow {
  id: string;
  type: string;
}

const KEYBOARD = { coordinateGetter: sortableKeyboardCoordinates };

const Row = memo(function Row({
  section,
  selected,
  onSelect,
  onDelete,
}: {
  section: SectionRow;
  selected: boolean;
  onSelect: (id: string) => void;
  onDelete: (id: string) => void;
}) {
  const { attributes, listeners, setNodeRef, setActivatorNodeRef, transform, transition, isDragging } = useSortable({ id: section.id });
  return (
    <li
      ref={setNodeRef}
      style={{ transform: CSS.Transform.toString(transform), transition, zIndex: isDragging ? 50 : undefined, opacity: isDragging ? 0.8 : undefined }}
      className={`relative flex items-center gap-1 rounded-lg border bg-card px-1.5 py-2 text-[13px] ${selected ? "border-brand ring-1 ring-brand" : "border-line"} ${isDragging ? "shadow-lg" : ""}`}
      onClick={() => onSelect(section.id)}
      data-section-row={section.id}
      data-section-type={section.type}
    >
      <button
        type="button"
        ref={setActivatorNodeRef}
        {...attributes}
        {...listeners}
        aria-label={`${sectionLabel(section.type)} 순서 옮기기`}
        className="cursor-grab touch-none rounded p-1 text-text-tertiary hover:bg-hover"
        onClick={(e) => e.stopPropagation()}
        data-grip
      >
        <GripVertical size={16} aria-hidden />
      </button>
      <span className="min-w-0 flex-1 truncate font-medium text-text">{sectionLabel(section.type)}</span>
      <button
        type="button"
        title="삭제"
        aria-label="삭제"
        onClick={(e) => {
          e.stopPropagation();
          onDelete(section.id);
        }}
        className="rounded p-1 text-text-tertiary hover:bg-hover hover:text-danger"
      >
        <Trash2 size={14} aria-hidden />
      </button>
    </li>
  );
});

export const SectionListPanel = memo(function SectionListPanel({
  sections,
  selectedId,
  onSelect,
  onMove,
  onDelete,
  onAdd,
}: {
  sections: readonly SectionRow[];
  selectedId: string | null;
  onSelect: (id: string) => void;
  onMove: (activeId: string, overId: string | null) => void;
  onDelete: (id: string) => void;
  onAdd: (type: SectionType) => void;
}) {
  const sensors = useSensors(useSensor(PointerSensor), useSensor(KeyboardSensor, KEYBOARD));
  const ids = useMemo(() => sections.map((s) => s.id), [sections]);
  const onDragEnd = (event: DragEndEvent) => onMove(String(event.active.id), event.over ? String(event.over.id) : null);
  return (
    <aside className="flex w-64 shrink-0 flex-col border-r border-line bg-card" data-section-list>
      <div className="border-b border-line px-4 py-3">
        <h2 className="text-[14px] font-bold text-text">페이지 구성</h2>
      </div>
      <div className="min-h-0 flex-1 overflow-y-auto p-3">
        <h3 className="mb-2 text-[12px] font-semibold text-text-tertiary">추가된 섹션</h3>
        {sections.length === 0 ? (
          <p className="py-6 text-center text-[12px] text-text-tertiary">섹션이 없습니다.</p>
        ) : (
          <DndContext sensors={sensors} collisionDetection={closestCenter} onDragEnd={onDragEnd}>
            <SortableContext items={ids} strategy={verticalListSortingStrategy}>
              <ul className="flex flex-col gap-1.5">
                {sections.map((s) => (
                  <Row key={s.id} section={s} selected={s.id === selectedId} onSelect={onSelect} onDelete={onDelete} />
                ))}
              </ul>
            </SortableContext>
          </DndContext>
        )}
      </div>
      <div className="max-h-[380px] shrink-0 overflow-y-auto border-t border-line p-3" data-section-palette>
        <h3 className="mb-2 text-[12px] font-semibold text-text-tertiary">새로운 섹션 추가</h3>
        {PALETTE.map((group) => (
          <div key={group.title} className="mb-3">
            <p className="mb-1.5 text-[11px] font-semibold text-text-tertiary">{group.title}</p>
            <div className="grid grid-cols-2 gap-1.5">
              {group.types.map((type) => (
                <button
                  type="button"
                  key={type}
                  title={sectionLabel(type)}
                  onClick={() => onAdd(type)}
                  className="truncate rounded-md border border-line px-2 py-1.5 text-[12px] text-text hover:bg-hover"
                  data-add-section={type}
                >
                  {sectionLabel(type)}
                </button>
              ))}
            </div>
          </div>
        ))}
      </div>
    </aside>
  );
});
