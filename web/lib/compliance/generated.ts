// Which document a requirement generates. The first match wins: a blank
// form of the key, the minutes (keys beginning "minutes_"), the statistics
// report (aggregate_stats), then the member register of the key. A
// requirement with none of these cannot be generated. The documents are
// built by components/compliance/documents/generated-document.tsx.
import type { ComplianceItem } from "./catalogue";
import { isBlankForm } from "./forms";
import { REGISTER_TEMPLATES } from "./registers";

export type GeneratedKind = "blank" | "minutes" | "stats" | "register";

type KindItem = Pick<ComplianceItem, "item_key" | "auto_generate_type">;

export function generatedKind(item: KindItem): GeneratedKind | null {
  if (isBlankForm(item.item_key)) return "blank";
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
