// The print designs: the registry of the eight selectable designs, the
// editor's two further choices, the stored choice in local storage, and the
// props every renderer takes with the "given vs absent" rule: a renderer uses
// a given value even when it is empty, and its default only when the prop is
// not given at all (undefined).
import { bulletinSampleData } from "./defaults";
import type { OfferingAccount, OtherService, ServiceColumn, VolunteerRow, WorshipRow } from "./types";
import { localStore } from "../shell/web-view";

export interface BulletinDesign {
  id: DesignId;
  name: string;
  description: string;
  primaryColor: string;
  secondaryColor: string;
  fontLabel: string;
}

export const DESIGN_IDS = [
  "classic-navy",
  "warm-cream",
  "modern-minimal",
  "sage-nature",
  "mono-line",
  "one-color-green",
  "compact",
  "minimal",
] as const;

export type DesignId = (typeof DESIGN_IDS)[number];

export const bulletinDesigns: readonly BulletinDesign[] = [
  {
    id: "classic-navy",
    name: "정중한 네이비",
    description: "A5 4면 매거진형. 명조 강조, 네이비 포인트, 중대형 교회용.",
    primaryColor: "#20304f",
    secondaryColor: "#a9b4c9",
    fontLabel: "명조체",
  },
  {
    id: "warm-cream",
    name: "따뜻한 크림",
    description: "A5 4면. 둥근 카드와 크림 톤, 가정적인 소그룹 교회용.",
    primaryColor: "#5a4a36",
    secondaryColor: "#c8a878",
    fontLabel: "둥근체",
  },
  {
    id: "modern-minimal",
    name: "모던 미니멀",
    description: "A5 4면. 흑백 에디토리얼 그리드, 큰 숫자, 젊은 교회용.",
    primaryColor: "#111111",
    secondaryColor: "#999999",
    fontLabel: "고딕체",
  },
  {
    id: "sage-nature",
    name: "세이지 자연",
    description: "A5 4면. 차분한 세이지 그린, 넉넉한 여백.",
    primaryColor: "#3f4d3a",
    secondaryColor: "#7e8a6e",
    fontLabel: "고딕체",
  },
  {
    id: "mono-line",
    name: "미니멀 라인",
    description: "A5 4면. 흑백 1도 인쇄, 잉크 최소, 어떤 프린터든 OK.",
    primaryColor: "#111111",
    secondaryColor: "#888888",
    fontLabel: "고딕체",
  },
  {
    id: "one-color-green",
    name: "원포인트 그린",
    description: "A5 4면. 단색(1도) 그린 잉크, 색 면 없는 절약형.",
    primaryColor: "#2f6b4f",
    secondaryColor: "#7fa28f",
    fontLabel: "고딕체",
  },
  {
    id: "compact",
    name: "컴팩트 한 장",
    description: "A4 1장 양면(2면). 종이 절반, 핵심만 담기.",
    primaryColor: "#5a4636",
    secondaryColor: "#a08e76",
    fontLabel: "고딕체",
  },
  {
    id: "minimal",
    name: "미니멀",
    description: "충분한 여백, 타이포그래피 중심의 절제된 디자인.",
    primaryColor: "#18181b",
    secondaryColor: "#a1a1aa",
    fontLabel: "고딕체",
  },
];

export function isDesignId(id: unknown): id is DesignId {
  return typeof id === "string" && (DESIGN_IDS as readonly string[]).includes(id);
}

/** The editor's own table layout, chosen when nothing else is. */
export const LEGACY_DESIGN = "legacy";
/** The select's value that switches the editor to the HWP file instead of a design. */
export const HWP_CHOICE = "hwp";
export const LEGACY_LABEL = "기존 주보 양식";
export const HWP_LABEL = "내 한글 주보 파일 (HWP·HWPX)";

/** Sheets a design prints: one A4 landscape sheet for `compact`, two for all others. */
export function sheetCount(id: string): number {
  return id === "compact" ? 1 : 2;
}

// --- Stored choice (local storage) ---------------------------------------------

export const DESIGN_STORAGE_KEY = "bulletin-template-id";
export const HWP_STORAGE_KEY = "bulletin-design-hwp";

