// The data service offers exactly its operations, each a plain function of
// one area's data module (lib/<area>/data.ts, or <topic>-data.ts beside it,
// and the core's settings) taking the service's core first, so a
// page never calls a name that is missing, misspelt or defined twice.
import assert from "node:assert/strict";
import { test } from "node:test";

import { LocalDb } from "../../lib/data/local-db";
import * as calendar from "../../lib/calendar/data";
import * as care from "../../lib/members/care-data";
import * as community from "../../lib/outreach/community-data";
import * as bulletin from "../../lib/bulletin/data";
import * as documents from "../../lib/documents/data";
import * as finance from "../../lib/finance/data";
import * as gallery from "../../lib/outreach/gallery-data";
import * as home from "../../lib/home/data";
import * as importing from "../../lib/member-import/data";
import * as backup from "../../lib/backup/data";
import * as members from "../../lib/members/data";
import * as messages from "../../lib/outreach/messages-data";
import * as appNotices from "../../lib/outreach/app-data";
import * as reminders from "../../lib/reminders/data";
import * as receipts from "../../lib/finance/receipts-data";
import * as sermons from "../../lib/outreach/sermons-data";
import * as settings from "../../lib/data/settings";
import * as website from "../../lib/website/data";

const MODULES: Record<string, Record<string, unknown>> = {
  appNotices, backup, bulletin, calendar, care, community, documents, finance, gallery, home, import: importing, members, messages,
  reminders, receipts, sermons, settings, website,
};

const OPERATIONS = [
  // members, history and life events
  "getMembersRegisteredSince", "hasAnyMember",
  "getMembers", "getMemberCount", "getMember", "searchMembers", "getMembersByFamilyId", "getMembersWithBirthdays", "createMember",
  "updateMember", "deleteMember", "batchCreateMembers", "getPersonEvents", "getAllPersonEvents", "createPersonEvent",
  "updatePersonEvent", "deletePersonEvent", "getMemberAuditLogs", "getRecentMemberAuditLogs", "linkFamilyMember",
  // calendar and care
  "getPastoralEvents", "createPastoralEvent", "updatePastoralEvent", "deletePastoralEvent", "batchCreatePastoralEvents",
  "getPastoralEventsForRange", "getCalendarSourceLists", "deletePastoralOccurrence", "seedLiturgicalDays", "copyLastYearEvents",
  "getCareTasks",
  // finance
  "getDonations", "getDonationsByPerson", "createDonation", "updateDonation", "deleteDonation", "batchCreateDonations",
  "getExpenses", "createExpense", "updateExpense", "deleteExpense", "getBudgets", "upsertBudget", "deleteBudget",
  "getDonationReceiptEvents", "getFinancialReport", "getFinancialReports",
  "getLedgerDonations", "getPendingDonations", "getDonationMonthSums", "getDonorCandidates", "saveDonationLines",
  "getImportCandidates",
  "getOpenCareTasks", "getPendingExpenses", "getBulletinDatesFrom",
  "getDonationKindSums", "getExpenseItemSums", "getDonationReportGroups", "getExpenseReportGroups",
  // content
  "getSermons", "createSermon", "updateSermon", "deleteSermon", "getBulletins", "getBulletinByDate", "upsertBulletin",
  "getWeekDonations", "getBulletinArchive",
  "getNotifications", "upsertNotification", "upsertNotifications", "updateNotification", "getAppNotifications", "createAppNotification",
  "updateAppNotification", "deleteAppNotification", "getLocalDocuments", "createLocalDocument", "upsertLocalDocument",
  "updateLocalDocument", "deleteLocalDocument", "createDocumentAuditLog", "getAlbums", "createAlbum", "updateAlbum",
  "deleteAlbum", "getPhotos", "createPhoto", "deletePhoto", "uploadFile", "deleteFile", "getPosts", "createPost",
  "updatePost", "deletePost", "getPrayerRequests", "createPrayerRequest", "updatePrayerRequest", "deletePrayerRequest",
  "getMessageBatch", "getMessageBatches",
  // website
  "getWebsite", "updateWebsite", "getWebsiteSections", "createWebsiteSection", "batchCreateWebsiteSections",
  "updateWebsiteSection", "deleteWebsiteSection", "deleteWebsiteSectionsByWebsiteId", "batchUpdateSectionOrder",
  // push stubs and settings
  "upsertPushSubscription", "getPushSubscriptions", "getSetupStatus", "completeSetup", "getAppSetting", "getAppSettings", "setAppSetting",
  // guarded writes and import
  "createCareTask", "completeCareTask", "saveFinancialReport", "prepareMessageBatch", "updateMessageRequestResult",
  "appendDonationReceiptEvent", "getReceiptYearGifts", "saveWebsiteDraft", "importLocalData",
  // backup
  "backupDatabase", "closeDatabase", "validateRestoreDatabase", "resetLocalData",
];

/** Exported functions that are helpers of the operations, not operations. */
const HELPERS = ["logMemberAudit", "memberAuditStatement", "settingStorageKey", "globalSettingStatement", "canonicalImportJson", "importKey", "memberNameKey", "memberPhoneDigits", "missingTableMessage", "missingColumnMessage", "decodeBulletinRow", "monthRange"];

/** What the core itself offers; everything else is an operation function. */
const CORE = ["constructor", "selectRows", "selectOne", "executeStatement", "runWriteTransaction", "withTenant", "insertRow", "updateRow"];

test("every operation is a function of exactly one domain module, and the core has only its runners", () => {
  assert.equal(OPERATIONS.length, 131);
  assert.equal(new Set(OPERATIONS).size, 131);
  const exported: string[] = [];
  for (const mod of Object.values(MODULES)) {
    for (const [name, value] of Object.entries(mod)) {
      if (typeof value === "function" && !HELPERS.includes(name)) exported.push(name);
    }
  }
  assert.deepEqual([...exported].sort(), [...OPERATIONS].sort());
  assert.deepEqual(Object.getOwnPropertyNames(LocalDb.prototype).sort(), [...CORE].sort());
});

test("each operation takes the service first", () => {
  for (const mod of Object.values(MODULES)) {
    for (const [name, value] of Object.entries(mod)) {
      if (typeof value !== "function" || HELPERS.includes(name)) continue;
      assert.ok((value as (...a: unknown[]) => unknown).length >= 1, `${name} takes the service`);
    }
  }
});
