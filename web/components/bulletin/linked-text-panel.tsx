"use client";
// The linked text panel: in HWP mode the left column of the bulletin page
// shows every text paragraph and table cell of the open bulletin as an
// input box, grouped by table and page and titled by what the text seems
// to be. Each change is written into the document through the studio's
// proof bridge (use-linked-texts.ts).
import { useMemo, useState } from "react";

import type { LinkedText } from "@/lib/bulletin/hwp-kit-protocol";
import {
  FIELD_CATEGORIES,
  LINKED_TEXT,
  fieldCategory,
  fieldRows,
  groupLinkedTexts,
  groupMatches,
  groupRows,
  groupText,
  locationPage,
  type FieldCategory,
  type LinkedGroup,
} from "@/lib/bulletin/linked-texts";

import { useLinkedTexts, type BridgeSend } from "./use-linked-texts";

const SMALL_BUTTON = "rounded-md border border-line bg-card px-2 py-1 text-xs font-semibold hover:bg-hover disabled:cursor-not-allowed disabled:opacity-40";
const PRIMARY_SMALL = "rounded-md bg-brand px-2 py-1 text-xs font-semibold text-on-brand hover:bg-brand-strong disabled:cursor-not-allowed disabled:opacity-40";
const BOX = "w-full rounded-md border border-line px-2 py-1.5 text-sm";

export function LinkedTextPanel({ send, changeKey, loaded, onEdited }: { send: BridgeSend; changeKey: unknown; loaded: boolean; onEdited: () => void }) {
  const linked = useLinkedTexts(send, changeKey, loaded, onEdited);
  const [search, setSearch] = useState("");
  const groups = useMemo(() => groupLinkedTexts(linked.read.items), [linked.read.items]);
  const shown = groups.filter((g) => groupMatches(g, search));

  return (
    <section aria-label="가져온 주보 입력" data-linked-panel className="flex flex-col gap-3 break-keep">
      <div>
        <h2 className="text-sm font-bold">가져온 주보 입력</h2>
        <p className="mt-1 text-xs text-text-tertiary">
          안내 내용은 하나의 입력칸으로, 예배 순서와 봉사위원은 같은 표끼리 묶었습니다. 그림 속 글자는 캔버스에서 확인해 주세요.
        </p>
      </div>
      <input
        type="search"
        aria-label="연결 문구 검색"
        placeholder="설교, 성경, 날짜 또는 문구 검색"
        className={BOX}
        value={search}
        onChange={(e) => setSearch(e.target.value)}
      />
      <p className="text-xs text-text-secondary" data-linked-count>
        {loaded ? `${groups.length}개 영역 연결 · 캔버스 수정도 반영` : "오른쪽에서 한글 주보를 열어 주세요."}
      </p>
      {linked.error && (
        <p role="alert" className="rounded-md bg-danger-soft px-2 py-1.5 text-xs text-danger">
          {linked.error}
        </p>
      )}
      {shown.map((group) => (
        <details key={group.id} open={group.narrative || search !== ""} className="rounded-xl border border-line p-2" data-linked-group={group.title}>
          <summary className="cursor-pointer text-sm font-semibold">
            {group.title} · {locationPage(group.items[0].location)}
          </summary>
          <div className="mt-2 flex flex-col gap-3">
            {group.narrative ? (
              <GroupEditor group={group} busy={linked.busy} onApply={(entry) => linked.applyGroup(group, entry)} onFind={() => void linked.find(group.items[0])} />
            ) : (
              group.items.map((item) => (
                <FieldEditor
                  key={item.id}
                  item={item}
                  revision={linked.read.revision}
                  busy={linked.busy}
                  onApply={(entry) => linked.applyField(item, entry)}
                  onFind={() => void linked.find(item)}
                />
              ))
            )}
          </div>
        </details>
      ))}
      {loaded && shown.length === 0 && (
        <p className="text-xs text-text-tertiary">연결할 문구가 없습니다. 그림이나 지원하지 않는 중첩 표는 캔버스에서 확인해 주세요.</p>
      )}
    </section>
  );
}

