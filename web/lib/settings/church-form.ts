// The settings page's church form: the whole stored profile laid over the
// defaults, edited field by field and saved back whole, so fields this form
// does not show (member count, anything a later version adds) survive.
//
// Opening the form only reads: the stored inspection month is shown as it
// is. Only a denomination the user picks moves the month to that
// denomination's default; the stored denomination of a profile being opened
// is not such a pick, so it never overwrites a month the church set.
import type { ChurchProfile } from "../church-profile";
import { DEFAULT_INSPECTION_MONTH, inspectionMonthOf, type DenominationKey } from "../compliance/catalogue";

export const CHURCH_FORM_DEFAULTS: Readonly<ChurchProfile> = {
  tenant_id: "local",
  church_name: "",
  denomination: "pck_tonghap",
  organization_type: "organized",
  has_elders: true,
  member_count: 0,
  presbytery_inspection_month: DEFAULT_INSPECTION_MONTH.pck_tonghap,
};

/** The form a stored profile text opens: its fields over the defaults; unreadable text gives the defaults. */
export function openChurchForm(storedText: string | null): ChurchProfile {
  let stored: unknown = null;
  try {
    stored = storedText === null ? null : JSON.parse(storedText);
  } catch {
    stored = null;
  }
  if (!stored || typeof stored !== "object" || Array.isArray(stored)) return { ...CHURCH_FORM_DEFAULTS };
  const form: ChurchProfile = { ...CHURCH_FORM_DEFAULTS, ...(stored as ChurchProfile) };
  // A profile without a usable month shows its own denomination's default.
  form.presbytery_inspection_month = inspectionMonthOf(stored as ChurchProfile);
  return form;
}

/** The website's title fills an empty church name; a name already there is never replaced. */
export function withSiteTitle(form: ChurchProfile, siteTitle: unknown): ChurchProfile {
  const title = typeof siteTitle === "string" ? siteTitle : "";
  if (title.trim() === "" || churchFormText(form, "church_name").trim() !== "") return form;
  return { ...form, church_name: title };
}

/** A denomination the user picked: its default inspection month comes with it. */
export function pickDenomination(form: ChurchProfile, denomination: string): ChurchProfile {
  const next: ChurchProfile = { ...form, denomination };
  if (Object.hasOwn(DEFAULT_INSPECTION_MONTH, denomination)) {
    next.presbytery_inspection_month = DEFAULT_INSPECTION_MONTH[denomination as DenominationKey];
  }
  return next;
}

/** A field's value as the form's text controls show it. */
export function churchFormText(form: ChurchProfile, key: string): string {
  const value = form[key];
  return typeof value === "string" ? value : typeof value === "number" ? String(value) : "";
}

export function canSaveChurchForm(form: ChurchProfile): boolean {
  return churchFormText(form, "church_name").trim() !== "";
}

export const CHURCH_SAVE_FAILED = "저장에 실패했습니다. 다시 시도해 주세요.";
