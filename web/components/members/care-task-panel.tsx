"use client";
// Pastoral care tasks: with a member, its tasks with adding and completing;
// without, the first five open tasks of the church. One write at a time; the
// service's own messages are shown as they come. A completion announces
// "rasu:workqueue-refresh" so the home work queue reloads.
import { RefreshCw } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";

import { buttonClass } from "@/components/common/button";
import { compactControlClass } from "@/components/common/field";
import { useDb } from "@/components/common/db-provider";
import { CARE_SCHEMA_REQUIRED, completeCareTask, createCareTask, getCareTasks } from "@/lib/members/care-data";
import type { CareTaskRow } from "@/lib/data/rows";
import { DigitDateField } from "./digit-date-field";

const SCHEMA_MESSAGE = "케어 기록을 사용하려면 앱 데이터베이스 업데이트가 필요합니다.";
const HOME_LIMIT = 5;

function localShortDate(iso: string): string {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? iso : `${d.getFullYear()}. ${d.getMonth() + 1}. ${d.getDate()}.`;
}

export function CareTaskPanel({ personId, onShown }: { personId?: string; onShown?: () => void }) {
  const db = useDb();
  const [tasks, setTasks] = useState<CareTaskRow[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [assignee, setAssignee] = useState("");
  const [dueDate, setDueDate] = useState("");
  const [busy, setBusy] = useState(false);
  const writing = useRef(false);
  const shownOnce = useRef(false);

  const load = useCallback(async () => {
    try {
      const res = await getCareTasks(db, personId);
      setTasks(res.data ?? []);
      setError(res.error);
    } catch {
      setError("케어 기록을 불러오지 못했습니다.");
    }
  }, [db, personId]);

  useEffect(() => {
    void load().then(() => {
      if (!shownOnce.current) {
        shownOnce.current = true;
        onShown?.();
      }
    });
    // onShown is read once, after the first load.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [load]);

  const guarded = async (work: () => Promise<void>) => {
    if (writing.current) return;
    writing.current = true;
    setBusy(true);
    try {
      await work();
    } finally {
      writing.current = false;
      setBusy(false);
    }
  };

  const add = () =>
    guarded(async () => {
      try {
        const res = await createCareTask(db, { personId: personId ?? "", assignee, dueDate });
        if (res.error) {
          setError(res.error);
          return;
        }
        setAssignee("");
        setDueDate("");
        await load();
      } catch {
        setError("저장 결과를 확인하지 못했습니다. 새로고침 후 확인해 주세요.");
      }
    });

  const complete = (id: string) =>
    guarded(async () => {
      const answer = window.prompt("완료 결과를 짧게 기록해 주세요 (500자 이내).", "");
      if (answer === null) return;
      try {
        const res = await completeCareTask(db, id, answer);
        if (res.error) {
          setError(res.error);
          return;
        }
        await load();
        window.dispatchEvent(new Event("rasu:workqueue-refresh"));
      } catch {
        setError("완료 기록을 확인하지 못했습니다. 새로고침 후 확인해 주세요.");
      }
    });

  if (!personId && error === CARE_SCHEMA_REQUIRED) return null;
  const shown = personId ? tasks : tasks.filter((t) => !t.completed_at).slice(0, HOME_LIMIT);
  const schemaMissing = error === CARE_SCHEMA_REQUIRED;

  return (
    <section id={personId ? "care-tasks" : undefined} className="flex flex-col gap-3" data-care-panel>
      <div className="flex items-center justify-between">
        <h3 className="text-[14px] font-bold">{personId ? "교인 케어" : "예정된 케어"}</h3>
        <button type="button" className={buttonClass("secondary", "compact")} onClick={() => void load()} disabled={busy}>
          <RefreshCw size={13} aria-hidden />
          새로고침
        </button>
      </div>
      {error ? (
        <p role="alert" className="rounded-lg bg-danger-soft px-3 py-2 text-[13px] text-danger">
          {schemaMissing ? SCHEMA_MESSAGE : error}
        </p>
      ) : null}
      {personId && !schemaMissing ? (
        <div className="flex flex-wrap items-center gap-2">
          <input className={`${compactControlClass} w-36`} placeholder="담당자" aria-label="케어 담당자" value={assignee} onChange={(e) => setAssignee(e.target.value)} data-care-assignee />
          <div className="w-40">
            <DigitDateField value={dueDate} onChange={setDueDate} aria-label="케어 예정일" />
          </div>
          <button type="button" className={buttonClass("primary", "compact")} disabled={busy || !assignee.trim() || !dueDate} onClick={() => void add()} data-care-add>
            예정 추가
          </button>
        </div>
      ) : null}
      {!error && shown.length === 0 ? <p className="text-[13px] text-text-tertiary">등록된 케어가 없습니다.</p> : null}
      <ul className="flex flex-col gap-2">
        {shown.map((t) => (
          <li key={t.id} id={`care-task-${t.id}`} className="rounded-lg border border-line px-3 py-2 text-[13px]" data-care-task={t.completed_at ? "done" : "open"}>
            <p>
              {t.person_name} · {t.assignee} · 예정 {t.due_date}
            </p>
            {t.completed_at ? (
              <p className="text-text-secondary">
                완료 {localShortDate(t.completed_at)} · {t.result_note || "결과 메모 없음"}
              </p>
            ) : (
              <button type="button" className={`${buttonClass("secondary", "compact")} mt-1`} disabled={busy} onClick={() => void complete(t.id)} data-care-complete>
                완료 기록
              </button>
            )}
          </li>
        ))}
      </ul>
    </section>
  );
}
