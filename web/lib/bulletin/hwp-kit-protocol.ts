// Messages between a page and the HWP studio ("/integrations/rhwp/index.html")
// that it shows in a frame. Three conversations share the frame:
//
// - the embedding protocol (the client in hwp-kit-client.ts ↔ the studio):
//   requests {type "rhwp-embed-request", id, method, params} answered once
//   by {type "rhwp-embed-response", id, result} or {…, id, error};
// - notices from the studio's host script: {type "rasu-document", action},
//   and the page's toolbar switch {type "rasu-tools", expanded};
// - the proof bridge: {type "rasu-proof-request", id, action, …fields}
//   answered once by {type "rasu-proof-response", id, result, error?}.
//
// Every message is posted with the receiver's origin as target, and every
// receiver ignores messages that do not come from the expected window (the
// frame's parent, or the page's frame) and origin. The studio's own code
// (outside web/) imports these types, so the two sides cannot drift apart.

export const STUDIO_PATH = "/integrations/rhwp/index.html";

/**
 * Inside the desktop shell the studio comes from an origin of its own, a
 * second host of the app's scheme that serves only the studio's folder
 * (src/manifest/origins.h): it opens files from outside, so it gets no way
 * into the app's page or the shell's commands. Outside the shell it is
 * served with the page.
 */
export const KIT_ORIGIN = "rasu://kit";

export function studioAddress(inShell: boolean): { url: string; origin?: string } {
  return inShell ? { url: `${KIT_ORIGIN}${STUDIO_PATH}`, origin: KIT_ORIGIN } : { url: STUDIO_PATH };
}

export type EmbedMethod = "hello" | "loadFile" | "exportHwp" | "exportHwpx" | "notifySaved";

export interface LoadFileParams {
  bytes: Uint8Array;
  name: string;
  /** The page keeps its own guard for unsaved edits; the studio asks nothing. */
  skipUnsavedGuard?: boolean;
  /** The studio shows no dialog of its own; failures come back as errors. */
  suppressDialogs?: boolean;
}

export interface EmbedRequest {
  type: "rhwp-embed-request";
  id: string;
  method: EmbedMethod;
  params?: unknown;
}

export type EmbedResponse =
  | { type: "rhwp-embed-response"; id: string; result: unknown; error?: undefined }
  | { type: "rhwp-embed-response"; id: string; result?: null; error: string };

/** Answer of "hello": whether the studio has its engine and can take a file. */
export interface HelloResult {
  ready: boolean;
  version: string;
}

export type DocumentAction = "changed" | "proof-changed" | "open" | "save" | "print";

export interface DocumentNotice {
  type: "rasu-document";
  action: DocumentAction;
}

export interface ToolsMessage {
  type: "rasu-tools";
  expanded: boolean;
}

export type ProofAction = "links-read" | "links-replace" | "links-replace-group" | "links-find" | "read" | "find" | "replace";

export interface ProofBridgeRequest {
  type: "rasu-proof-request";
  id: string;
  action: ProofAction | string;
  [field: string]: unknown;
}

export interface ProofBridgeResponse {
  type: "rasu-proof-response";
  id: string;
  result: unknown;
  error?: string;
}

/** A paragraph or table-cell paragraph of the document, as the page gets it. */
export interface LinkedText {
  id: string;
  text: string;
  groupId: string;
  kind: "body" | "table";
  row: number;
  col: number;
  /** "3쪽 · 표 안 문구" or "1쪽 · 본문 문구". */
  location: string;
}

export interface LinksReadResult {
  revision: number;
  items: LinkedText[];
}

export interface ProofReadResult {
  text: string;
  revision: number;
}

/** The texts the bridge answers with; the page shows them unchanged. */
export const BRIDGE_MESSAGES = {
  noDocument: "문서를 먼저 열어 주세요.",
  preparing: "편집기를 준비하고 있습니다.",
  groupStale: "문서가 바뀌었습니다. 다시 확인해 주세요.",
  groupLine: "각 줄의 내용을 입력해 주세요.",
  groupMixed: "같은 영역의 문구만 함께 수정할 수 있습니다.",
  linkStale: "문서가 바뀌었습니다. 새로 읽은 문구를 확인한 뒤 다시 적용해 주세요.",
  linkLine: "한 문단의 문구를 입력해 주세요. 줄 추가·삭제는 캔버스에서 할 수 있습니다.",
  linkInsertFailed: "문구 입력에 실패했습니다.",
  linkCellReplaceFailed: "기존 문구 교체에 실패했습니다.",
  linkBodyReplaceFailed: "문구 교체에 실패했습니다.",
  groupInsertFailed: "입력 실패",
  groupReplaceFailed: "교체 실패",
  query: "수정할 문구를 확인해 주세요.",
  textStale: "문서가 변경되었습니다. 다시 검사한 뒤 적용해 주세요.",
  notFound: "문구의 위치를 찾지 못했습니다. 문서에서 직접 확인해 주세요.",
  unsupported: "지원하지 않는 수정 요청입니다.",
  ambiguous: "같은 문구가 여러 곳에 있습니다. 위치 찾기로 확인한 뒤 문서에서 직접 수정해 주세요.",
  replaceFailed: "문구를 수정하지 못했습니다. 문서에서 직접 수정해 주세요.",
} as const;
