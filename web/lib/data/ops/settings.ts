// Settings in `_meta`: one text per key, tenant-scoped keys stored as
// "tenant:{tenant}:{key}", and the setup flag.
import type { LocalDb } from "../local-db";
import type { DbResult } from "../types";

/** Setting keys that belong to one tenant and are stored as "tenant:{tenant}:{key}". */
const TENANT_SETTING_PREFIXES = ["workqueue:v1:", "onboarding:v1:", "compliance:v1:"] as const;

/** The `_meta` key under which a setting of `tenantId` is stored. */
export function settingStorageKey(tenantId: string, key: string): string {
  return TENANT_SETTING_PREFIXES.some((prefix) => key.startsWith(prefix)) ? `tenant:${tenantId}:${key}` : key;
}

/** The stored text of a setting, or null when absent. */
export async function getAppSetting(db: LocalDb, key: string): Promise<DbResult<string | null>> {
  const res = await db.selectOne<{ value: unknown }>("SELECT value FROM _meta WHERE key = ?", [
    settingStorageKey(db.tenantId, key),
  ]);
  const value = res.data?.value;
  return { data: value === undefined || value === null ? null : String(value), error: res.error };
}

export async function setAppSetting(db: LocalDb, key: string, value: string | null): Promise<DbResult<null>> {
  return db.executeStatement("INSERT OR REPLACE INTO _meta (key, value) VALUES (?, ?)", [
    settingStorageKey(db.tenantId, key),
    value,
  ]);
}

export async function getSetupStatus(db: LocalDb): Promise<DbResult<boolean>> {
  const res = await getAppSetting(db, "is_setup_completed");
  return { data: res.data === "1", error: res.error };
}

export async function completeSetup(db: LocalDb): Promise<DbResult<null>> {
  return setAppSetting(db, "is_setup_completed", "1");
}
