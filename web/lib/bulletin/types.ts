// Shapes of the weekly bulletin: the stored order-of-worship parts and the
// working copy that the editor holds while a bulletin is being edited.

export interface OfferingAccount {
  bank: string;
  account: string;
  name: string;
}

/** A main Sunday service: "1부 | 오전 7:00" (short label, "|", time) and who leads it. */
export interface ServiceColumn {
  name: string;
  leader: string;
}

/**
 * One item of the main order of worship. A shared row has one person for all
 * services (the first of `persons`); otherwise the i-th person belongs to the
 * i-th service column. Rows written by older versions may lack `isShared` or
 * hold a single `person` instead of `persons`.
 */
export interface WorshipRow {
  id: string;
  type: string;
  title: string;
  isShared?: boolean;
  persons?: string[];
  person?: string;
}

export interface OtherServiceRow {
  id: string;
  type: string;
  title: string;
  person: string;
}

export interface OtherService {
  id: string;
  name: string;
  leader: string;
  rows: OtherServiceRow[];
}

export interface VolunteerRow {
  id: string;
  type: string;
  persons: string[];
}

export interface BulletinWorkingCopy {
  date: string;
  sermonTitle: string;
  preacher: string;
  passage: string;
  youtubeId: string;
  news: string;
  offering: OfferingAccount;
  mainWorshipCols: ServiceColumn[];
  mainWorshipRows: WorshipRow[];
  otherServices: OtherService[];
  volunteerCols: string[];
  volunteerRows: VolunteerRow[];
  churchMotto: string;
  volumeNumber: string;
  donorList: string;
}

/** A change of the working copy; every setter is one of these. */
export type CopyUpdate = (copy: BulletinWorkingCopy) => BulletinWorkingCopy;
