// The ten member registers: per requirement key, the title, the columns, who
// is listed and in what order, with the kehc and foursquare variants; and a
// register as plain data (title, column widths, the text of every cell),
// which components/compliance/documents/register.tsx lays out. Every date is
// formatted from its own text (see document.ts).
import type { MemberRow } from "../data/rows";
import { memberTitle } from "../finance/ledger";
import { formatDocumentDate } from "./document";

export interface RegisterColumn {
  key: string;
  label: string;
  width?: string;
}

export interface RegisterVariant {
  title: string;
  columns: readonly RegisterColumn[];
  formNumber?: string;
}

export type RegisterMember = Partial<MemberRow> & { name: string };

export interface RegisterTemplate {
  title: string;
  columns: readonly RegisterColumn[];
  /** Who the register lists, in its order. */
  select: (people: readonly RegisterMember[]) => RegisterMember[];
  kehc?: RegisterVariant;
  foursquare?: RegisterVariant;
}

const col = (key: string, label: string, width?: string): RegisterColumn => ({ key, label, width });
const BASE = [col("index", "번호", "50px"), col("name", "성명", "80px"), col("gender", "성별", "50px"), col("birth_date", "생년월일", "100px")];

const NAME_ORDER = new Intl.Collator("ko");
const byName = (a: RegisterMember, b: RegisterMember) => NAME_ORDER.compare(a.name, b.name);
/** Stored-text order; a missing date sorts as the text "null", after dated members. */
const byText = (field: keyof MemberRow) => (a: RegisterMember, b: RegisterMember) => {
  const x = String(a[field] ?? "null");
  const y = String(b[field] ?? "null");
  return x < y ? -1 : x > y ? 1 : 0;
};
const where = (test: (p: RegisterMember) => boolean, order: (a: RegisterMember, b: RegisterMember) => number) =>
  (people: readonly RegisterMember[]) => people.filter(test).sort(order);
const withStatus = (status: string) => where((p) => p.status === status, byName);

export const REGISTER_TEMPLATES: Readonly<Record<string, RegisterTemplate>> = {
  register_baptized: {
    title: "세례교인(입교인) 명부",
    columns: [...BASE, col("registration_date", "등록일", "100px"), col("baptism_date", "세례일", "100px"), col("role", "직분", "70px"), col("phone", "연락처", "120px"), col("notes", "비고", "100px")],
    select: where((p) => !!p.baptism_date, byText("baptism_date")),
    kehc: {
      title: "세례교인명부 (서식 제23호)",
      formNumber: "23",
      columns: [...BASE, col("baptism_date", "세례일", "100px"), col("officiant", "집례자", "90px"), col("notes", "비고", "110px")],
    },
    foursquare: {
      title: "침례교인 명부",
      columns: [...BASE, col("registration_date", "등록일", "100px"), col("baptism_date", "침례일", "100px"), col("role", "직분", "70px"), col("phone", "연락처", "120px"), col("notes", "비고", "100px")],
    },
  },
  register_infant_baptism: {
    title: "유아세례교인 명부",
    columns: [...BASE, col("baptism_date", "유아세례일", "100px"), col("notes", "보호자/비고", "150px")],
    select: where((p) => p.baptism_type === "infant", byText("baptism_date")),
  },
  register_deceased: {
    title: "별세 명부",
    columns: [...BASE, col("role", "직분", "70px"), col("registration_date", "등록일", "100px"), col("notes", "별세일/비고", "150px")],
    select: where((p) => Boolean(p.is_deceased), byName),
  },
  register_suspended: {
    title: "교인자격정지 명부",
    columns: [...BASE, col("role", "직분", "70px"), col("registration_date", "등록일", "100px"), col("notes", "정지사유/비고", "200px")],
    select: withStatus("suspended"),
  },
  register_transfer: {
    title: "이명교인 명부",
    columns: [...BASE, col("role", "직분", "70px"), col("registration_date", "등록일", "100px"), col("notes", "전출입 교회/비고", "200px")],
    select: withStatus("transferred"),
    kehc: {
      title: "전출입교인명부 (서식 제27호)",
      formNumber: "27",
      columns: [col("index", "번호", "50px"), col("name", "성명", "80px"), col("transfer_type", "전출입 구분", "90px"), col("registration_date", "일자", "100px"), col("partner_church", "상대 교회", "150px"), col("notes", "비고", "110px")],
    },
    foursquare: {
      title: "전출입교인 명부",
      columns: [...BASE, col("role", "직분", "70px"), col("registration_date", "등록일", "100px"), col("notes", "전출입 교회/교적증서/비고", "200px")],
    },
  },
  register_missing: {
    title: "실종교인 명부",
    columns: [...BASE, col("role", "직분", "70px"), col("phone", "연락처", "120px"), col("notes", "비고", "200px")],
    select: withStatus("missing"),
  },
  register_discipline: {
    title: "책벌 및 해벌 교인 명부",
    columns: [...BASE, col("role", "직분", "70px"), col("notes", "책벌/해벌 사유 및 일자", "250px")],
    select: withStatus("disciplined"),
  },
  register_marriage: {
    title: "혼인 명부",
    columns: [...BASE, col("notes", "혼인일/주례/비고", "250px")],
    select: () => [],
  },
  register_roster: {
    title: "교적부 (전체 교인 명부)",
    columns: [...BASE, col("role", "직분", "70px"), col("phone", "연락처", "120px"), col("registration_date", "등록일", "100px"), col("notes", "비고", "100px")],
    select: (people) => [...people].sort(byName),
    kehc: {
      title: "교적부 (서식 제22호)",
      formNumber: "22",
      columns: [...BASE, col("role", "직분", "70px"), col("baptism_date", "세례일", "100px"), col("address", "주소", "160px"), col("phone", "연락처", "110px"), col("notes", "비고", "90px")],
    },
  },
  register_catechumen: {
    title: "원입교인 명부",
    columns: [...BASE, col("registration_date", "등록일", "100px"), col("phone", "연락처", "120px"), col("notes", "비고", "150px")],
    select: where((p) => p.status === "catechumen", byText("registration_date")),
  },
};

