"use client";
// The household of the member in the editor: loading it, adding a member
// with a relation (one native write transaction: a failure is reported and
// leaves no half-made household), changing a relation and removing a member.
import { useCallback, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { getMembersByFamilyId, linkFamilyMember, updateMember } from "@/lib/members/data";
import type { MemberRow } from "@/lib/data/rows";
import type { DbResult } from "@/lib/data/types";
import type { EditorForm } from "./member-form";

export function useFamilyLinks({
  formData,
  setFormData,
  mode,
  onSave,
}: {
  formData: EditorForm;
  setFormData: (f: EditorForm) => void;
  mode: "view" | "edit" | "create";
  onSave: (f: EditorForm) => Promise<DbResult<null>>;
}) {
  const db = useDb();
  const [familyMembers, setFamilyMembers] = useState<MemberRow[]>([]);
  const [isFamilyLoading, setLoading] = useState(false);

  const fetchFamilyMembers = useCallback(
    async (familyId: string | null | undefined, selfId: string | null | undefined) => {
      if (!familyId) {
        setFamilyMembers([]);
        return;
      }
      setLoading(true);
      try {
        const res = await getMembersByFamilyId(db, familyId);
        if (!res.error) setFamilyMembers(res.data.filter((p) => p.id !== selfId));
      } finally {
        setLoading(false);
      }
    },
    [db],
  );

  const handleAddFamilyMemberWithRole = useCallback(
    async (candidate: MemberRow, relation: string) => {
      if (!formData.id) {
        window.alert("새 교인 등록 시에는 먼저 교인을 저장한 후 가족을 추가할 수 있습니다.");
        return;
      }
      if (!candidate.id || !window.confirm(`${candidate.name}님을 [${relation}] 역할로 추가하시겠습니까?`)) return;
      const res = await linkFamilyMember(db, formData.id, candidate.id, relation);
      if (res.error || !res.data) {
        window.alert(`가족을 연결하지 못했습니다. 아무것도 바뀌지 않았습니다.\n${res.error ?? ""}`);
        return;
      }
      const next = { ...formData, family_id: res.data.familyId };
      setFormData(next);
      await fetchFamilyMembers(res.data.familyId, formData.id);
      const saved = await onSave(next);
      if (saved.error !== null) console.error(saved.error);
    },
    [db, formData, setFormData, fetchFamilyMembers, onSave],
  );

  const handleChangeFamilyRole = useCallback(
    async (id: string, relation: string) => {
      if (id === formData.id) {
        const next = { ...formData, family_role: relation || null };
        setFormData(next);
        if (mode === "view") {
          const saved = await onSave(next);
          if (saved.error !== null) {
            console.error(saved.error);
            setFormData(formData);
            window.alert("저장 중 오류가 발생했습니다.");
          }
        }
        return;
      }
      const res = await updateMember(db, id, { family_role: relation || null });
      if (res.error) window.alert(`관계를 바꾸지 못했습니다.\n${res.error}`);
      await fetchFamilyMembers(formData.family_id, formData.id);
    },
    [db, formData, mode, setFormData, onSave, fetchFamilyMembers],
  );

  const handleRemoveFamilyMember = useCallback(
    async (id: string) => {
      if (id === formData.id) return;
      if (!window.confirm("이 구성원을 가족에서 제외하시겠습니까?")) return;
      const res = await updateMember(db, id, { family_id: null, family_role: null });
      if (res.error) window.alert(`가족에서 빼지 못했습니다.\n${res.error}`);
      await fetchFamilyMembers(formData.family_id, formData.id);
    },
    [db, formData, fetchFamilyMembers],
  );

  return {
    familyMembers,
    setFamilyMembers,
    isFamilyLoading,
    fetchFamilyMembers,
    handleAddFamilyMemberWithRole,
    handleChangeFamilyRole,
    handleRemoveFamilyMember,
  };
}

export type FamilyLinks = ReturnType<typeof useFamilyLinks>;
