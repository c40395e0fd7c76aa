"use client";
// The slide-over editor of one member: info (with life events), family, care
// and history. The member record is stored by the host's onSave; life events
// and family links are written directly through the data service.
import { Loader2, Pencil, X } from "lucide-react";
import { useEffect, useState, type ReactNode } from "react";

import { buttonClass } from "@/components/common/button";
import type { MemberRow } from "@/lib/data/rows";
import type { DbResult } from "@/lib/data/types";
import { confirmDialog } from "@/lib/dialogs";
import { displayTitle } from "@/lib/members";
import { CareTaskPanel } from "./care-task-panel";
import { FamilyPanel } from "./family-panel";
import { FamilyTreeDialog } from "./family-tree-dialog";
import { LifeEventsSection, useLifeEvents } from "./life-events";
import { initialOf } from "./member-bits";
import { MemberHistoryPanel } from "./member-history-panel";
import { newMemberForm, type EditorForm } from "./member-form";
import { PersonInfoForm, withField } from "./person-info-form";
import { useFamilyLinks } from "./use-family-links";

type Mode = "view" | "edit" | "create";
type Tab = "info" | "family" | "care" | "history";

export const EDITOR_TABS: ReadonlyArray<readonly [Tab, string]> = [
  ["info", "기본 정보"],
  ["family", "가족"],
  ["care", "심방·케어"],
  ["history", "변경 기록"],
];

