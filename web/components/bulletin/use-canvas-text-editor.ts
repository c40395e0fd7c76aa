"use client";
// Editing the bulletin by clicking its printed text. A click climbs from the
// clicked element to the smallest one whose whole text is exactly one field's
// text; the chosen field is edited in the bar and applied through the same
// setter as the form. A choice whose field or list changed meanwhile is stale
// and cannot be applied: the user chooses again.
import { useCallback, useMemo, useState } from "react";

import { fieldsMatchingText, squashSpace, type BulletinTextField } from "@/lib/bulletin/text-fields";
import type { CopyUpdate } from "@/lib/bulletin/types";

export const CANVAS_STATUS = {
  start: "글자를 눌러 내용을 수정하세요. 왼쪽 입력과 함께 바뀝니다.",
  chosen: "수정 후 적용하면 왼쪽 입력과 주보에 함께 반영됩니다.",
  applied: "수정했습니다. 왼쪽 입력에도 반영되었습니다.",
  ambiguous: "같은 문구가 여러 항목에 있습니다. 위의 항목 선택에서 수정할 곳을 골라 주세요.",
  noField: "이 영역은 왼쪽 입력 또는 위의 항목 선택에서 수정할 수 있습니다.",
  stale: "왼쪽에서 내용이 변경되었습니다. 항목을 다시 선택해 주세요.",
} as const;

interface Choice {
  index: number;
  draft: string;
  fieldText: string;
  listSnapshot: string;
}

function listSnapshot(fields: readonly BulletinTextField[]): string {
  return JSON.stringify(fields.map((f) => [f.label ?? null, f.text]));
}

export interface CanvasTextEditor {
  status: string;
  chosen: number | null;
  draft: string;
  stale: boolean;
  setDraft(text: string): void;
  choose(index: number | null): void;
  clickCanvas(target: EventTarget | null, canvas: HTMLElement): void;
  apply(): void;
  cancel(): void;
}

export function useCanvasTextEditor(fields: readonly BulletinTextField[], update: (change: CopyUpdate) => void): CanvasTextEditor {
  const [choice, setChoice] = useState<Choice | null>(null);
  const [status, setStatus] = useState<string>(CANVAS_STATUS.start);

  const stale = useMemo(() => {
    if (!choice) return false;
    const f = fields[choice.index];
    return !f || f.text !== choice.fieldText || listSnapshot(fields) !== choice.listSnapshot;
  }, [choice, fields]);

  const choose = useCallback(
    (index: number | null) => {
      if (index === null || !fields[index]) {
        setChoice(null);
        return;
      }
      setChoice({ index, draft: fields[index].text, fieldText: fields[index].text, listSnapshot: listSnapshot(fields) });
      setStatus(CANVAS_STATUS.chosen);
    },
    [fields],
  );

  const clickCanvas = useCallback(
    (target: EventTarget | null, canvas: HTMLElement) => {
      if (!(target instanceof Element)) return;
      for (let el: Element | null = target; el && el !== canvas; el = el.parentElement) {
        const shown = squashSpace((el as HTMLElement).innerText ?? el.textContent ?? "");
        const matches = fieldsMatchingText(fields, shown);
        if (matches.length === 1) return choose(matches[0]);
        if (matches.length > 1) return setStatus(CANVAS_STATUS.ambiguous);
      }
      setStatus(CANVAS_STATUS.noField);
    },
    [fields, choose],
  );

  const apply = useCallback(() => {
    if (!choice || stale) return;
    update(fields[choice.index].apply(choice.draft));
    setChoice(null);
    setStatus(CANVAS_STATUS.applied);
  }, [choice, stale, fields, update]);

  return {
    status,
    chosen: choice?.index ?? null,
    draft: choice?.draft ?? "",
    stale,
    setDraft: useCallback((text: string) => setChoice((c) => (c ? { ...c, draft: text } : c)), []),
    choose,
    clickCanvas,
    apply,
    cancel: useCallback(() => setChoice(null), []),
  };
}
