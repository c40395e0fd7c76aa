// The draft rules of the website builder, without React: decoding stored
// section JSON, building a fresh draft from a site template, adding a
// section from the palette, moving one by drag and drop, editing one key,
// and the header's menu built from the sections. Every function answers a
// new list or object and leaves its arguments as they were; the page order
// is the list order (`sort_order` is renumbered on save).
import { newId } from "../data/values";
import {
  defaultContentOf,
  defaultSettingsOf,
  findSiteTemplate,
  registryEntry,
  sectionLabel,
  type WebsiteSection,
} from "./registry";

/** The answers of the setup wizard, as typed. */
export interface SiteBasics {
  churchName: string;
  churchAddress: string;
  churchContact: string;
  churchServiceTime: string;
}

export interface MenuItem {
  label: string;
  link: string;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

/**
 * A section's `content` or `settings` as an object: a plain object as it is,
 * a text holding a JSON object parsed; anything else (an array, a number,
 * broken text) gives {}.
 */
export function decodeSectionJson(value: unknown): Record<string, unknown> {
  if (isPlainObject(value)) return value;
  if (typeof value !== "string") return {};
  try {
    const parsed: unknown = JSON.parse(value);
    return isPlainObject(parsed) ? parsed : {};
  } catch {
    return {};
  }
}

/** A stored row (content and settings as JSON text or objects) as a section. */
export function sectionFromRow(row: {
  id: string;
  website_id: string;
  type: string;
  sort_order: number;
  content: unknown;
  settings: unknown;
}): WebsiteSection {
  return {
    id: row.id,
    website_id: row.website_id,
    type: row.type,
    sort_order: row.sort_order,
    content: decodeSectionJson(row.content),
    settings: decodeSectionJson(row.settings),
  };
}

const BASICS_FALLBACK: SiteBasics = {
  churchName: "우리교회",
  churchAddress: "주소를 입력해주세요.",
  churchContact: "02-000-0000",
  churchServiceTime: "주일 오전 11:00",
};

/**
 * The sections of a template for the site, or null for an unknown template
 * or without a site. Empty answers take their fallbacks; a given name is
 * kept exactly as typed (surrounding spaces included).
 */
export function templateSections(
  basics: SiteBasics,
  templateId: string | null | undefined,
  websiteId: string | null | undefined,
  makeId: () => string = newId,
): WebsiteSection[] | null {
  if (!websiteId || !templateId) return null;
  const template = findSiteTemplate(templateId);
  if (!template) return null;
  const answer = (key: keyof SiteBasics) => basics[key] || BASICS_FALLBACK[key];
  return template.sections.map((type, index) => {
    const settings: Record<string, unknown> = {
      ...defaultSettingsOf(type),
      backgroundColor: "#ffffff",
      textColor: "#09090b",
      buttonBg: "#09090b",
    };
    let content = defaultContentOf(type);
    if (type === "header") {
      content = {
        items: ["홈", "교회 소개", "예배 안내", "설교 영상"].map((label) => ({ label, link: "#" })),
        churchName: answer("churchName"),
      };
      settings.scrollStyle = template.scrollStyle;
    } else if (type === "hero") {
      content = { title: "평안을 전합니다", subtitle: "우리 교회에 오신 것을 진심으로 환영합니다.", buttonText: "예배 안내" };
      settings.variant = "minimal";
      settings.buttonText = "#ffffff";
    } else if (type === "location") {
      content = {
        title: "오시는 길",
        address: answer("churchAddress"),
        serviceTimes: answer("churchServiceTime"),
        contact: answer("churchContact"),
      };
      settings.textColor = "#0f172a";
    }
    return { id: makeId(), website_id: websiteId, type, sort_order: index, content, settings };
  });
}

const PALETTE_SETTINGS_FALLBACK = { backgroundColor: "#ffffff", textColor: "#0f172a" };

/** A section added from the palette: the registry's defaults, deep-copied, at the end. */
export function paletteSection(
  type: string,
  websiteId: string,
  sections: readonly WebsiteSection[],
  makeId: () => string = newId,
): WebsiteSection {
  return {
    id: makeId(),
    website_id: websiteId,
    type,
    sort_order: sections.length + 1,
    content: defaultContentOf(type),
    settings: defaultSettingsOf(type, PALETTE_SETTINGS_FALLBACK),
  };
}

/**
 * The list after dropping the section `activeId` on the section `overId`: it
 * takes the target's position and `sort_order` is renumbered 1, 2, 3 … A
 * drop on itself or on nothing answers the list unchanged (the same array).
 */
export function moveSection(sections: WebsiteSection[], activeId: string, overId: string | null | undefined): WebsiteSection[] {
  if (!overId || activeId === overId) return sections;
  const from = sections.findIndex((s) => s.id === activeId);
  const to = sections.findIndex((s) => s.id === overId);
  if (from < 0 || to < 0) return sections;
  const next = sections.slice();
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next.map((s, i) => (s.sort_order === i + 1 ? s : { ...s, sort_order: i + 1 }));
}

/** The list with one section replaced by `change(section)`. */
export function replaceSection(
  sections: WebsiteSection[],
  id: string,
  change: (section: WebsiteSection) => WebsiteSection,
): WebsiteSection[] {
  return sections.map((s) => (s.id === id ? change(s) : s));
}

/** The section with one key of its content (or settings) set to a new value. */
export function withContentKey(section: WebsiteSection, key: string, value: unknown): WebsiteSection {
  return { ...section, content: { ...section.content, [key]: value } };
}

export function withSettingsKey(section: WebsiteSection, key: string, value: unknown): WebsiteSection {
  return { ...section, settings: { ...section.settings, [key]: value } };
}

/** A list of objects with the item at `index` replaced by a new object holding `patch`. */
export function withItemPatch<T extends object>(list: readonly T[], index: number, patch: Partial<T>): T[] {
  return list.map((item, i) => (i === index ? { ...item, ...patch } : item));
}

/** A content list of a section, as a list of objects (anything else gives []). */
export function contentList<T extends object = Record<string, unknown>>(section: { content: Record<string, unknown> }, key: string): T[] {
  const value = section.content[key];
  return Array.isArray(value) ? (value.filter((v) => v !== null && typeof v === "object") as T[]) : [];
}

const UNSYNCED_TYPES = new Set(["header", "hero", "footer"]);

/**
 * The header's menu after "현재 섹션과 동기화": 홈 first, then one entry per
 * section of any other type than header, hero and footer, in list order.
 */
export function syncedMenuItems(sections: readonly WebsiteSection[]): MenuItem[] {
  const items: MenuItem[] = [{ label: "홈", link: "#" }];
  for (const s of sections) {
    if (UNSYNCED_TYPES.has(s.type)) continue;
    const title = typeof s.content.title === "string" ? s.content.title : "";
    items.push({ label: registryEntry(s.type)?.label || title || s.type, link: `#${s.type}` });
  }
  return items;
}

export { sectionLabel };