export function PersonEditor({
  isOpen,
  onClose,
  person,
  mode,
  onModeChange,
  onSave,
  onDelete,
  initialTab = "info",
  headerActions,
  onOpenPerson,
  onCareShown,
}: {
  isOpen: boolean;
  onClose: () => void;
  person: MemberRow | null;
  mode: Mode;
  onModeChange: (mode: Mode) => void;
  onSave: (form: EditorForm) => Promise<DbResult<null>>;
  onDelete?: (id: string) => Promise<DbResult<null>>;
  initialTab?: Tab;
  headerActions?: ReactNode;
  onOpenPerson?: (p: MemberRow) => void;
  onCareShown?: () => void;
}) {
  const [tab, setTab] = useState<Tab>(initialTab);
  const [form, setForm] = useState<EditorForm>(() => person ?? newMemberForm());
  const [saving, setSaving] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [treeOpen, setTreeOpen] = useState(false);
  const family = useFamilyLinks({ formData: form, setFormData: setForm, mode, onSave });
  const life = useLifeEvents(mode === "create" ? null : person?.id);
  const { fetchFamilyMembers } = family;
  const { fetchEvents } = life;

  useEffect(() => {
    if (!isOpen) return;
    if (mode === "create") {
      setForm(newMemberForm());
      family.setFamilyMembers([]);
      life.setEvents([]);
      return;
    }
    if (person) {
      setForm(person);
      void fetchFamilyMembers(person.family_id, person.id);
      void fetchEvents();
    }
    // The lists reload when another member, mode or record is handed over.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isOpen, person, mode, fetchFamilyMembers, fetchEvents]);

  const personId = person?.id ?? null;
  useEffect(() => {
    if (isOpen) setTab(mode === "create" ? "info" : initialTab);
    // Only a new member, a new initial tab or opening resets the tab.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [isOpen, personId, initialTab]);

  useEffect(() => {
    if (!isOpen || mode !== "view" || treeOpen) return;
    const key = (e: KeyboardEvent) => {
      const t = e.target as HTMLElement;
      if (e.key !== "Escape" || t.closest("input, textarea, select, [contenteditable=true]")) return;
      onClose();
    };
    window.addEventListener("keydown", key);
    return () => window.removeEventListener("keydown", key);
  }, [isOpen, mode, treeOpen, onClose]);

  if (!isOpen) return null;

  const commitInline = async (f: Parameters<typeof withField>[1], value: string) => {
    const stored = f.kind === "role" ? displayTitle(person ?? {}) : String(person?.[f.key] ?? "");
    if (value === stored) return;
    if (f.key === "name" && value.trim() === "") return;
    const before = form;
    const next = withField(form, f, value);
    setForm(next);
    const saved = await onSave(next);
    if (saved.error === null) return;
    console.error(saved.error);
    setForm(before);
    window.alert("저장 중 오류가 발생했습니다.");
  };

  const save = async () => {
    if (form.name.trim() === "") {
      window.alert("이름은 필수 항목입니다.");
      return;
    }
    setSaving(true);
    try {
      const saved = await onSave(form);
      if (saved.error !== null) {
        console.error(saved.error);
        window.alert("저장 중 오류가 발생했습니다.");
      } else if (mode === "create") onClose();
      else onModeChange("view");
    } finally {
      setSaving(false);
    }
  };

  const cancel = () => {
    if (mode === "create") onClose();
    else {
      onModeChange("view");
      if (person) setForm(person);
    }
  };

  const remove = async () => {
    if (!onDelete || !person?.id) return;
    if (!(await confirmDialog("정말 이 교인 데이터를 삭제하시겠습니까?\n이 작업은 되돌릴 수 없습니다."))) return;
    setDeleting(true);
    try {
      const deleted = await onDelete(person.id);
      if (deleted.error === null) onClose();
      else {
        console.error(deleted.error);
        window.alert("삭제 중 오류가 발생했습니다.");
      }
    } finally {
      setDeleting(false);
    }
  };

  const tabs = mode === "create" ? EDITOR_TABS.slice(0, 2) : EDITOR_TABS;
  const subtitle = [displayTitle(form), form.small_group ?? "", form.phone ?? ""].filter(Boolean).join(" · ");
  const label = mode === "create" ? "새 교인 등록" : `${person?.name ?? ""} 교적`;

  return (
    <div className="fixed inset-0 z-40" data-person-editor={mode}>
      <div className="absolute inset-0 bg-backdrop" onClick={onClose} aria-hidden />
      <aside role="dialog" aria-label={label} className="absolute right-0 top-0 flex h-full w-[min(820px,94vw)] flex-col bg-card shadow-elevation-overlay">
        <header className="flex items-start gap-3 border-b border-line px-5 py-4">
          {mode !== "create" ? (
            <span className="flex h-10 w-10 shrink-0 items-center justify-center rounded-full bg-brand-soft font-bold text-brand-strong">
              {initialOf(form.name)}
            </span>
          ) : null}
          <div className="min-w-0 flex-1">
            <h2 className="flex items-center gap-2 text-[17px] font-bold" data-editor-title>
              {mode === "create" ? "새 교인 등록" : form.name || "이름 없음"}
              {mode === "edit" ? <span className="rounded bg-warning-soft px-1.5 text-[11px] text-warning">수정 중</span> : null}
            </h2>
            {mode !== "create" ? <p className="truncate text-[13px] text-text-secondary">{subtitle}</p> : null}
          </div>
          {mode === "view" ? (
            <>
              <button type="button" className={buttonClass("secondary", "compact")} onClick={() => onModeChange("edit")} data-editor-edit>
                <Pencil size={14} aria-hidden />
                {" 수정"}
              </button>
              {headerActions}
            </>
          ) : null}
          <button type="button" aria-label="닫기" className="rounded-md p-1.5 hover:bg-hover" onClick={onClose}>
            <X size={18} aria-hidden />
          </button>
        </header>
        <nav className="flex gap-1 border-b border-line px-5" role="tablist">
          {tabs.map(([key, text]) => (
            <button
              key={key}
              type="button"
              role="tab"
              aria-selected={tab === key}
              onClick={() => setTab(key)}
              data-editor-tab={key}
              className={`border-b-2 px-3 py-2 text-[13px] font-semibold ${tab === key ? "border-brand text-brand" : "border-transparent text-text-secondary"}`}
            >
              {text}
            </button>
          ))}
        </nav>
        <div className="flex-1 overflow-y-auto px-5 py-4">
          {tab === "info" ? (
            <PersonInfoForm
              mode={mode}
              form={form}
              setForm={setForm}
              commitInline={(f, v) => void commitInline(f, v)}
              onOpenTree={() => setTreeOpen(true)}
              lifeEvents={
                <LifeEventsSection
                  isReadOnly={mode === "view"}
                  events={life.events}
                  isLoading={life.isEventsLoading}
                  newEvent={life.newEvent}
                  onNewEventChange={life.setNewEvent}
                  onAddEvent={() => void life.handleAddEvent()}
                  onDeleteEvent={(id) => void life.handleDeleteEvent(id)}
                />
              }
            />
          ) : null}
          {tab === "family" ? (
            <FamilyPanel
              mode={mode}
              person={form}
              familyMembers={family.familyMembers}
              isLoading={family.isFamilyLoading}
              onAddMember={family.handleAddFamilyMemberWithRole}
              onRemoveMember={family.handleRemoveFamilyMember}
              onChangeRole={family.handleChangeFamilyRole}
              onOpenPerson={onOpenPerson}
              onOpenTree={() => setTreeOpen(true)}
            />
          ) : null}
          {tab === "care" && person?.id ? <CareTaskPanel personId={person.id} onShown={onCareShown} /> : null}
          {tab === "history" ? <MemberHistoryPanel personId={person?.id ?? null} refreshToken={person} /> : null}
        </div>
        <footer className="flex items-center justify-between gap-2 border-t border-line px-5 py-3">
          <div>
            {mode !== "create" && onDelete && person?.id ? (
              <button type="button" className={`${buttonClass("secondary", "compact")} text-danger`} disabled={deleting} onClick={() => void remove()} data-editor-delete>
                {mode === "view" ? (deleting ? "삭제 중..." : "성도 삭제") : "삭제"}
              </button>
            ) : null}
          </div>
          <div className="flex gap-2">
            {mode === "view" ? (
              <button type="button" className={buttonClass("secondary", "compact")} onClick={onClose}>
                닫기
              </button>
            ) : (
              <>
                <button type="button" className={buttonClass("secondary", "compact")} onClick={cancel}>
                  취소
                </button>
                <button type="button" className={buttonClass("primary", "compact")} disabled={saving} onClick={() => void save()} data-editor-save>
                  {saving ? <Loader2 size={14} className="animate-spin" aria-hidden /> : null}
                  저장
                </button>
              </>
            )}
          </div>
        </footer>
      </aside>
      {treeOpen && mode !== "create" ? (
        <FamilyTreeDialog
          isFamilyLoading={family.isFamilyLoading}
          formData={form}
          familyMembers={family.familyMembers}
          onAddMember={family.handleAddFamilyMemberWithRole}
          onRemoveMember={family.handleRemoveFamilyMember}
          onChangeRole={family.handleChangeFamilyRole}
          onClose={() => setTreeOpen(false)}
        />
      ) : null}
    </div>
  );
}
