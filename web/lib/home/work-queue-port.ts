// The work queue's port on the data service: its four sources and the
// display states, read in batches (a few hundred keys a read).
import type { LocalDb } from "../data/local-db";
import { getAppSettings } from "../data/settings";
import { todayIso } from "../dates";
import { getPendingDonations } from "../finance/data";
import { getBulletinDatesFrom, getOpenCareTasks, getPendingExpenses } from "./data";
import { batchedSettingReader, type WorkQueuePort } from "./work-queue";

export function workQueuePort(db: LocalDb, now: () => Date): WorkQueuePort {
  return {
    getBulletins: () => getBulletinDatesFrom(db, todayIso(now())),
    getDonations: () => getPendingDonations(db),
    getExpenses: () => getPendingExpenses(db),
    getCareTasks: () => getOpenCareTasks(db),
    // The display states of all items are read together, a few hundred keys a read.
    getAppSetting: batchedSettingReader((keys) => getAppSettings(db, keys)),
  };
}
