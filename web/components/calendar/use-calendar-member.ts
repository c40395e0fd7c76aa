"use client";
// The person editor as the calendar opens it: a life event or a birthday
// opens its member in the view mode; a saved edit is written and announced
// with "rasu:calendar-changed", so the calendar reads its lists again (the
// birthday list included: a changed birth date shows at once).
import { useCallback, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { getMember, updateMember } from "@/lib/members/data";
import type { MemberRow } from "@/lib/data/rows";
import type { DbResult } from "@/lib/data/types";
import { messageDialog } from "@/lib/dialogs";
import { writableMemberFields } from "@/lib/members";

import { CALENDAR_CHANGED_EVENT } from "./use-calendar-data";

export function useCalendarMember() {
  const db = useDb();
  const [person, setPerson] = useState<MemberRow | null>(null);

  /** Opens the editor on the member `id`; a member that no longer exists opens nothing. */
  const openPerson = useCallback(
    async (id: string) => {
      const res = await getMember(db, id);
      if (res.error) await messageDialog(`교인 정보를 불러오지 못했습니다: ${res.error}`);
      else if (res.data) setPerson(res.data);
    },
    [db],
  );

  const close = useCallback(() => setPerson(null), []);

  const save = useCallback(
    async (form: Partial<MemberRow>): Promise<DbResult<null>> => {
      if (!person) return { data: null, error: null };
      const res = await updateMember(db, person.id, writableMemberFields(form));
      if (res.error) return { data: null, error: res.error };
      if (res.data) setPerson(res.data as MemberRow);
      window.dispatchEvent(new Event(CALENDAR_CHANGED_EVENT));
      return { data: null, error: null };
    },
    [db, person],
  );

  return { person, openPerson, close, save };
}
