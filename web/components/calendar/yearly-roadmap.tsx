"use client";
// The yearly roadmap tab: the toolbar (copy last year, set up the main
// liturgical days, add a major event), the year bar and twelve month cards
// of the year's stored events (rules are not expanded here).
import { CalendarPlus, ChevronLeft, ChevronRight, Copy, Loader2, Plus, Sparkles, Trash2 } from "lucide-react";
import { useState } from "react";

import { Button } from "@/components/common/button";
import { Field } from "@/components/common/field";
import { IconButton } from "@/components/common/icon-button";
import { Modal } from "@/components/common/modal";
import { emptyRoadmapForm, ROADMAP_COLORS, ROADMAP_DEFAULT_COLOR, roadmapDayLabel, roadmapMonths, type RoadmapAddForm } from "@/lib/calendar";

import { useRoadmap } from "./use-roadmap";

function AddDialog({ form, onChange, onClose, onSave }: { form: RoadmapAddForm; onChange(f: RoadmapAddForm): void; onClose(): void; onSave(): void }) {
  const set = (patch: Partial<RoadmapAddForm>) => onChange({ ...form, ...patch });
  return (
    <Modal
      title="새 일정 추가"
      onClose={onClose}
      data-roadmap-add
      footer={
        <>
          <Button onClick={onClose}>취소</Button>
          <Button variant="primary" onClick={onSave}>
            저장하기
          </Button>
        </>
      }
    >
      <Field label="행사명">{(p) => <input {...p} autoFocus placeholder="예: 전교인 여름수련회" value={form.title} onChange={(e) => set({ title: e.target.value })} />}</Field>
      <div className="grid grid-cols-2 gap-3">
        <Field label="시작일">{(p) => <input {...p} type="date" value={form.start_date} onChange={(e) => set({ start_date: e.target.value })} />}</Field>
        <Field label="종료일">{(p) => <input {...p} type="date" value={form.end_date} onChange={(e) => set({ end_date: e.target.value })} />}</Field>
      </div>
      <Field label="간단한 설명">{(p) => <textarea {...p} rows={2} placeholder="행사에 대한 메모" value={form.description} onChange={(e) => set({ description: e.target.value })} />}</Field>
      <div className="flex flex-col gap-1">
        <span className="text-[12px] font-semibold text-text-secondary">색상 테마</span>
        <div className="flex gap-2">
          {ROADMAP_COLORS.map((c) => (
            <button
              key={c}
              type="button"
              aria-label={c}
              aria-pressed={form.color === c}
              onClick={() => set({ color: c })}
              className={`h-7 w-7 rounded-full ${form.color === c ? "scale-110 ring-2 ring-text ring-offset-2" : ""}`}
              style={{ backgroundColor: c }}
            />
          ))}
        </div>
      </div>
    </Modal>
  );
}

export function YearlyRoadmap() {
  const r = useRoadmap();
  const [adding, setAdding] = useState(false);
  const [form, setForm] = useState(emptyRoadmapForm);
  const months = roadmapMonths(r.rows);

  return (
    <div className="flex flex-col gap-4" data-yearly-roadmap>
      <div className="flex flex-wrap justify-end gap-2">
        <Button onClick={() => void r.copy()} disabled={r.copying} data-roadmap-copy>
          {r.copying ? <Loader2 size={15} className="animate-spin" aria-hidden /> : <Copy size={15} aria-hidden />} 작년 일정 복사
        </Button>
        <Button onClick={() => void r.seed()} data-roadmap-seed>
          <Sparkles size={15} aria-hidden /> 주요 절기 자동 세팅
        </Button>
        <Button variant="primary" onClick={() => setAdding(true)} data-roadmap-new>
          <Plus size={15} aria-hidden /> 새 일정 추가
        </Button>
      </div>
      <div className="flex items-center justify-center gap-3">
        <IconButton icon={ChevronLeft} label="이전 해" onClick={() => r.changeYear(-1)} data-roadmap-prev />
        <h2 className="text-[20px] font-bold text-text" data-roadmap-year={r.year}>{`${r.year}년 로드맵`}</h2>
        <IconButton icon={ChevronRight} label="다음 해" onClick={() => r.changeYear(1)} data-roadmap-next />
      </div>
      {r.loading ? (
        <div className="flex justify-center py-16 text-text-tertiary" role="status" aria-label="불러오는 중">
          <Loader2 size={24} className="animate-spin" aria-hidden />
        </div>
      ) : (
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4">
          {months.map((rows, i) => (
            <section key={i} className="flex flex-col gap-2 rounded-xl border border-line bg-card p-3" data-roadmap-month={i + 1}>
              <header className="flex items-center justify-between">
                <h3 className="text-[15px] font-bold text-text">{`${i + 1}월`}</h3>
                <span className="text-[12px] text-text-tertiary">{`${rows.length}개`}</span>
              </header>
              {rows.length === 0 ? (
                <p className="flex items-center gap-1 py-2 text-[12px] text-text-tertiary">
                  <CalendarPlus size={13} aria-hidden /> 일정 없음
                </p>
              ) : (
                rows.map((row) => (
                  <div
                    key={String(row.id)}
                    className="group relative rounded-lg bg-page-alt py-1.5 pl-2.5 pr-7"
                    style={{ borderLeft: `3px solid ${row.color || ROADMAP_DEFAULT_COLOR}` }}
                    data-roadmap-row={row.title}
                  >
                    <div className="truncate text-[13px] font-semibold text-text">{row.title}</div>
                    <div className="text-[11px] text-text-secondary">{roadmapDayLabel(row)}</div>
                    {row.description ? <p className="line-clamp-2 text-[11px] text-text-tertiary">{row.description}</p> : null}
                    {row.event_type === "liturgical" ? (
                      <span className="absolute right-2 top-2 h-2 w-2 rounded-full" style={{ backgroundColor: row.color || ROADMAP_DEFAULT_COLOR }} />
                    ) : null}
                    <span className="absolute bottom-1 right-1 opacity-0 group-hover:opacity-100 focus-within:opacity-100">
                      <IconButton icon={Trash2} size={13} tone="danger" label="삭제" onClick={() => void r.remove(row.id)} />
                    </span>
                  </div>
                ))
              )}
            </section>
          ))}
        </div>
      )}
      {adding ? (
        <AddDialog
          form={form}
          onChange={setForm}
          onClose={() => setAdding(false)}
          onSave={() =>
            void r.add(form).then((saved) => {
              if (saved) {
                setAdding(false);
                setForm(emptyRoadmapForm());
              }
            })
          }
        />
      ) : null}
    </div>
  );
}
