// Bulk actions on the selected members: one member after another, stopping
// at the first failure so that the user knows exactly how far it went. The
// members before the failure are done; the failed one and those after it are
// untouched.
import { errorText } from "../data/values";

export interface BulkOutcome {
  total: number;
  done: number;
  /** The error text of the stop, or null when every member was done. */
  error: string | null;
}

export async function runBulk(
  ids: readonly string[],
  operation: (id: string) => Promise<{ error: string | null }>,
): Promise<BulkOutcome> {
  let done = 0;
  for (const id of ids) {
    let error: string | null;
    try {
      error = (await operation(id)).error;
    } catch (err) {
      error = errorText(err);
    }
    if (error) return { total: ids.length, done, error };
    done += 1;
  }
  return { total: ids.length, done, error: null };
}

/** The report of a stopped run ("일괄 관리"). */
export function bulkStopMessage(outcome: BulkOutcome, verb: string): string {
  return `${outcome.total}명 중 ${outcome.done}명만 ${verb}했습니다. 나머지는 그대로입니다.\n${outcome.error ?? ""}`;
}

/** The selected ids in the order of the given list (for hand-over and outputs). */
export function inListOrder<P extends { id: string }>(list: readonly P[], selected: ReadonlySet<string>): P[] {
  return list.filter((p) => selected.has(p.id));
}

/** The session-storage key that hands members over to message preparation. */
export const SMS_PRESELECT_KEY = "rasu_sms_preselect";

/** The JSON text stored under SMS_PRESELECT_KEY: the ids, empty ones dropped. */
export function smsPreselectText(ids: readonly (string | null | undefined)[]): string {
  return JSON.stringify(ids.filter((id): id is string => typeof id === "string" && id !== ""));
}
