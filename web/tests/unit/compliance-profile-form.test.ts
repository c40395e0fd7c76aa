// The church-profile dialog's rules: opening values, denomination and
// organisation changes, and the profile a save builds.
import assert from "node:assert/strict";
import { describe, test } from "node:test";

import {
  buildProfile,
  canSaveProfile,
  initialProfileForm,
  withDenomination,
  withOrganizationType,
} from "../../lib/compliance/profile-form";

describe("church profile form", () => {
  test("a new profile starts with the defaults; choosing a denomination presets its month", () => {
    const form = initialProfileForm(null);
    assert.deepEqual(
      [form.church_name, form.denomination, form.organization_type, form.has_elders, form.member_count, form.presbytery_inspection_month],
      ["", "pck_tonghap", "organized", true, 0, 4],
    );
    assert.equal(withDenomination(form, "kehc", false).presbytery_inspection_month, 2);
    assert.equal(withDenomination(form, "foursquare", false).presbytery_inspection_month, 5);
  });

  test("an existing profile keeps its month; unorganised means no elders, also on opening", () => {
    const stored = { church_name: "교회", denomination: "kehc", organization_type: "unorganized", has_elders: true, presbytery_inspection_month: 9 };
    const form = initialProfileForm(stored);
    assert.equal(form.has_elders, false);
    assert.equal(withDenomination(form, "pck_hapdong", true).presbytery_inspection_month, 9);
    assert.equal(withOrganizationType({ ...form, has_elders: true }, "unorganized").has_elders, false);
    // a profile without a month opens on its denomination's default
    assert.equal(initialProfileForm({ denomination: "foursquare" }).presbytery_inspection_month, 5);
  });

  test("a blank name cannot be saved; names keep their spaces; empty optional fields are left out", () => {
    const form = { ...initialProfileForm(null), church_name: "   " };
    assert.equal(canSaveProfile(form), false);
    const named = { ...form, church_name: " 새빛교회 ", pastor_name: "김목사", church_fax: "" };
    assert.equal(canSaveProfile(named), true);
    const profile = buildProfile(named, { tenant_id: "t1" });
    assert.deepEqual(profile, {
      tenant_id: "t1",
      church_name: " 새빛교회 ",
      denomination: "pck_tonghap",
      organization_type: "organized",
      has_elders: true,
      member_count: 0,
      presbytery_inspection_month: 4,
      pastor_name: "김목사",
    });
    assert.equal(buildProfile(named, null).tenant_id, "local");
  });
});
