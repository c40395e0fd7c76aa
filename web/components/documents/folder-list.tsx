"use client";
// The left column of the records page: one button per folder, with files
// droppable on every folder but "전체".
import { Folder, FolderOpen, FolderPlus, Layers } from "lucide-react";

import { ALL_FOLDER, type UploadItem } from "@/lib/documents";

import { fileDropHandlers } from "./file-drop";

export function FolderList({
  folders,
  selected,
  dropTarget,
  onSelect,
  onDropTarget,
  onDropFiles,
  onAddFolder,
}: {
  folders: readonly string[];
  selected: string;
  dropTarget: string | null;
  onSelect: (folder: string) => void;
  onDropTarget: (folder: string | null) => void;
  onDropFiles: (files: UploadItem[], folder: string) => void;
  onAddFolder: () => void;
}) {
  return (
    <aside className="flex w-full shrink-0 flex-col rounded-2xl border border-line bg-card p-3 md:w-[232px]">
      <h2 className="px-2 pt-1 text-[14px] font-bold text-text">문서함 목록</h2>
      <p className="px-2 pb-2 text-[11px] text-text-tertiary">파일을 폴더에 끌어다 놓으면 바로 등록됩니다</p>
      <nav className="flex flex-col gap-0.5" aria-label="문서함 목록" data-folder-list>
        {folders.map((folder) => {
          const isAll = folder === ALL_FOLDER;
          const isSelected = folder === selected;
          const isDrop = !isAll && dropTarget === folder;
          const drop = isAll
            ? {}
            : fileDropHandlers(
                () => onDropTarget(folder),
                () => onDropTarget(null),
                (files) => onDropFiles(files, folder),
              );
          const Icon = isAll ? Layers : isSelected ? FolderOpen : Folder;
          return (
            <button
              key={folder}
              type="button"
              onClick={() => onSelect(folder)}
              {...drop}
              data-folder={folder}
              aria-current={isSelected ? "true" : undefined}
              className={`flex items-center gap-2 rounded-lg px-2.5 py-2 text-left text-[13px] transition-colors ${
                isDrop
                  ? "bg-brand-soft ring-2 ring-brand"
                  : isSelected
                    ? "bg-brand-soft font-semibold text-brand-strong"
                    : "text-text-secondary hover:bg-hover"
              }`}
            >
              <Icon size={15} className="shrink-0" aria-hidden />
              <span className="min-w-0 flex-1 truncate">{folder}</span>
              {isDrop ? <span className="text-[11px] font-semibold text-brand">놓기</span> : null}
            </button>
          );
        })}
      </nav>
      <button
        type="button"
        onClick={onAddFolder}
        className="mt-3 flex items-center justify-center gap-1.5 rounded-lg border border-dashed border-line px-2.5 py-2 text-[13px] font-semibold text-text-secondary hover:bg-hover"
      >
        <FolderPlus size={15} aria-hidden />새 분류 추가
      </button>
    </aside>
  );
}
