// The standard offering template "라수_헌금내역_표준템플릿.xlsx": a sheet to
// fill in (headers, format hints, eleven example rows of invented people)
// and a sheet of instructions. The contents are data here; `buildOfferingTemplate`
// writes them with a SheetJS module, and `saveOfferingTemplate` loads SheetJS
// on first use, writes them and saves the file where the user chooses.
import type * as XLSX from "@e965/xlsx";

import { saveWorkbookBytes } from "../spreadsheet/save";
import { loadSheetJs } from "../spreadsheet/write";

export const OFFERING_TEMPLATE_FILE_NAME = "라수_헌금내역_표준템플릿.xlsx";

export const TEMPLATE_SHEET = "헌금내역";
export const GUIDE_SHEET = "작성 안내";

const HEADER = ["일자", "성명", "연락처", "헌금종류", "금액"];
const HINTS = ["YYYY-MM-DD", "(필수) 한글 이름", "010-0000-0000", "십일조/주일헌금 등", "(필수) 숫자만"];

// Six invented people; no real member is named.
const P = ["김은혜", "이믿음", "박소망", "최온유", "정기쁨", "한화평"];

export const TEMPLATE_EXAMPLES: ReadonlyArray<readonly [string, string, string, string, number]> = [
  ["2026-05-04", P[0], "010-1234-5678", "십일조", 500000],
  ["2026-05-04", P[1], "010-2345-6789", "주일헌금", 50000],
  ["2026-05-04", P[2], "010-3456-7890", "십일조", 300000],
  ["2026-05-04", P[3], "010-4567-8901", "감사헌금", 100000],
  ["2026-05-04", P[4], "010-5678-9012", "주일헌금", 30000],
  ["2026-05-11", P[0], "010-1234-5678", "주일헌금", 30000],
  ["2026-05-11", P[1], "2345", "선교헌금", 200000],
  ["2026-05-11", P[5], "010-6789-0123", "건축헌금", 1000000],
  ["2026-05-11", P[4], "010-5678-9012", "십일조", 150000],
  ["2026-05-18", P[2], "010-3456-7890", "주일헌금", 50000],
  ["2026-05-18", P[3], "", "감사헌금", 200000],
];

export const TEMPLATE_EXAMPLE_COUNT = TEMPLATE_EXAMPLES.length;

const GUIDE_ROWS: string[][] = [
  ["📋 라수 헌금내역 템플릿 — 작성 안내"],
  [""],
  ["▶ 사용 방법"],
  ["  1. '헌금내역' 시트의 2행은 각 열의 입력 형식 안내입니다. 실제 입력 전에 삭제하세요."],
  ["  2. 3행부터 예시 데이터가 있습니다. 참고 후 삭제하고 실제 헌금 내역을 입력하세요."],
  ["  3. '일자', '성명', '금액'은 필수이며, '연락처'와 '헌금종류'는 비워도 됩니다."],
  ["  4. 한 사람이 여러 건의 헌금을 낸 경우, 각각 별도의 행으로 입력하세요."],
  [""],
  ["▶ 각 열(Column) 상세 설명"],
  ["  열 이름", "설명", "입력 형식 / 허용 값"],
  ["  일자 (필수)", "헌금을 드린 날짜입니다.", "YYYY-MM-DD (예: 2026-05-04)"],
  ["  성명 (필수)", "헌금자의 이름입니다.", "교적에 등록된 이름과 동일하게 입력"],
  ["  연락처", "동명이인 구분용입니다.", "전체 번호(010-1234-5678)를 입력하면 정확히 대조합니다"],
  ["  헌금종류", "헌금의 용도입니다.", "십일조, 주일헌금, 감사헌금, 선교헌금, 건축헌금, 기타헌금"],
  ["  금액 (필수)", "헌금 금액입니다.", "숫자만 입력 (예: 100000). 콤마(,)는 자동 제거됩니다."],
  [""],
  ["▶ 자주 묻는 질문"],
  ["  Q. 동명이인이 있으면?", "→ 연락처 열에 번호를 입력하면 자동으로 구분합니다. 번호가 없으면 수동 선택 화면이 표시됩니다."],
  ["  Q. 미등록 교인 이름은?", "→ 업로드 시 '미등록 성도'로 표시되며, 익명 처리하거나 먼저 교인 등록 후 재시도할 수 있습니다."],
  ["  Q. 헌금종류를 안 쓰면?", "→ 자동으로 '주일헌금'으로 처리됩니다."],
  ["  Q. 한 번에 몇 건까지?", "→ 제한 없습니다. 수천 건도 처리 가능합니다."],
  ["  Q. 연락처 끝 4자리만 써도?", "→ 끝 4자리는 자동 확정하지 않습니다. 후보 목록에서 직접 확인해 주세요."],
];

/** The rows of the template sheet: header, hints, examples (dates and phones as text). */
export function templateSheetRows(): Array<Array<string | number>> {
  return [HEADER, HINTS, ...TEMPLATE_EXAMPLES.map((r) => [...r])];
}

export function guideSheetRows(): string[][] {
  return GUIDE_ROWS.map((r) => [...r]);
}

/** The template workbook's bytes. */
export function buildOfferingTemplate(xlsx: Pick<typeof XLSX, "utils" | "write">): ArrayBuffer {
  const book = xlsx.utils.book_new();
  const sheet = xlsx.utils.aoa_to_sheet(templateSheetRows());
  // Keep dates and phones as text cells, as typed.
  for (let r = 0; r < TEMPLATE_EXAMPLES.length + 2; r += 1) {
    for (const c of [0, 2]) {
      const ref = xlsx.utils.encode_cell({ r, c });
      const cell = sheet[ref];
      if (cell) {
        cell.t = "s";
        cell.v = String(cell.v ?? "");
      }
    }
  }
  sheet["!cols"] = [14, 12, 18, 14, 14].map((wch) => ({ wch }));
  sheet["!rows"] = [{ hpt: 20 }, { hpt: 28 }];
  xlsx.utils.book_append_sheet(book, sheet, TEMPLATE_SHEET);
  const guide = xlsx.utils.aoa_to_sheet(guideSheetRows());
  guide["!cols"] = [30, 40, 56].map((wch) => ({ wch }));
  xlsx.utils.book_append_sheet(book, guide, GUIDE_SHEET);
  return xlsx.write(book, { type: "array", bookType: "xlsx" }) as ArrayBuffer;
}

export const TEMPLATE_FAILED = "표준 양식을 만들지 못했습니다. 다시 시도해 주세요.";

/**
 * Writes the template and saves it where the user chooses (SheetJS loaded on
 * first use): data is the saved path, null when the user cancelled.
 */
export async function saveOfferingTemplate(): Promise<{ data: string | null; error: null } | { data: null; error: string }> {
  let bytes: ArrayBuffer;
  try {
    bytes = buildOfferingTemplate(await loadSheetJs());
  } catch (err) {
    console.error("offering import: writing the template failed", err);
    return { data: null, error: TEMPLATE_FAILED };
  }
  return saveWorkbookBytes(bytes, OFFERING_TEMPLATE_FILE_NAME);
}
