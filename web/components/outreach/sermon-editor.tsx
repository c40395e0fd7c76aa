"use client";
// The sermon editor: a new entry or one sermon's edit. The preview image
// follows the address as typed; saving checks the two required fields and
// keeps the editor open with its input when the store refuses.
import { Loader2 } from "lucide-react";
import { useId, useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { Modal } from "@/components/common/modal";
import { SERMON_CATEGORIES, extractVideoId, sermonFormProblem, sermonRecord, thumbnailUrl, type SermonForm, type SermonRecord } from "@/lib/outreach/sermons";

export function SermonEditor({
  editing,
  initial,
  initialPreview,
  preachers,
  series,
  onClose,
  onSave,
  onProblem,
}: {
  editing: boolean;
  initial: SermonForm;
  initialPreview: string | null;
  preachers: readonly string[];
  series: readonly string[];
  onClose: () => void;
  onSave: (record: SermonRecord) => Promise<boolean>;
  onProblem: (message: string) => void;
}) {
  const [form, setForm] = useState(initial);
  const [preview, setPreview] = useState<string | null>(initialPreview);
  const [saving, setSaving] = useState(false);
  const ids = useId();
  const set = (key: keyof SermonForm, value: string) => setForm((f) => ({ ...f, [key]: value }));
  const address = (value: string) => {
    set("youtube_url", value);
    setPreview(extractVideoId(value));
  };

  const submit = async () => {
    const problem = sermonFormProblem(form);
    if (problem) {
      onProblem(problem);
      return;
    }
    setSaving(true);
    const saved = await onSave(sermonRecord(form));
    setSaving(false);
    if (saved) onClose();
  };

  const label = "mb-1 block text-[12px] font-semibold text-text-secondary";
  return (
    <Modal
      title={editing ? "설교 수정" : "새 설교 등록"}
      onClose={onClose}
      width="max-w-[560px]"
      data-sermon-editor=""
      footer={
        <>
          <Button onClick={onClose}>취소</Button>
          <Button variant="primary" onClick={() => void submit()} disabled={saving}>
            {saving ? <Loader2 size={14} className="animate-spin" aria-hidden /> : null}
            {editing ? "수정하기" : "등록하기"}
          </Button>
        </>
      }
    >
      <div>
        <label className={label} htmlFor={`${ids}-url`}>
          YouTube URL <span className="text-danger">*</span>
        </label>
        <input
          id={`${ids}-url`}
          type="url"
          className={controlClass}
          placeholder="https://www.youtube.com/watch?v=..."
          value={form.youtube_url}
          onChange={(e) => address(e.target.value)}
          onBlur={(e) => address(e.target.value)}
        />
        {preview ? (
          <img src={thumbnailUrl(preview, "mqdefault")} alt="YouTube Thumbnail" className="mt-2 aspect-video w-full max-w-[320px] rounded-lg bg-fill object-cover" />
        ) : null}
      </div>
      <div>
        <label className={label} htmlFor={`${ids}-title`}>
          제목 <span className="text-danger">*</span>
        </label>
        <input id={`${ids}-title`} className={controlClass} placeholder="설교 제목" value={form.title} onChange={(e) => set("title", e.target.value)} />
      </div>
      <div className="grid grid-cols-2 gap-3">
        <div>
          <label className={label} htmlFor={`${ids}-preacher`}>
            설교자
          </label>
          <input id={`${ids}-preacher`} className={controlClass} placeholder="이름" list={`${ids}-preachers`} value={form.preacher} onChange={(e) => set("preacher", e.target.value)} />
          <datalist id={`${ids}-preachers`}>
            {preachers.map((p) => (
              <option key={p} value={p} />
            ))}
          </datalist>
        </div>
        <div>
          <label className={label} htmlFor={`${ids}-date`}>
            설교 날짜
          </label>
          <input id={`${ids}-date`} type="date" className={controlClass} value={form.sermon_date} onChange={(e) => set("sermon_date", e.target.value)} />
        </div>
      </div>
      <div>
        <label className={label} htmlFor={`${ids}-verse`}>
          성경 구절
        </label>
        <input id={`${ids}-verse`} className={controlClass} placeholder="요한복음 3:16-21" value={form.bible_verse} onChange={(e) => set("bible_verse", e.target.value)} />
      </div>
      <div className="grid grid-cols-2 gap-3">
        <div>
          <label className={label} htmlFor={`${ids}-category`}>
            카테고리
          </label>
          <select id={`${ids}-category`} className={controlClass} value={form.category} onChange={(e) => set("category", e.target.value)}>
            {SERMON_CATEGORIES.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
          </select>
        </div>
        <div>
          <label className={label} htmlFor={`${ids}-series`}>
            시리즈
          </label>
          <input id={`${ids}-series`} className={controlClass} placeholder="시리즈명 (선택)" list={`${ids}-series-list`} value={form.series} onChange={(e) => set("series", e.target.value)} />
          <datalist id={`${ids}-series-list`}>
            {series.map((s) => (
              <option key={s} value={s} />
            ))}
          </datalist>
        </div>
      </div>
      <div>
        <label className={label} htmlFor={`${ids}-description`}>
          설명 (선택)
        </label>
        <textarea id={`${ids}-description`} rows={3} className={controlClass} placeholder="설교 요약이나 메모..." value={form.description} onChange={(e) => set("description", e.target.value)} />
      </div>
    </Modal>
  );
}
