// The data service offers exactly its 104 operations and three auxiliary
// functions, so a page never calls a name that is missing or misspelt.
import assert from "node:assert/strict";
import { test } from "node:test";

import { LocalDb } from "../../lib/data/service";

const OPERATIONS = [
  // members, history and life events
  "getMembers", "getMember", "searchMembers", "getMembersByFamilyId", "getMembersWithBirthdays", "createMember",
  "updateMember", "deleteMember", "batchCreateMembers", "getPersonEvents", "getAllPersonEvents", "createPersonEvent",
  "updatePersonEvent", "deletePersonEvent", "getMemberAuditLogs", "getRecentMemberAuditLogs",
  // calendar and care
  "getPastoralEvents", "createPastoralEvent", "updatePastoralEvent", "deletePastoralEvent", "batchCreatePastoralEvents",
  "getCareTasks",
  // finance
  "getDonations", "getDonationsByPerson", "createDonation", "updateDonation", "deleteDonation", "batchCreateDonations",
  "getExpenses", "createExpense", "updateExpense", "deleteExpense", "getBudgets", "upsertBudget", "deleteBudget",
  "getDonationReceiptEvents", "getFinancialReport", "getFinancialReports",
  // content
  "getSermons", "createSermon", "updateSermon", "deleteSermon", "getBulletins", "getBulletinByDate", "upsertBulletin",
  "getNotifications", "upsertNotification", "updateNotification", "getAppNotifications", "createAppNotification",
  "updateAppNotification", "deleteAppNotification", "getLocalDocuments", "createLocalDocument", "upsertLocalDocument",
  "updateLocalDocument", "deleteLocalDocument", "createDocumentAuditLog", "getAlbums", "createAlbum", "updateAlbum",
  "deleteAlbum", "getPhotos", "createPhoto", "deletePhoto", "uploadFile", "deleteFile", "getPosts", "createPost",
  "updatePost", "deletePost", "getPrayerRequests", "createPrayerRequest", "updatePrayerRequest", "deletePrayerRequest",
  "getMessageBatch", "getMessageBatches",
  // website
  "getWebsite", "updateWebsite", "getWebsiteSections", "createWebsiteSection", "batchCreateWebsiteSections",
  "updateWebsiteSection", "deleteWebsiteSection", "deleteWebsiteSectionsByWebsiteId", "batchUpdateSectionOrder",
  // push stubs and settings
  "upsertPushSubscription", "getPushSubscriptions", "getSetupStatus", "completeSetup", "getAppSetting", "setAppSetting",
  // guarded writes and import
  "createCareTask", "completeCareTask", "saveFinancialReport", "prepareMessageBatch", "updateMessageRequestResult",
  "appendDonationReceiptEvent", "saveWebsiteDraft", "importLocalData",
  // maintenance
  "backupDatabase", "closeDatabase", "validateRestoreDatabase", "resetLocalData",
];

const AUXILIARY = ["getFileUrl", "decodeBulletin", "logMemberAudit"];

test("every operation and auxiliary function is a method of LocalDb, each name once", () => {
  assert.equal(OPERATIONS.length, 104);
  assert.equal(new Set([...OPERATIONS, ...AUXILIARY]).size, 107);
  const db = new LocalDb() as unknown as Record<string, unknown>;
  const missing = [...OPERATIONS, ...AUXILIARY].filter((name) => typeof db[name] !== "function");
  assert.deepEqual(missing, []);
});
