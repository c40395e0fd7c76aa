"use client";
// One generated document while its generator is open: the members loaded
// and the register built once (so edits on screen are never rebuilt away),
// the document number drawn once per opening, and the store action, which
// writes the document and its audit row together and then reports the
// requirement done.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";

import type { ChurchProfile } from "@/lib/church-profile";
import { todayIso } from "@/lib/dates";
import type { DbResult } from "@/lib/data/types";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { getDocumentMembers, getYearFinanceTotals, saveGeneratedDocument } from "@/lib/compliance/data";
import { COMPLIANCE_CATEGORY_FOLDER } from "@/lib/documents/categories";
import type { ComplianceItem } from "@/lib/compliance/catalogue";
import { DOCUMENT_STYLE, documentNumber } from "@/lib/compliance/document";
import { generatedKind, type GeneratedKind } from "@/lib/compliance/generated";
import { markLatest } from "@/lib/timing-marks";

const NAME_ORDER = new Intl.Collator("ko");

export const GENERATOR_LOAD_ERROR = "교적 데이터를 불러오는 데 실패했습니다.";
export const GENERATOR_UNSUPPORTED = "이 서류의 자동 생성 양식은 아직 준비 중입니다. 직접 등록을 이용해 주세요.";

type Renderer = typeof import("@/components/compliance/documents/generated-document");

export function useDocumentGenerator(item: ComplianceItem, profile: ChurchProfile, onComplete: (key: string) => void) {
  const db = useDb();
  const renderer = useRef<Renderer | null>(null);
  const docNumber = useMemo(() => documentNumber(String(profile.church_name ?? ""), item.item_key), [item.item_key, profile.church_name]);
  const [html, setHtml] = useState<string | null>(null);
  const [count, setCount] = useState(0);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);

  const kind: GeneratedKind | null = useMemo(() => generatedKind(item), [item]);
  const latest = useLatestLoad();

  useEffect(() => {
    const isLatest = latest();
    setHtml(null);
    setSaved(false);
    setLoadError(null);
    const year = new Date().getFullYear();
    void (async () => {
      markLatest("generator:load-start");
      // The documents' renderer (React's static markup) is its own chunk,
      // fetched while the members are read: pages that never generate a
      // document do not load it.
      const [members, finance, loaded] = await Promise.all([
        getDocumentMembers(db),
        kind === "stats" ? getYearFinanceTotals(db, year) : Promise.resolve(null),
        import("@/components/compliance/documents/generated-document").catch((e: unknown) => {
          console.error("Failed to load the document renderer:", e);
          return null;
        }),
      ]);
      markLatest("generator:load-end");
      if (!isLatest()) return;
      const failed = members.error ?? finance?.error ?? (loaded ? null : GENERATOR_LOAD_ERROR);
      if (failed !== null || !loaded) {
        console.error("Failed to load:", failed);
        setLoadError(failed || GENERATOR_LOAD_ERROR);
        return;
      }
      renderer.current = loaded;
      const people = kind === "register" ? members.data : [...members.data].sort((a, b) => NAME_ORDER.compare(a.name, b.name));
      const built = loaded.buildGeneratedDocument(item, profile, people, finance?.data ?? null, docNumber);
      if (!built) {
        setLoadError(GENERATOR_UNSUPPORTED);
        return;
      }
      markLatest("generator:built");
      setCount(built.count);
      setHtml(built.html);
    })();
  }, [db, item, kind, profile, docNumber, latest]);

  /** Stores the current body (edits included). */
  const save = useCallback(
    async (bodyHtml: string): Promise<DbResult<null>> => {
      setSaving(true);
      try {
        const details = JSON.stringify({
          item_key: item.item_key,
          doc_number: docNumber,
          legal_basis: item.legal_basis,
          people_count: count,
          church_profile: { name: profile.church_name, denomination: profile.denomination, org_type: profile.organization_type },
        });
        const res = await saveGeneratedDocument(
          db,
          {
            title: `${new Date().getFullYear()}년 ${item.item_name} — ${String(profile.church_name ?? "")}`,
            category: COMPLIANCE_CATEGORY_FOLDER[item.category],
            local_path: `auto-generated/${item.item_key}/${docNumber}`,
            document_type: item.item_name,
            document_date: todayIso(),
            content: `<style>${DOCUMENT_STYLE}</style>${bodyHtml}`,
          },
          details,
        );
        if (res.error || !res.data) {
          console.error("Save failed:", res.error);
          return { data: null, error: res.error ?? "저장하지 못했습니다." };
        }
        setSaved(true);
        onComplete(item.item_key);
        return { data: null, error: null };
      } finally {
        setSaving(false);
      }
    },
    [db, item, profile, docNumber, count, onComplete],
  );

  /** The document (as built or edited) in its printed page; null until the document is built. */
  const printable = useCallback((bodyHtml: string): string | null => renderer.current?.printableDocument(bodyHtml) ?? null, []);

  return { docNumber, kind, html, count, loadError, saving, saved, setSaved, save, printable };
}
