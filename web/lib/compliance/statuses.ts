// Checklist statuses: the stored form (one `_meta` setting holding, per
// four-digit year, item_key → status), its sanitiser, and the serial queue
// every mark goes through.
//
// Each mark reads the whole setting and writes it back. Two marks that
// interleave (the compliance page and the documents page, or two quick
// clicks) would let the later write drop the earlier change, so every read
// and write of the setting runs through ONE queue, one at a time, in call
// order. The queue lives in this module so every page shares it.
import type { ComplianceStatus } from "./catalogue";

export type { ComplianceStatus } from "./catalogue";

/** The `_meta` setting (stored tenant-prefixed by the data service). */
export const COMPLIANCE_STATUSES_KEY = "compliance:v1:statuses";
/** The older browser-storage form: one flat {item_key: status}, without a year. */
export const LEGACY_COMPLIANCE_STATUSES_KEY = "rasu_compliance_statuses";

export const COMPLIANCE_STATUS_VALUES: readonly ComplianceStatus[] = ["complete", "partial", "missing", "expired"];

export type YearStatuses = Record<string, ComplianceStatus>;
export type ComplianceStatusMap = Record<string, YearStatuses>;

export const COMPLIANCE_LOAD_ERROR = "점검 상태를 불러오지 못했습니다. 화면을 다시 열어 주세요.";
export const COMPLIANCE_SAVE_ERROR = "점검 상태를 저장하지 못했습니다. 다시 시도해 주세요.";

const YEAR = /^\d{4}$/;

export function isComplianceStatus(value: unknown): value is ComplianceStatus {
  return typeof value === "string" && (COMPLIANCE_STATUS_VALUES as readonly string[]).includes(value);
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** The year as stored ("2026"), or null unless it is four decimal digits. */
export function normalizeYear(year: number | string): string | null {
  const text = typeof year === "number" ? (Number.isInteger(year) ? String(year) : "") : year.trim();
  return YEAR.test(text) ? text : null;
}

/** Keeps years of four digits whose value is an object, and in them only the four status words. */
export function sanitizeStatusObject(value: unknown): ComplianceStatusMap {
  const out: ComplianceStatusMap = {};
  if (!isPlainObject(value)) return out;
  for (const [year, entries] of Object.entries(value)) {
    if (!YEAR.test(year) || !isPlainObject(entries)) continue;
    const kept: YearStatuses = {};
    for (const [key, status] of Object.entries(entries)) {
      if (isComplianceStatus(status)) kept[key] = status;
    }
    out[year] = kept;
  }
  return out;
}

/** Stored text → a clean year map; empty, unreadable or non-object text gives {}. */
export function sanitizeComplianceStatuses(text: string | null | undefined): ComplianceStatusMap {
  if (!text) return {};
  try {
    return sanitizeStatusObject(JSON.parse(text));
  } catch {
    return {};
  }
}

/** The legacy flat object as the statuses of `year`; unreadable text gives that year empty. */
export function legacyStatusesAsYear(legacyText: string | null, year: string): ComplianceStatusMap {
  let legacy: unknown = {};
  if (legacyText != null) {
    try {
      legacy = JSON.parse(legacyText);
    } catch {
      legacy = {};
    }
  }
  return sanitizeStatusObject({ [year]: legacy });
}

let tail: Promise<unknown> = Promise.resolve();

/** Runs `task` after every task queued before it has settled; answers its result. */
export function enqueueStatusTask<T>(task: () => Promise<T>): Promise<T> {
  const run = tail.then(task, task);
  tail = run.catch(() => undefined);
  return run;
}
