// Messages between the proofreading panel and its worker
// ("/integrations/proofreading/worker.js"). The panel posts one request per
// check, numbered; the worker answers each with the findings (possibly in
// two steps, see ProofResponse) or with a message to show. The worker's own code (outside web/) imports
// these types, so the two sides cannot drift apart.

/** Where the worker and its data are served. */
export const PROOFREADING_WORKER_URL = "/integrations/proofreading/worker.js";

/** Bible versions the panel offers; only "korrv" has a text to compare. */
export type BibleVersion = "none" | "korrv" | "nkrv" | "rnskv";

export interface ProofRequest {
  /** The check's number; the answer carries it back. */
  id: number;
  text: string;
  version: BibleVersion | string;
  /** Texts the user skipped: findings whose `before` is listed are left out. */
  ignored: string[];
}

export type ProofIssueKind = "spelling" | "reference" | "verse";

export interface ProofIssue {
  kind: ProofIssueKind;
  /** The text concerned; applying a suggestion replaces exactly this text. */
  before: string;
  suggestions: string[];
  message: string;
  /** The surrounding text, or the quotation. */
  excerpt: string;
  /** A rejected word whose suggestions are still being looked up (a first answer only). */
  pending?: true;
}

/**
 * A check is answered once with its findings, or first with the findings
 * it could tell at once (`pending`: spelling suggestions still being looked
 * up, which the engine takes up to several hundred milliseconds a word for)
 * and then with all of them. The second answer is left out when a newer
 * request arrived meanwhile: the panel drops answers of older checks anyway.
 */
export type ProofResponse =
  | { id: number; issues: ProofIssue[]; references: number; pending?: true }
  | { id: number; error: string };

export const PROOF_WORKER_MESSAGES = {
  tooLong: "검사 가능한 분량은 20만 자까지입니다.",
  dataUnreadable: "검사 자료를 읽지 못했습니다.",
} as const;
