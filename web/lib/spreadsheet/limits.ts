// Limits of the workbooks this program reads. A workbook is a zip of XML;
// a small file can unpack into a very large sheet, and reading it whole
// would stall the worker and exhaust memory. The byte size is checked
// before reading (on the page, before the file's bytes are even loaded,
// and again in the reader), what the archive unpacks into before SheetJS
// sees it (bounds.ts), and the row count while reading.
import { groupKo } from "../format";

/** The largest workbook read: 20 MB, far above a year of offerings. */
export const MAX_WORKBOOK_BYTES = 20 * 1024 * 1024;

/** The most rows read from one sheet. */
export const MAX_SHEET_ROWS = 200_000;

function megabytes(bytes: number): string {
  return `${Math.round((bytes / (1024 * 1024)) * 10) / 10}MB`;
}

export const SPREADSHEET_MESSAGES = {
  tooLarge: (bytes: number) =>
    `파일이 너무 큽니다 (${megabytes(bytes)}). ${megabytes(MAX_WORKBOOK_BYTES)} 이하의 엑셀 파일만 읽을 수 있습니다.`,
  empty: "빈 파일입니다. 엑셀 파일을 다시 선택해 주세요.",
  unreadable: "엑셀 파일을 읽지 못했습니다. 파일이 손상되었거나 지원하지 않는 형식입니다.",
  protected: "암호가 걸린 파일은 읽을 수 없습니다. 엑셀에서 암호를 해제한 뒤 다시 올려 주세요.",
  inflatedTooLarge: "압축을 풀면 지나치게 커지는 파일이라 읽을 수 없습니다. 엑셀에서 파일을 열어 다시 저장한 뒤 올려 주세요.",
  tooManyRowsInFile: `시트의 행이 ${groupKo(MAX_SHEET_ROWS)}개를 넘어 읽을 수 없습니다. 파일을 나누어 올려 주세요.`,
  tooManyRows: (sheet: string) => `'${sheet}' 시트의 행이 ${groupKo(MAX_SHEET_ROWS)}개를 넘어 읽을 수 없습니다. 파일을 나누어 올려 주세요.`,
  workerFailed: "엑셀 파일을 읽는 중 오류가 발생했습니다. 다시 시도해 주세요.",
  cancelled: "파일 읽기를 취소했습니다.",
} as const;

/** The message refusing a file of `bytes`, or null when it may be read. */
export function checkWorkbookSize(bytes: number): string | null {
  return bytes > MAX_WORKBOOK_BYTES ? SPREADSHEET_MESSAGES.tooLarge(bytes) : null;
}
