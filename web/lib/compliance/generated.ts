// Which document a requirement generates, and the document itself. The
// first match wins: a blank form of the key, the minutes (keys beginning
// "minutes_"), the statistics report (aggregate_stats), then the member
// register of the key. A requirement with none of these cannot be generated.
import type { ChurchProfile } from "../church-profile";
import { annualStatisticsReport, type StatsFinance, type StatsMember } from "./annual-stats";
import type { ComplianceItem } from "./catalogue";
import { BLANK_FORM_TEMPLATES, minutesTemplate } from "./forms";
import { buildRegisterHtml, REGISTER_TEMPLATES } from "./registers";

export type GeneratedKind = "blank" | "minutes" | "stats" | "register";

type KindItem = Pick<ComplianceItem, "item_key" | "auto_generate_type">;

export function generatedKind(item: KindItem): GeneratedKind | null {
  if (Object.prototype.hasOwnProperty.call(BLANK_FORM_TEMPLATES, item.item_key)) return "blank";
  if (item.item_key.startsWith("minutes_")) return "minutes";
  if (item.auto_generate_type === "aggregate_stats") return "stats";
  if (Object.prototype.hasOwnProperty.call(REGISTER_TEMPLATES, item.item_key)) return "register";
  return null;
}

/** True when the requirement is marked generatable and a template produces it. */
export function canGenerate(item: KindItem & Pick<ComplianceItem, "can_auto_generate">): boolean {
  return item.can_auto_generate && generatedKind(item) !== null;
}

/** The hints over a generated document, dialog and inline, by kind (n = people loaded). */
export function generatorHint(kind: GeneratedKind, count: number, mode: "modal" | "inline"): string {
  const inline = mode === "inline";
  switch (kind) {
    case "blank":
      return inline ? "각 칸을 클릭하여 내용을 입력하세요" : "각 칸을 클릭하여 내용을 입력하세요.";
    case "minutes":
      return inline ? "각 항목을 클릭하여 내용을 입력하세요" : "각 항목을 클릭하여 내용을 입력하세요.";
    case "stats":
      return inline ? `교적 ${count}명 기반 통계` : `교적 데이터 ${count}명 기반 통계가 생성되었습니다.`;
    default:
      return inline ? `교적 ${count}명 조회됨` : `교적 데이터에서 ${count}명이 조회되었습니다.`;
  }
}

/**
 * The document's HTML and the number of people it was built from (the
 * register's listed people; every member for the other kinds). Null when the
 * requirement has no template.
 */
export function buildGeneratedDocument(
  item: Pick<ComplianceItem, "item_key" | "legal_basis" | "auto_generate_type">,
  profile: ChurchProfile,
  people: readonly (StatsMember & { name: string })[],
  finance: StatsFinance | null,
  docNumber: string,
  now: Date = new Date(),
): { html: string; count: number; kind: GeneratedKind } | null {
  const kind = generatedKind(item);
  switch (kind) {
    case "blank":
      return { html: BLANK_FORM_TEMPLATES[item.item_key](profile, docNumber, item, now), count: people.length, kind };
    case "minutes":
      return { html: minutesTemplate(profile, docNumber, item, now), count: people.length, kind };
    case "stats":
      return {
        html: annualStatisticsReport(profile, people, finance ?? { donations: [], expenses: [] }, now),
        count: people.length,
        kind,
      };
    case "register": {
      const built = buildRegisterHtml(item, profile, people, docNumber, now);
      return built ? { html: built.html, count: built.listed.length, kind } : null;
    }
    default:
      return null;
  }
}

/** The documents page's list groups, in order; a category not named falls in the first. */
export const WRITABLE_GROUPS: readonly { label: string; icon: string; categories: readonly string[] }[] = [
  { label: "교적 명부", icon: "\u{1F4CB}", categories: ["legal_register"] },
  { label: "회의록 양식", icon: "\u{1F4DD}", categories: ["meeting_minutes"] },
  { label: "재정 서류", icon: "\u{1F4B0}", categories: ["finance"] },
  { label: "자산 대장", icon: "\u{1F3E2}", categories: ["asset_ledger"] },
  { label: "통계 보고서", icon: "\u{1F4CA}", categories: ["statistics"] },
];

/** The requirements the generator can write, grouped for the list; empty groups are left out. */
export function writableGroups(items: readonly ComplianceItem[]): { label: string; icon: string; items: ComplianceItem[] }[] {
  const groups = WRITABLE_GROUPS.map((g) => ({ label: g.label, icon: g.icon, items: [] as ComplianceItem[] }));
  for (const item of items) {
    if (!canGenerate(item)) continue;
    const at = WRITABLE_GROUPS.findIndex((g) => g.categories.includes(item.category));
    groups[at < 0 ? 0 : at].items.push(item);
  }
  return groups.filter((g) => g.items.length > 0);
}
