// The home page's summary of the required documents: the open critical and
// warning items of this year's checklist for the church's denomination and
// organisation type, and how far the supervising body's inspection is. The
// chip and the warning card read their texts from here.
import type { ChurchProfile } from "../church-profile";
import {
  bodyNamesFor,
  inspectionDueLabel,
  monthsUntilInspection,
  requirementsFor,
  summarizeCompliance,
} from "../compliance/catalogue";

export interface HomeComplianceCounts {
  critical: number;
  warning: number;
  inspectionLabel: string;
  presbyteryLabel: string;
}

/** null while loading. */
export type HomeCompliance = null | "no-profile" | "error" | HomeComplianceCounts;

/** The summary for a stored profile (null: none) and this year's statuses. */
export function homeComplianceSummary(
  profile: ChurchProfile | null,
  statuses: Readonly<Record<string, string>>,
  now: Date,
): Exclude<HomeCompliance, null | "error"> {
  if (!profile || typeof profile !== "object") return "no-profile";
  const counts = summarizeCompliance(requirementsFor(profile), statuses);
  const denomination = typeof profile.denomination === "string" ? profile.denomination : null;
  const body = bodyNamesFor(denomination).presbytery;
  const month = typeof profile.presbytery_inspection_month === "number" ? profile.presbytery_inspection_month : null;
  const due = inspectionDueLabel(monthsUntilInspection(month, denomination, now), body);
  return { critical: counts.critical, warning: counts.warning, inspectionLabel: due.label, presbyteryLabel: body };
}

/** The "필수서류 점검" chip's value. */
export function complianceChipText(summary: HomeCompliance): string {
  if (summary === null) return "—";
  if (summary === "no-profile") return "교회 설정 필요";
  if (summary === "error") return "확인 필요";
  if (summary.critical === 0 && summary.warning === 0) return "모두 준비";
  return `긴급 ${summary.critical} · 주의 ${summary.warning}`;
}

/** True when the warning card follows the chips. */
export function needsComplianceWarning(summary: HomeCompliance): summary is HomeComplianceCounts {
  return summary !== null && typeof summary === "object" && summary.critical + summary.warning > 0;
}
