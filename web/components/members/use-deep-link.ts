"use client";
// Deep links into the member list, run once after the first successful load:
// ?create=1, ?person={id} (&section=care, &task={id}). Ids are looked up with
// getElementById, never with a selector built from the address.
import { useEffect, useRef, useState } from "react";

import type { MemberRow } from "@/lib/data/rows";
import type { EditorMode, EditorTab } from "./use-member-list";

export const PERSON_NOT_FOUND = "요청한 교인을 찾을 수 없습니다. 삭제 또는 다른 교회 자료인지 확인해 주세요.";
const TASK_LOOKS = 10;
const TASK_LOOK_MS = 100;

export function scrollToCareTask(taskId: string | null): () => void {
  let tries = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const look = () => {
    const el = taskId ? document.getElementById(`care-task-${taskId}`) : null;
    if (el) {
      el.scrollIntoView({ behavior: "smooth", block: "center" });
      return;
    }
    tries += 1;
    if (!taskId || tries >= TASK_LOOKS) {
      document.getElementById("care-tasks")?.scrollIntoView({ block: "start" });
      return;
    }
    timer = setTimeout(look, TASK_LOOK_MS);
  };
  look();
  return () => clearTimeout(timer);
}

export function useDeepLink(
  params: { create: string | null; person: string | null; section: string | null; task: string | null },
  loaded: boolean,
  members: MemberRow[],
  openEditor: (p: MemberRow | null, mode: EditorMode, tab?: EditorTab) => void,
) {
  const handled = useRef(false);
  const [message, setMessage] = useState<string | null>(null);
  const [pendingCare, setPendingCare] = useState(false);

  useEffect(() => {
    if (!loaded || handled.current) return;
    handled.current = true;
    if (!params.person) {
      if (params.create === "1") openEditor(null, "create", "info");
      return;
    }
    const found = members.find((p) => p.id === params.person);
    if (!found) {
      setMessage(PERSON_NOT_FOUND);
      return;
    }
    const care = params.section === "care";
    openEditor(found, "view", care ? "care" : "info");
    if (care) setPendingCare(true);
  }, [loaded, members, params.create, params.person, params.section, openEditor]);

  /** Called by the care panel once its list is shown. */
  const careShown = () => {
    if (!pendingCare) return;
    setPendingCare(false);
    scrollToCareTask(params.task);
  };

  return { message, careShown };
}