/** One text: its category, the box, and applying the entry. */
function FieldEditor({
  item,
  revision,
  busy,
  onApply,
  onFind,
}: {
  item: LinkedText;
  revision: number;
  busy: boolean;
  onApply: (entry: string) => Promise<string | null>;
  onFind: () => void;
}) {
  const [category, setCategory] = useState<FieldCategory>(() => fieldCategory(item.text));
  const [entry, setEntry] = useState<string | null>(null);
  const [startText, setStartText] = useState(item.text);
  const editing = entry !== null;
  const conflict = editing && item.text !== startText;
  const value = entry ?? item.text;
  return (
    <div className="flex flex-col gap-1" data-linked-field={item.id}>
      <div className="flex items-center gap-2">
        <select aria-label="문구 분류" className="rounded-md border border-line px-1 py-0.5 text-xs" value={category} onChange={(e) => setCategory(e.target.value as FieldCategory)}>
          {FIELD_CATEGORIES.map((c) => (
            <option key={c}>{c}</option>
          ))}
        </select>
        <span className="flex-1" />
        <button type="button" className={SMALL_BUTTON} onClick={onFind}>
          문서에서 보기
        </button>
      </div>
      <textarea
        aria-label={`${category} 입력`}
        className={BOX}
        rows={fieldRows(value)}
        value={value}
        onChange={(e) => {
          if (!editing) setStartText(item.text);
          setEntry(e.target.value);
        }}
      />
      {conflict && (
        <p role="alert" className="text-xs text-danger">
          {LINKED_TEXT.fieldChanged}
        </p>
      )}
      <div className="flex items-center gap-2 text-[11px] text-text-tertiary">
        <span className="flex-1">{item.location}</span>
        {editing && (
          <>
            <button type="button" className={SMALL_BUTTON} onClick={() => setEntry(null)}>
              취소
            </button>
            <button
              type="button"
              className={PRIMARY_SMALL}
              disabled={busy || conflict || value.trim() === ""}
              onClick={async () => {
                if ((await onApply(value)) === null) setEntry(null);
              }}
            >
              문서에 적용
            </button>
          </>
        )}
      </div>
      <span className="sr-only">문서 변경 번호 {revision}</span>
    </div>
  );
}

/** A notice over several rows, edited as one text, one line per row. */
function GroupEditor({ group, busy, onApply, onFind }: { group: LinkedGroup; busy: boolean; onApply: (entry: string) => Promise<string | null>; onFind: () => void }) {
  const joined = groupText(group);
  const [entry, setEntry] = useState<string | null>(null);
  const [start, setStart] = useState(joined);
  const [failure, setFailure] = useState("");
  const editing = entry !== null;
  const conflict = editing && joined !== start;
  return (
    <div className="flex flex-col gap-1" data-linked-group-editor>
      <textarea
        aria-label={`${group.title} 전체 내용`}
        className={BOX}
        rows={groupRows(group)}
        value={entry ?? joined}
        onChange={(e) => {
          if (!editing) setStart(joined);
          setEntry(e.target.value);
        }}
      />
      <p className="text-[11px] text-text-tertiary">{LINKED_TEXT.groupNote(group.items.length)}</p>
      {(conflict || failure) && (
        <p role="alert" className="text-xs text-danger">
          {conflict ? LINKED_TEXT.groupChanged : failure}
        </p>
      )}
      <div className="flex items-center justify-end gap-2">
        <button type="button" className={SMALL_BUTTON} onClick={onFind}>
          문서에서 보기
        </button>
        {editing && (
          <>
            <button
              type="button"
              className={SMALL_BUTTON}
              onClick={() => {
                setEntry(null);
                setFailure("");
              }}
            >
              취소
            </button>
            <button
              type="button"
              className={PRIMARY_SMALL}
              disabled={busy || conflict}
              onClick={async () => {
                const error = await onApply(entry);
                if (error === null) {
                  setEntry(null);
                  setFailure("");
                } else setFailure(error);
              }}
            >
              안내 전체 적용
            </button>
          </>
        )}
      </div>
    </div>
  );
}