function store(): Storage | null {
  return localStore();
}

/** The stored design id (any text, also `legacy`), or null. */
export function readStoredDesign(): string | null {
  try {
    return store()?.getItem(DESIGN_STORAGE_KEY) ?? null;
  } catch {
    return null;
  }
}

/** Stores a chosen design and forgets HWP mode: the editor then opens in the A4 view. */
export function storeDesignChoice(id: string): void {
  try {
    store()?.setItem(DESIGN_STORAGE_KEY, id);
    store()?.removeItem(HWP_STORAGE_KEY);
  } catch (err) {
    console.error("주보 디자인 저장 실패:", err);
  }
}

export function readHwpMode(): boolean {
  try {
    return store()?.getItem(HWP_STORAGE_KEY) === "1";
  } catch {
    return false;
  }
}

export function storeHwpMode(on: boolean): void {
  try {
    if (on) store()?.setItem(HWP_STORAGE_KEY, "1");
    else store()?.removeItem(HWP_STORAGE_KEY);
  } catch (err) {
    console.error("주보 편집 방식 저장 실패:", err);
  }
}

/** The design the editor starts on: the stored id, else `legacy`. */
export function editorStartDesign(stored: string | null): string {
  return stored ?? LEGACY_DESIGN;
}

/** The picker's chosen and applied ids: the stored id only when it is one of the eight. */
export function pickerStart(stored: string | null): { chosen: DesignId; applied: DesignId | null } {
  return isDesignId(stored) ? { chosen: stored, applied: stored } : { chosen: "classic-navy", applied: null };
}

// --- Renderer props ------------------------------------------------------------

export interface BulletinDesignProps {
  date?: string;
  volumeNumber?: string;
  churchName?: string;
  churchAddress?: string;
  churchPhone?: string;
  churchMotto?: string;
  newsText?: string;
  sermonTitle?: string;
  preacher?: string;
  bibleVerse?: string;
  offering?: OfferingAccount;
  mainWorshipCols?: readonly ServiceColumn[];
  mainWorshipRows?: readonly WorshipRow[];
  otherServices?: readonly OtherService[];
  volunteerCols?: readonly string[];
  volunteerRows?: readonly VolunteerRow[];
}

/** Props with every value settled; address and telephone stay absent unless given. */
export type ResolvedDesignProps = Required<Omit<BulletinDesignProps, "churchAddress" | "churchPhone">> &
  Pick<BulletinDesignProps, "churchAddress" | "churchPhone">;

type DesignDefaults = Omit<ResolvedDesignProps, "churchAddress" | "churchPhone">;

/** Defaults of the magazine and editorial designs. */
export const MAGAZINE_DEFAULTS: DesignDefaults = {
  date: "2026년 6월 28일",
  volumeNumber: "제 2026-26호",
  churchName: "우리교회",
  churchMotto: "말씀 위에 굳게 서다",
  newsText: "",
  sermonTitle: "다시 세우시는 은혜",
  preacher: "담임목사",
  bibleVerse: "느헤미야 2:11-20",
  offering: { bank: "국민은행", account: "123456-78-901234", name: "우리교회" },
  ...bulletinSampleData,
};

/** Defaults of the `minimal` table design (and of the legacy layout when shown without props). */
export const TABLE_DEFAULTS: DesignDefaults = {
  ...MAGAZINE_DEFAULTS,
  date: "2026년 5월 24일",
  volumeNumber: "제 2026-20호",
  churchMotto: "서로 교제하고 떡을 떼며 오로지 기도하기를 힘쓰니라.",
  newsText: ["■ 공동 합심기도에 동참해 주시기 바랍니다 ■", "", "■ 2026년 새가족 교육 ■"].join("\n"),
};

/** Each prop as given (also when empty), its default only when not given. */
export function resolveDesignProps(props: BulletinDesignProps, defaults: DesignDefaults): ResolvedDesignProps {
  const out: Record<string, unknown> = { ...defaults };
  for (const [key, value] of Object.entries(props)) {
    if (value !== undefined) out[key] = value;
  }
  return out as ResolvedDesignProps;
}
