"use client";
// The sermon library: the whole list read once, filtered in memory by
// category, series and text, revealed 12 cards at a time.
import { Plus, Search, Video, X } from "lucide-react";
import { useCallback, useMemo, useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { EmptyState } from "@/components/common/empty-state";
import type { SermonRow } from "@/lib/data/rows";
import { todayIso } from "@/lib/dates";
import {
  ALL,
  SERMON_CATEGORIES,
  SERMON_PAGE_SIZE,
  extractVideoId,
  filterSermons,
  formFromSermon,
  isFiltered,
  knownValues,
  newSermonForm,
  type SermonForm,
} from "@/lib/outreach/sermons";

import { PageToast, usePageToast } from "./page-toast";
import { SermonCard } from "./sermon-card";
import { SermonEditor } from "./sermon-editor";
import { useSermons } from "./use-sermons";

type Editor = { id: string | null; form: SermonForm; preview: string | null } | null;

export function SermonsPage() {
  const { toast, show, close } = usePageToast();
  const { rows, loading, save, remove } = useSermons(show);
  const [category, setCategory] = useState(ALL);
  const [series, setSeries] = useState(ALL);
  const [search, setSearch] = useState("");
  const [shown, setShown] = useState(SERMON_PAGE_SIZE);
  const [editor, setEditor] = useState<Editor>(null);

  const knownSeries = useMemo(() => knownValues(rows.map((r) => r.series)), [rows]);
  const knownPreachers = useMemo(() => knownValues(rows.map((r) => r.preacher)), [rows]);
  const matches = useMemo(() => filterSermons(rows, { category, series, search }), [rows, category, series, search]);
  const filtered = isFiltered({ category, series, search });

  const refilter = (apply: () => void) => {
    apply();
    setShown(SERMON_PAGE_SIZE);
  };
  const reset = () =>
    refilter(() => {
      setCategory(ALL);
      setSeries(ALL);
      setSearch("");
    });
  const openNew = () => setEditor({ id: null, form: newSermonForm(todayIso()), preview: null });
  const openEdit = useCallback(
    (row: SermonRow) => setEditor({ id: row.id, form: formFromSermon(row), preview: row.youtube_id || extractVideoId(row.youtube_url) }),
    [],
  );
  const onDelete = useCallback((row: SermonRow) => void remove(row), [remove]);

  return (
    <div className="flex flex-col gap-5" data-sermons-page="">
      <PageToast toast={toast} onClose={close} />
      <div className="flex flex-wrap items-center justify-between gap-3">
        <p className="break-keep text-[13px] text-text-secondary">
          {loading ? "" : `총 ${rows.length}건 · `}교회 설교 영상을 등록하고 시리즈/카테고리로 관리하세요.
        </p>
        <Button variant="primary" onClick={openNew}>
          <Plus size={14} aria-hidden /> 새 설교 등록
        </Button>
      </div>

      <div className="flex flex-col gap-2">
        <div className="flex flex-wrap gap-2">
          <select aria-label="카테고리" className={`${controlClass} w-auto`} value={category} onChange={(e) => refilter(() => setCategory(e.target.value))}>
            <option value={ALL}>전체 카테고리</option>
            {SERMON_CATEGORIES.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
          </select>
          <select aria-label="시리즈" className={`${controlClass} w-auto`} value={series} onChange={(e) => refilter(() => setSeries(e.target.value))}>
            <option value={ALL}>전체 시리즈</option>
            {knownSeries.map((s) => (
              <option key={s} value={s}>
                {s}
              </option>
            ))}
          </select>
          <div className="relative min-w-[240px] flex-1">
            <Search size={14} className="absolute left-3 top-1/2 -translate-y-1/2 text-text-tertiary" aria-hidden />
            <input
              type="search"
              aria-label="설교 검색"
              className={`${controlClass} pl-8 pr-8`}
              placeholder="설교 제목 또는 성경 구절 검색..."
              value={search}
              onChange={(e) => refilter(() => setSearch(e.target.value))}
            />
            {search ? (
              <button type="button" aria-label="검색어 지우기" onClick={() => refilter(() => setSearch(""))} className="absolute right-2 top-1/2 -translate-y-1/2 text-text-tertiary hover:text-text">
                <X size={14} aria-hidden />
              </button>
            ) : null}
          </div>
        </div>
        {loading ? null : (
          <p className="text-[12px] text-text-tertiary" data-sermon-count="">
            총 {matches.length}개의 설교{filtered ? ` (전체 ${rows.length}개 중)` : ""}
          </p>
        )}
      </div>

      {loading ? (
        <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
          {Array.from({ length: 6 }, (_, i) => (
            <div key={i} className="aspect-[4/3] animate-pulse rounded-2xl bg-fill" />
          ))}
        </div>
      ) : rows.length === 0 ? (
        <EmptyState
          icon={Video}
          title="아직 등록된 설교가 없어요"
          description={"유튜브 설교 영상을 등록하면\n성도들이 교회 앱·홈페이지에서 다시 볼 수 있어요."}
          actions={[{ label: "새 설교 등록", icon: Plus, onClick: openNew }]}
        />
      ) : matches.length === 0 ? (
        <div className="flex flex-col items-center gap-3 py-12 text-[13px] text-text-secondary">
          <p>조건에 맞는 설교가 없어요</p>
          <Button onClick={reset}>필터 초기화</Button>
        </div>
      ) : (
        <>
          <div className="grid grid-cols-1 gap-4 md:grid-cols-2 xl:grid-cols-3">
            {matches.slice(0, shown).map((row) => (
              <SermonCard key={row.id} row={row} onEdit={openEdit} onDelete={onDelete} />
            ))}
          </div>
          {matches.length > shown ? (
            <div className="flex justify-center">
              <Button onClick={() => setShown((n) => n + SERMON_PAGE_SIZE)}>더 보기 · {matches.length - shown}개 남음</Button>
            </div>
          ) : null}
        </>
      )}

      {editor ? (
        <SermonEditor
          editing={editor.id !== null}
          initial={editor.form}
          initialPreview={editor.preview}
          preachers={knownPreachers}
          series={knownSeries}
          onClose={() => setEditor(null)}
          onSave={(record) => save(editor.id, record)}
          onProblem={(m) => show("error", m)}
        />
      ) : null}
    </div>
  );
}
