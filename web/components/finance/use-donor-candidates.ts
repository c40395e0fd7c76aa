"use client";
// The member list of the donor picker and the weekly grid: read once per
// tab life, on first need, and searched in memory after that (thousands of
// members filter in well under a frame). A failed read is answered as the
// picker's message, and the next `ensure` tries again.
import { useCallback, useRef, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { type DonorCandidate, getDonorCandidates } from "@/lib/finance/data";
import { DONATION_FORM_MESSAGES } from "@/lib/finance/ledger";

export function useDonorCandidates(): {
  people: DonorCandidate[];
  error: string | null;
  ensure: () => Promise<void>;
} {
  const db = useDb();
  const [people, setPeople] = useState<DonorCandidate[]>([]);
  const [error, setError] = useState<string | null>(null);
  const state = useRef<"empty" | "loading" | "loaded">("empty");

  const ensure = useCallback(async () => {
    if (state.current !== "empty") return;
    state.current = "loading";
    const answer = await getDonorCandidates(db);
    if (answer.error) {
      console.error(answer.error);
      setError(DONATION_FORM_MESSAGES.membersFailed);
      state.current = "empty";
      return;
    }
    setPeople(answer.data);
    setError(null);
    state.current = "loaded";
  }, [db]);

  return { people, error, ensure };
}