const HAND_FILLED = new Set(["officiant", "transfer_type", "partner_church"]);

/** The title and columns for the church's denomination (kehc, then foursquare variant, else the template). */
export function registerLayout(template: RegisterTemplate, denomination: unknown): RegisterVariant & { variant: "kehc" | "foursquare" | null } {
  if (denomination === "kehc" && template.kehc) return { ...template.kehc, variant: "kehc" };
  if (denomination === "foursquare" && template.foursquare) return { ...template.foursquare, variant: "foursquare" };
  return { title: template.title, columns: template.columns, variant: null };
}

/** One cell's text. */
export function registerCell(person: RegisterMember, key: string, index: number, kehcVariant: boolean): string {
  if (key === "index") return String(index + 1);
  if (key === "role") return memberTitle(person) || "-";
  const value = (person as Record<string, unknown>)[key];
  if (key.includes("date") && typeof value === "string") return value.trim() === "" ? "-" : formatDocumentDate(value);
  if (value !== null && value !== undefined && value !== "") return String(value);
  return kehcVariant && HAND_FILLED.has(key) ? "" : "-";
}

/**
 * A column's width as its share of the page. The register's table has a
 * fixed layout (its columns are set by the header alone), so thousands of
 * rows are laid out row by row instead of measuring every cell again; the
 * given widths keep their proportions and the table always fits the page.
 */
export function columnShare(column: RegisterColumn, columns: readonly RegisterColumn[]): string {
  const px = (c: RegisterColumn) => (c.width && /^\d+px$/.test(c.width) ? Number.parseInt(c.width, 10) : NaN);
  const sum = columns.reduce((n, c) => n + (Number.isNaN(px(c)) ? 0 : px(c)), 0);
  const own = px(column);
  return Number.isNaN(own) || sum === 0 ? "auto" : `${((own / sum) * 100).toFixed(2)}%`;
}

export const EMPTY_REGISTER_TEXT = "등록된 교인이 없습니다. 교적 관리에서 먼저 등록해 주세요.";

export interface RegisterContent {
  title: string;
  /** Each column's heading and its share of the page's width. */
  columns: { label: string; share: string }[];
  /** The text of every cell, a row per listed member. */
  rows: string[][];
  /** The people listed, in the register's order. */
  listed: RegisterMember[];
  /** The official form the kehc variant follows ("23"), or null. */
  formNumber: string | null;
}

/** The register of a requirement key for the church's denomination, or null when the key has none. */
export function registerContent(itemKey: string, denomination: unknown, people: readonly RegisterMember[]): RegisterContent | null {
  const template = Object.prototype.hasOwnProperty.call(REGISTER_TEMPLATES, itemKey) ? REGISTER_TEMPLATES[itemKey] : null;
  if (!template) return null;
  const layout = registerLayout(template, denomination);
  const kehc = layout.variant === "kehc";
  const listed = template.select(people);
  return {
    title: layout.title,
    columns: layout.columns.map((c) => ({ label: c.label, share: columnShare(c, layout.columns) })),
    rows: listed.map((p, i) => layout.columns.map((c) => registerCell(p, c.key, i, kehc))),
    listed,
    formNumber: kehc && layout.formNumber ? layout.formNumber : null,
  };
}
