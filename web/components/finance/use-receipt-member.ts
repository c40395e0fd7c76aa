"use client";
// The member a receipt is for: the search field (2 characters or more
// search; shorter texts clear the hits), the first five hits while nobody
// is chosen, and the choice. An answer overtaken by newer typing is
// dropped; a failed search says so under the field.
import { useCallback, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { searchMembers } from "@/lib/members/data";

export interface ReceiptMember {
  id: string;
  name: string;
  phone: string | null;
  address: string | null;
}

export const MEMBER_SEARCH_MIN = 2;
const HITS_SHOWN = 5;
const SEARCH_FAILED = "교인 검색에 실패했습니다. 다시 입력해 주세요.";

export function useReceiptMember(onSelect: (member: ReceiptMember | null) => void) {
  const db = useDb();
  const [text, setText] = useState("");
  const [hits, setHits] = useState<ReceiptMember[]>([]);
  const [selected, setSelected] = useState<ReceiptMember | null>(null);
  const [error, setError] = useState<string | null>(null);
  const latest = useLatestLoad();

  const search = useCallback(
    async (value: string) => {
      setText(value);
      const isLatest = latest();
      if (Array.from(value.trim()).length < MEMBER_SEARCH_MIN) {
        setHits([]);
        setError(null);
        return;
      }
      const answer = await searchMembers(db, value.trim());
      if (!isLatest()) return;
      if (answer.error) {
        console.error(answer.error);
        setHits([]);
        setError(SEARCH_FAILED);
        return;
      }
      setHits(
        answer.data.slice(0, HITS_SHOWN).map((m) => ({ id: String(m.id), name: String(m.name ?? ""), phone: m.phone ?? null, address: m.address ?? null })),
      );
      setError(null);
    },
    [db, latest],
  );

  const choose = useCallback(
    (member: ReceiptMember) => {
      latest(); // a search still on its way no longer applies
      setSelected(member);
      setText(member.name);
      setHits([]);
      onSelect(member);
    },
    [onSelect, latest],
  );

  const clear = useCallback(() => {
    latest();
    setSelected(null);
    setText("");
    setHits([]);
    setError(null);
    onSelect(null);
  }, [onSelect, latest]);

  return { text, hits: selected ? [] : hits, selected, error, search, choose, clear };
}
