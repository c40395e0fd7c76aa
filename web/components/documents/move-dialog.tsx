"use client";
// Chooses the category a document moves into.
import { Folder } from "lucide-react";

import type { LocalDocument } from "@/lib/documents";

import { Modal } from "@/components/common/modal";

export function MoveDialog({
  doc,
  categories,
  moving,
  onChoose,
  onClose,
}: {
  doc: LocalDocument;
  categories: readonly string[];
  moving: boolean;
  onChoose: (category: string) => void;
  onClose: () => void;
}) {
  return (
    <Modal title="폴더 이동" onClose={onClose} width="max-w-[420px]" data-move-dialog>
      <p className="text-[13px] text-text-secondary">
        <strong className="text-text">{doc.title}</strong> 문서를 이동할 분류를 선택하세요.
      </p>
      <div className="flex flex-col gap-1">
        {categories.map((name) => {
          const current = name === doc.category;
          return (
            <button
              key={name}
              type="button"
              onClick={() => onChoose(name)}
              disabled={moving || current}
              data-move-target={name}
              className="flex items-center gap-2 rounded-lg border border-line px-3 py-2 text-left text-[13px] text-text hover:bg-hover disabled:opacity-50"
            >
              <Folder size={15} className="shrink-0 text-text-tertiary" aria-hidden />
              <span className="flex-1">{name}</span>
              {current ? <span className="text-[11px] text-text-tertiary">(현재 위치)</span> : null}
            </button>
          );
        })}
      </div>
      {moving ? <p className="text-[12px] text-text-secondary">이동 중입니다...</p> : null}
    </Modal>
  );
}
