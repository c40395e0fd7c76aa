// The bulletin's narrow data port and the steps the editor runs through it:
// load by date, save, the donor list and the archive. Each step answers
// {data, error}, the error being the user's message; none throws. The data service's own
// error text goes to the console, the user sees the editor's message.
import type { LocalDb } from "../data/local-db";
import {
  getBulletinByDate,
  getBulletinArchive,
  getWeekDonations,
  upsertBulletin,
  type BulletinInput,
  type BulletinRow,
  type WeekDonation,
} from "./data";
import type { DbResult, Row } from "../data/types";
import { DONOR_MESSAGES, dateInTitle, donorListText, donorRange, recordToSave } from "./records";
import type { BulletinWorkingCopy } from "./types";

export interface BulletinDataPort {
  getBulletinByDate(date: string): Promise<DbResult<BulletinRow | null>>;
  saveBulletin(record: BulletinInput): Promise<DbResult<BulletinRow | null>>;
  getWeekDonations(from: string, to: string): Promise<DbResult<WeekDonation[]>>;
  getArchive(): Promise<DbResult<Row[]>>;
}

export function createBulletinPort(db: LocalDb): BulletinDataPort {
  return {
    getBulletinByDate: (date) => getBulletinByDate(db, date),
    saveBulletin: (record) => upsertBulletin(db, record),
    getWeekDonations: (from, to) => getWeekDonations(db, from, to),
    getArchive: () => getBulletinArchive(db),
  };
}

export const EDITOR_MESSAGES = {
  saved: "주보가 성공적으로 저장되었습니다.",
  saveFailed: "주보 저장에 실패했습니다.",
  loadFailed: "요청한 날짜의 주보를 불러오는 중 오류가 발생했습니다.",
  archiveListFailed: "이전 주보 목록을 불러오는 중 오류가 발생했습니다.",
  archivePrefix: "주보 상세 데이터를 불러오는 중 오류가 발생했습니다: ",
  archiveNoDate: "주보 문서 제목에서 예배 날짜를 추출할 수 없습니다.",
  archiveMissing: "해당 날짜의 상세 주보 데이터가 존재하지 않습니다.",
  archiveLoaded: (date: string) => `${date} 주보를 성공적으로 불러왔습니다.`,
} as const;

type Answer<T> = { data: T; error: null } | { data: null; error: string };

/** Saves the whole copy as the bulletin of its date; answers the message to show. */
export async function saveWorkingCopy(
  port: BulletinDataPort,
  copy: BulletinWorkingCopy,
  churchName: string,
): Promise<Answer<string>> {
  const res = await port.saveBulletin(recordToSave(copy, churchName));
  if (res.error !== null) {
    console.error("주보 저장 실패:", res.error);
    return { data: null, error: EDITOR_MESSAGES.saveFailed };
  }
  return { data: EDITOR_MESSAGES.saved, error: null };
}

/** The week's donor list for the worship date, or the message that explains why there is none. */
export async function fetchDonorList(port: BulletinDataPort, date: string): Promise<Answer<string>> {
  const range = donorRange(date);
  if (!range) return { data: null, error: DONOR_MESSAGES.badDate };
  const res = await port.getWeekDonations(range.from, range.to);
  if (res.error !== null) {
    console.error("헌금 내역 조회 실패:", res.error);
    return { data: null, error: DONOR_MESSAGES.loadFailed };
  }
  if (res.data.length === 0) return { data: null, error: DONOR_MESSAGES.none(range.from, range.to) };
  const text = donorListText(res.data);
  return text === null ? { data: null, error: DONOR_MESSAGES.anonymousOnly } : { data: text, error: null };
}

/** The stored record of an archived document's date, or the full failure message. */
export async function fetchArchivedRecord(port: BulletinDataPort, title: string): Promise<Answer<BulletinRow>> {
  const date = dateInTitle(title);
  const fail = (reason: string) => ({ data: null, error: EDITOR_MESSAGES.archivePrefix + reason });
  if (!date) return fail(EDITOR_MESSAGES.archiveNoDate);
  const res = await port.getBulletinByDate(date);
  if (res.error !== null) return fail(res.error);
  if (!res.data) return fail(EDITOR_MESSAGES.archiveMissing);
  return { data: res.data, error: null };
}
