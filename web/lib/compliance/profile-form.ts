// The church-profile dialog's rules: the form a dialog opens with, what a
// change of denomination or organisation type does to it, and the profile a
// save builds (optional texts only when filled in).
import type { ChurchProfile } from "../church-profile";
import { DEFAULT_INSPECTION_MONTH, inspectionMonthOf, type DenominationKey } from "./catalogue";

export const OPTIONAL_PROFILE_FIELDS = [
  "presbytery",
  "region_type",
  "independence_type",
  "founding_date",
  "church_address",
  "unique_number",
  "church_phone",
  "church_fax",
  "church_email",
  "pastor_name",
  "pastor_phone",
  "pastor_title",
] as const;

export type OptionalProfileField = (typeof OPTIONAL_PROFILE_FIELDS)[number];

export interface ProfileForm extends Record<OptionalProfileField, string> {
  church_name: string;
  denomination: string;
  organization_type: string;
  has_elders: boolean;
  member_count: number;
  presbytery_inspection_month: number;
}

export const REGION_TYPES = ["대도시", "중도시", "소도시", "농어촌", "도농복합"] as const;
export const INDEPENDENCE_TYPES = ["자립", "자립대상"] as const;
export const PASTOR_TITLES = ["위임목사(남)", "위임목사(여)", "담임목사(남)", "담임목사(여)"] as const;

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The form a dialog opens with: the profile's values, or the defaults without one. */
export function initialProfileForm(profile: ChurchProfile | null): ProfileForm {
  const optional = Object.fromEntries(OPTIONAL_PROFILE_FIELDS.map((f) => [f, text(profile?.[f])])) as Record<
    OptionalProfileField,
    string
  >;
  if (!profile) {
    return {
      ...optional,
      church_name: "",
      denomination: "pck_tonghap",
      organization_type: "organized",
      has_elders: true,
      member_count: 0,
      presbytery_inspection_month: DEFAULT_INSPECTION_MONTH.pck_tonghap,
    };
  }
  const organization = text(profile.organization_type) || "organized";
  const count = Number(profile.member_count);
  return {
    ...optional,
    church_name: text(profile.church_name),
    denomination: text(profile.denomination) || "pck_tonghap",
    organization_type: organization,
    has_elders: organization === "unorganized" ? false : profile.has_elders !== false,
    member_count: Number.isFinite(count) && count >= 0 ? Math.floor(count) : 0,
    presbytery_inspection_month: inspectionMonthOf(profile),
  };
}

/** A new denomination; without a stored profile the month follows its default. */
export function withDenomination(form: ProfileForm, denomination: string, hasProfile: boolean): ProfileForm {
  const next = { ...form, denomination };
  if (!hasProfile && denomination in DEFAULT_INSPECTION_MONTH) {
    next.presbytery_inspection_month = DEFAULT_INSPECTION_MONTH[denomination as DenominationKey];
  }
  return next;
}

/** A new organisation type; an unorganised church has no elders. */
export function withOrganizationType(form: ProfileForm, organizationType: string): ProfileForm {
  return { ...form, organization_type: organizationType, has_elders: organizationType === "unorganized" ? false : form.has_elders };
}

export function canSaveProfile(form: ProfileForm): boolean {
  return form.church_name.trim() !== "";
}

/** The profile a save stores. */
export function buildProfile(form: ProfileForm, previous: ChurchProfile | null): ChurchProfile {
  const profile: ChurchProfile = {
    tenant_id: text(previous?.tenant_id) || "local",
    church_name: form.church_name,
    denomination: form.denomination,
    organization_type: form.organization_type,
    has_elders: form.organization_type === "unorganized" ? false : form.has_elders,
    member_count: Number.isFinite(form.member_count) && form.member_count >= 0 ? Math.floor(form.member_count) : 0,
    presbytery_inspection_month: form.presbytery_inspection_month,
  };
  for (const field of OPTIONAL_PROFILE_FIELDS) {
    if (form[field] !== "") profile[field] = form[field];
  }
  return profile;
}
