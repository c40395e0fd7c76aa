"use client";
// The member register (교적): search, filters, in-place and bulk edits, the
// hand-over to message preparation, the person editor as a slide-over, and
// the register's outputs (spreadsheet, certificates, monthly birthdays).
import { Award, FileSpreadsheet, Loader2, MessageSquare, MoreHorizontal, Trash2, UserPlus, Users } from "lucide-react";
import { useRouter, useSearchParams } from "next/navigation";
import { useCallback, useEffect, useMemo, useState } from "react";

import { buttonClass } from "@/components/common/button";
import { EmptyState } from "@/components/common/empty-state";
import { useHeaderCrumb } from "@/components/frame/header-crumb";
import { createMember, deleteMember, updateMember } from "@/lib/members/data";
import type { MemberRow } from "@/lib/data/rows";
import type { DbResult } from "@/lib/data/types";
import {
  CHURCH_TITLES,
  NO_FILTERS,
  SMS_PRESELECT_KEY,
  displayTitle,
  inListOrder,
  smsPreselectText,
  writableMemberFields,
  type MemberFilters,
} from "@/lib/members";
import { CertificateDialog } from "./certificate-dialog";
import { MemberFilterBar } from "./member-filters";
import { MemberTable } from "./member-table";
import { MonthlyBirthdaysDialog } from "./monthly-birthdays";
import { PersonEditor } from "./person-editor";
import { useDeepLink } from "./use-deep-link";
import { useMemberList } from "./use-member-list";
import { useMemberOutputs } from "./use-member-outputs";
import { useMemberSelection } from "./use-member-selection";

type Form = Partial<MemberRow> & { name: string };
const NONE: MemberRow[] = [];


