"use client";
// The builder's draft: finds or creates the site's row when the page opens,
// loads its sections once the setup is completed, replaces the draft from a
// template, and saves the whole draft in one transaction. Every outcome is
// a status message; a save runs at most once at a time (the guard is set
// before the first await).
import { useCallback, useEffect, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { newId } from "@/lib/data/values";
import { getWebsite, getWebsiteSections, saveWebsiteDraft, updateWebsite } from "@/lib/website/data";
import { sectionFromRow, templateSections, type SiteBasics } from "@/lib/website/draft";
import type { WebsiteSection } from "@/lib/website/registry";

export const DRAFT_MESSAGES = {
  createFailed: "홈페이지를 만들지 못했습니다",
  loadFailed: (reason: string) => `홈페이지 조회 실패로 저장을 중단했습니다: ${reason || "다시 열어 확인해 주세요"}`,
  templateApplied: "새 초안을 준비했습니다. 저장하면 기존 홈페이지 초안을 교체합니다.",
  saveFailed: (reason: string) => `저장 실패: ${reason || "저장 결과 없음"}`,
  saved: "이 PC에 초안을 저장했습니다. 공개 사이트 배포는 별도 연결이 필요합니다.",
  savedUnverified: "초안은 저장됐지만 재조회에 실패했습니다. 다시 저장하지 말고 화면을 다시 열어 확인해 주세요.",
  saveUnknown: "저장 결과를 확인하지 못했습니다. 화면을 다시 열어 저장본을 확인해 주세요.",
} as const;

export interface SiteDraftState {
  websiteId: string | null;
  sections: WebsiteSection[];
  updatedAt: string | null;
  setupCompleted: boolean | null;
  loading: boolean;
  loadFailed: boolean;
  saving: boolean;
  message: string | null;
}

const INITIAL: SiteDraftState = {
  websiteId: null,
  sections: [],
  updatedAt: null,
  setupCompleted: null,
  loading: true,
  loadFailed: false,
  saving: false,
  message: null,
};

export function useSiteDraft(onSaved: () => void) {
  const db = useDb();
  const [state, setState] = useState<SiteDraftState>(INITIAL);
  const saveGuard = useRef(false);
  const started = useRef(false);
  const patch = useCallback((p: Partial<SiteDraftState>) => setState((s) => ({ ...s, ...p })), []);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void (async () => {
      patch({ loading: true, loadFailed: false });
      const fail = (reason: string | null) => patch({ loading: false, loadFailed: true, message: DRAFT_MESSAGES.loadFailed(reason ?? "") });
      const found = await getWebsite(db);
      if (found.error) return fail(found.error);
      let row = found.data;
      if (!row) {
        const made = await updateWebsite(db, newId(), { site_title: "우리교회", is_setup_completed: 0 });
        if (made.error || !made.data) return fail(made.error ?? DRAFT_MESSAGES.createFailed);
        row = made.data;
      }
      const completed = Boolean(row.is_setup_completed);
      let sections: WebsiteSection[] = [];
      if (completed) {
        const rows = await getWebsiteSections(db, row.id);
        if (rows.error) return fail(rows.error);
        sections = rows.data.map(sectionFromRow);
      }
      patch({ websiteId: row.id, sections, updatedAt: row.updated_at ?? null, setupCompleted: completed, loading: false });
    })();
  }, [db, patch]);

  const applyTemplate = useCallback(
    (basics: SiteBasics, templateId: string | null) => {
      const sections = templateSections(basics, templateId, state.websiteId);
      if (sections) patch({ sections, setupCompleted: true, message: DRAFT_MESSAGES.templateApplied });
    },
    [patch, state.websiteId],
  );

  const save = useCallback(async () => {
    if (!state.websiteId || state.loadFailed || saveGuard.current) return;
    saveGuard.current = true;
    patch({ saving: true, message: null });
    try {
      const res = await saveWebsiteDraft(db, { websiteId: state.websiteId, sections: state.sections, completeSetup: true });
      if (res.error || !res.data) {
        patch({ message: DRAFT_MESSAGES.saveFailed(res.error ?? "") });
      } else {
        const value = res.data.value;
        patch({
          sections: value.sections.map(sectionFromRow),
          updatedAt: value.updatedAt,
          message: res.data.readbackVerified ? DRAFT_MESSAGES.saved : DRAFT_MESSAGES.savedUnverified,
        });
        onSaved();
      }
    } catch {
      patch({ message: DRAFT_MESSAGES.saveUnknown });
    } finally {
      saveGuard.current = false;
      patch({ saving: false });
    }
  }, [db, onSaved, patch, state.loadFailed, state.sections, state.websiteId]);

  const setSections = useCallback((change: (sections: WebsiteSection[]) => WebsiteSection[]) => {
    setState((s) => ({ ...s, sections: change(s.sections) }));
  }, []);

  return { state, applyTemplate, save, setSections, showWizard: () => patch({ setupCompleted: false }) };
}
