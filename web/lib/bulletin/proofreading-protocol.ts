// Messages between the proofreading panel and its worker
// ("/integrations/proofreading/worker.js"). The panel posts one request per
// check, numbered; the worker answers each exactly once, with the findings
// or with a message to show. The worker's own code (outside web/) imports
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
}

export type ProofResponse =
  | { id: number; issues: ProofIssue[]; references: number }
  | { id: number; error: string };

export const PROOF_WORKER_MESSAGES = {
  tooLong: "검사 가능한 분량은 20만 자까지입니다.",
  dataUnreadable: "검사 자료를 읽지 못했습니다.",
} as const;