export function MemberListPage() {
  const router = useRouter();
  const params = useSearchParams();
  const list = useMemberList();
  const sel = useMemberSelection(list);
  const { editor, openEditor, closeEditor, setMode, load, db } = list;
  const [birthdays, setBirthdays] = useState<"this" | "next" | null>(null);
  const outputs = useMemberOutputs();
  const [moreOpen, setMoreOpen] = useState(false);

  const deep = useDeepLink(
    { create: params?.get("create") ?? null, person: params?.get("person") ?? null, section: params?.get("section") ?? null, task: params?.get("task") ?? null },
    list.loaded,
    list.members,
    openEditor,
  );
  const view = params?.get("view") ?? null;
  useEffect(() => {
    if (view === "birthdays") setBirthdays("this");
  }, [view]);

  const crumb = editor.open
    ? editor.mode === "create"
      ? "새 교인 등록"
      : editor.person
        ? [editor.person.name, displayTitle(editor.person)].filter(Boolean).join(" ")
        : null
    : null;
  useHeaderCrumb(crumb);

  const changeFilters = useCallback(
    (f: MemberFilters) => {
      list.setFilters(f);
      sel.clear();
    },
    [list, sel],
  );

  const handOver = useCallback(
    (ids: string[]) => {
      window.sessionStorage.setItem(SMS_PRESELECT_KEY, smsPreselectText(ids));
      router.push("/dashboard/messages");
    },
    [router],
  );

  const onSave = useCallback(
    async (form: Form): Promise<DbResult<null>> => {
      const res = editor.mode === "create" ? await createMember(db, writableMemberFields(form) as never) : await updateMember(db, String(form.id), writableMemberFields(form));
      if (res.error) return { data: null, error: res.error };
      await load();
      return { data: null, error: null };
    },
    [db, editor.mode, load],
  );
  const onDelete = useCallback(
    async (id: string) => {
      const res = await deleteMember(db, id);
      if (res.error) return res;
      await load();
      return res;
    },
    [db, load],
  );
  const onOpenPerson = useCallback(
    (p: MemberRow) => openEditor(list.members.find((m) => m.id === p.id) ?? p, "view", "family"),
    [list.members, openEditor],
  );

  // Worked out again only when the selection or the list changes, not at every keystroke.
  const selectedRows = useMemo(
    () => (sel.selectedSet.size === 0 ? NONE : inListOrder(list.members, sel.selectedSet)),
    [list.members, sel.selectedSet],
  );
  const alert = list.loadError ?? deep.message;

  const empty =
    list.members.length === 0 ? (
      <EmptyState
        icon={Users}
        title="아직 등록된 교인이 없어요"
        description={"기존에 쓰시던 엑셀 명부를 가져오거나,\n새 교인을 직접 등록해 시작하세요."}
        actions={[
          { label: "엑셀 명부 가져오기", onClick: () => router.push("/dashboard/migration") },
          { label: "새 교인 등록", variant: "secondary", onClick: () => openEditor(null, "create") },
        ]}
      />
    ) : (
      <EmptyState
        icon={Users}
        title="조건에 맞는 교인이 없어요"
        actions={[{ label: "조건 모두 지우기", onClick: () => changeFilters(NO_FILTERS) }]}
      />
    );

  return (
    <section className="flex flex-col gap-3" aria-label="교인 명부" data-people-page>
      <div className="flex flex-wrap items-center justify-end gap-2">
        <div className="relative">
          <button type="button" className={buttonClass("secondary", "compact")} aria-expanded={moreOpen} onClick={() => setMoreOpen(!moreOpen)} data-more-actions>
            {outputs.exporting !== null ? <Loader2 size={14} className="animate-spin" aria-hidden /> : <MoreHorizontal size={14} aria-hidden />}
            {outputs.exporting !== null ? ` ${outputs.exporting}명 내보내는 중…` : "더보기"}
          </button>
          {moreOpen ? (
            <div className="absolute right-0 top-full z-30 mt-1 w-52 rounded-xl border border-line bg-card p-1 text-[13px] shadow-elevation-lg">
              <button
                type="button"
                className="flex w-full items-center gap-1 rounded-md px-3 py-2 text-left hover:bg-hover disabled:opacity-50"
                disabled={outputs.exporting !== null || !list.loaded}
                onClick={() => {
                  setMoreOpen(false);
                  void outputs.exportList(list.filtered, "");
                }}
                data-export-members
              >
                <FileSpreadsheet size={14} aria-hidden />
                {" 엑셀 다운로드 (지금 목록)"}
              </button>
              <button type="button" className="w-full rounded-md px-3 py-2 text-left hover:bg-hover" onClick={() => router.push("/dashboard/migration")}>
                {" 교인명부 일괄 등록"}
              </button>
              <button
                type="button"
                className="w-full rounded-md px-3 py-2 text-left hover:bg-hover"
                onClick={() => {
                  setMoreOpen(false);
                  setBirthdays("next");
                }}
              >
                {" 월별 생일자"}
              </button>
            </div>
          ) : null}
        </div>
        <button type="button" className={buttonClass("primary", "compact")} onClick={() => openEditor(null, "create")} data-new-member>
          <UserPlus size={14} aria-hidden />
          {" 새 교인 등록"}
        </button>
      </div>

      {alert ? (
        <div role="alert" className="flex items-center justify-between gap-2 rounded-lg bg-danger-soft px-3 py-2 text-[13px] text-danger">
          <span>{alert}</span>
          {list.loadError ? (
            <button type="button" className={buttonClass("secondary", "compact")} disabled={list.loading} onClick={() => void load()}>
              다시 불러오기
            </button>
          ) : null}
        </div>
      ) : null}

      <MemberFilterBar
        members={list.members}
        filtered={list.filtered.length}
        loading={list.loading}
        filters={list.filters}
        onFilters={changeFilters}
        onSearch={list.setSearch}
        onMonthlyBirthdays={() => setBirthdays("this")}
      />

      {sel.selected.length > 0 ? (
        <div className="flex flex-wrap items-center gap-2 rounded-lg bg-brand-soft px-3 py-2 text-[13px]" data-selection-bar>
          <span className="font-semibold">{sel.selected.length}명 선택</span>
          {!sel.allSelected ? (
            <button type="button" className="underline" onClick={sel.selectAll}>
              지금 목록 {list.filtered.length}명 모두 선택
            </button>
          ) : null}
          <button type="button" className={buttonClass("secondary", "compact")} onClick={() => handOver(selectedRows.map((p) => p.id))}>
            <MessageSquare size={14} aria-hidden />
            {selectedRows.length}명에게 문자
          </button>
          <select
            className="rounded-lg border border-line bg-card px-2 py-1.5 text-[13px]"
            aria-label="직분 일괄 변경"
            value=""
            disabled={sel.running}
            onChange={(e) => void sel.bulkTitle(e.target.value)}
          >
            <option value="">직분 일괄 변경…</option>
            {CHURCH_TITLES.map((t) => (
              <option key={t} value={t}>
                {t}
              </option>
            ))}
          </select>
          <button
            type="button"
            className={buttonClass("secondary", "compact")}
            disabled={outputs.exporting !== null}
            onClick={() => void outputs.exportList(selectedRows, "_선택")}
            data-export-selection
          >
            <FileSpreadsheet size={14} aria-hidden />
            {" 엑셀 내보내기"}
          </button>
          <button type="button" className={buttonClass("secondary", "compact")} onClick={() => outputs.openCertificates(selectedRows)} data-certificates-selection>
            <Award size={14} aria-hidden />
            {" 증명서 발급"}
          </button>
          <button type="button" className={buttonClass("secondary", "compact")} disabled={sel.running} onClick={() => void sel.bulkDelete()} data-bulk-delete>
            {sel.running ? <Loader2 size={14} className="animate-spin" aria-hidden /> : <Trash2 size={14} aria-hidden />}
            {" 삭제"}
          </button>
          <button type="button" className="underline" onClick={sel.clear}>
            선택 해제
          </button>
        </div>
      ) : null}

      <MemberTable
        rows={list.filtered}
        loading={list.loading}
        sel={sel}
        openId={editor.open ? (editor.person?.id ?? null) : null}
        onOpen={(p) => openEditor(p, "view")}
        onEdit={(p) => openEditor(p, "edit")}
        empty={empty}
      />

      <PersonEditor
        isOpen={editor.open}
        onClose={closeEditor}
        person={editor.person}
        mode={editor.mode}
        onModeChange={setMode}
        onSave={onSave}
        onDelete={onDelete}
        initialTab={editor.tab}
        onOpenPerson={onOpenPerson}
        onCareShown={deep.careShown}
        headerActions={
          editor.person ? (
            <>
              <button type="button" className={buttonClass("secondary", "compact")} onClick={() => handOver([editor.person!.id])}>
                <MessageSquare size={14} aria-hidden />
                문자
              </button>
              <button type="button" className={buttonClass("secondary", "compact")} onClick={() => outputs.openCertificates([editor.person!])} data-certificate-member>
                <Award size={14} aria-hidden />
                증명서
              </button>
            </>
          ) : null
        }
      />
      {birthdays ? <MonthlyBirthdaysDialog start={birthdays} onClose={() => setBirthdays(null)} /> : null}
      <CertificateDialog isOpen={outputs.certificates !== null} people={outputs.certificates ?? []} onClose={outputs.closeCertificates} />
    </section>
  );
}
