// The church's identity record, kept in this computer's browser storage (not
// in the database). Components read it through useChurchProfile
// (components/common/use-church-profile.ts), which follows saves made in
// this document and in others. This module holds no React code, so the data
// operations may use it.
import { dispatchWindowEvent, localStore } from "./shell/web-view";

export const CHURCH_PROFILE_KEY = "rasu_church_profile";
export const PROFILE_CHANGED_EVENT = "rasu:profile-changed";

export interface ChurchProfile {
  tenant_id?: string;
  church_name?: string;
  denomination?: string;
  organization_type?: string;
  has_elders?: boolean;
  member_count?: number;
  presbytery?: string;
  presbytery_inspection_month?: number;
  region_type?: string;
  independence_type?: string;
  unique_number?: string;
  founding_date?: string;
  church_address?: string;
  church_phone?: string;
  church_fax?: string;
  church_email?: string;
  pastor_name?: string;
  pastor_title?: string;
  pastor_phone?: string;
  [key: string]: unknown;
}

function storage(): Storage | null {
  return localStore();
}

/** The stored record, or null when absent or not JSON. */
export function readChurchProfile(): ChurchProfile | null {
  try {
    const text = storage()?.getItem(CHURCH_PROFILE_KEY);
    if (text == null) return null;
    return JSON.parse(text) as ChurchProfile;
  } catch {
    return null;
  }
}

const DEFAULT_PERFORMER = "관리자";

/** Who performs a recorded change: the pastor's name from the stored profile, or "관리자". */
export function auditPerformer(): string {
  const name = readChurchProfile()?.pastor_name;
  const trimmed = typeof name === "string" ? name.trim() : "";
  return trimmed || DEFAULT_PERFORMER;
}

/** The part of the data service that saving a profile touches. */
export interface ChurchProfileDb {
  getWebsite(): Promise<{ data: { id?: unknown } | null; error: string | null }>;
  updateWebsite(id: string, patch: Record<string, unknown>): Promise<{ error: string | null }>;
}

/**
 * Stores the record, announces it, then copies the church name into the
 * website settings when the tenant has a website row. Rejects only when the
 * record cannot be stored.
 */
export async function saveChurchProfile(db: ChurchProfileDb, profile: ChurchProfile): Promise<void> {
  const store = storage();
  if (!store) throw new Error("브라우저 저장소를 사용할 수 없습니다.");
  store.setItem(CHURCH_PROFILE_KEY, JSON.stringify(profile));
  dispatchWindowEvent(new CustomEvent(PROFILE_CHANGED_EVENT));
  const name = typeof profile.church_name === "string" ? profile.church_name.trim() : "";
  if (!name) return;
  try {
    const website = await db.getWebsite();
    const id = website.data?.id;
    if (website.error || id == null || id === "") return;
    await db.updateWebsite(String(id), {
      site_title: name,
      app_name: name,
      app_short_name: Array.from(name).slice(0, 4).join(""),
    });
  } catch {
    // The website copy is a convenience; its failure is not reported.
  }
}

export interface ChurchProfileView {
  loaded: boolean;
  error: boolean;
  raw: ChurchProfile | null;
  churchName: string;
  pastorName: string;
  pastorTitle: string;
  pastorDisplay: string;
  pastorInitials: string;
}

function trimmedText(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

/** Checks the stored text: {raw, error} as the hook reports them. */
export function parseStoredProfile(text: string | null): { raw: ChurchProfile | null; error: boolean } {
  if (text == null) return { raw: null, error: false };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return { raw: null, error: true };
  }
  if (value === null) return { raw: null, error: false };
  if (typeof value !== "object" || Array.isArray(value)) return { raw: null, error: true };
  const name = (value as ChurchProfile).church_name;
  if (name !== undefined && typeof name !== "string") return { raw: null, error: true };
  return { raw: value as ChurchProfile, error: false };
}

/** The names shown for a record (defaults when there is none). */
export function deriveChurchProfile(raw: ChurchProfile | null, loaded = true, error = false): ChurchProfileView {
  const storedPastor = trimmedText(raw?.pastor_name);
  const churchName = trimmedText(raw?.church_name) || "우리교회";
  const pastorName = storedPastor || "담임목사";
  const pastorTitle = trimmedText(raw?.pastor_title) || "담임목사";
  let pastorDisplay = "담임목사님";
  if (storedPastor) {
    pastorDisplay = pastorTitle.includes("목사") ? `${pastorName} 목사님` : `${pastorName} ${pastorTitle}님`;
  }
  const pastorInitials = Array.from(pastorName).slice(0, 2).join("") || "—";
  return { loaded, error, raw, churchName, pastorName, pastorTitle, pastorDisplay, pastorInitials };
}

/** The view of what is stored now (defaults when storage cannot be read). */
export function readChurchProfileView(): ChurchProfileView {
  let text: string | null = null;
  try {
    text = storage()?.getItem(CHURCH_PROFILE_KEY) ?? null;
  } catch {
    return deriveChurchProfile(null, true, true);
  }
  const { raw, error } = parseStoredProfile(text);
  return deriveChurchProfile(raw, true, error);
}
