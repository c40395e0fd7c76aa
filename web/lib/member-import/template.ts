// The member list template "라수_교인명부_상세템플릿.xlsx": a sheet to fill
// in (21 headers the alias table links automatically, a row of format
// hints, four invented examples) and a guide sheet that the reader
// recognises and leaves out. Every cell is a text cell: a date stays as
// typed, a phone keeps its leading 0, and a value starting with "=" is
// never a formula.
import type { SheetContent } from "../spreadsheet/write";
import { GUIDE_SHEET_NAME, GUIDE_TITLE } from "./sheets";

export const MEMBER_TEMPLATE_FILE_NAME = "라수_교인명부_상세템플릿.xlsx";
export const MEMBER_TEMPLATE_SHEET = "교인명부";

// Four invented people; the second names the first as her head of household.
export const SAMPLE_NAMES = ["김성실", "이은혜", "박믿음", "최소망"] as const;

const EXAMPLE = "[가상 예시] ";

/** Column by column: header, hint, then the four examples. */
const COLUMNS: ReadonlyArray<readonly [string, string, string, string, string, string]> = [
  ["이름", "[작성 안내 \u00b7 업로드 전 이 행 삭제] (필수) 한글 이름", ...SAMPLE_NAMES.map((n) => EXAMPLE + n)] as [string, string, string, string, string, string],
  ["연락처", "010-0000-0000", "010-1234-5678", "010-2345-6789", "010-4567-8901", "010-6789-0123"],
  ["자택전화", "02-000-0000", "", "02-555-1234", "", ""],
  ["직분", "장로/권사 등", "장로", "권사", "안수집사", "성도"],
  ["신급(직분)", "은퇴장로 등 원본", "원로장로", "권사", "안수집사", "성도"],
  ["성별", "M 또는 F", "M", "F", "M", "M"],
  ["생년월일", "YYYY-MM-DD", "1965-03-15", "1968-07-22", "1980-11-05", "1992-08-25"],
  ["주소", "시/구/동 주소", "서울시 강남구 역삼동 123", "서울시 강남구 역삼동 123", "서울시 서초구 반포동 456", "경기도 성남시 분당구 수내동 101"],
  ["소속(교구/부서)", "교구 또는 부서", "1교구", "1교구", "2교구", "3교구"],
  ["소그룹(구역/목장)", "구역 또는 목장", "1구역", "1구역", "3구역", "열린목장"],
  ["기관/단체", "청년회 등", "", "여전도회", "", "청년회"],
  ["직업/근무처", "직업 또는 근무처", "자영업", "", "회사원", "개발자"],
  ["세례일자", "YYYY-MM-DD", "1990-05-01", "1992-11-10", "2000-06-15", ""],
  ["임직일자", "YYYY-MM-DD", "2000-01-15", "2010-03-01", "2015-01-01", ""],
  ["차량번호", "12가 3456", "", "34나 5678", "", ""],
  ["신앙세대주", "세대주 이름", "", SAMPLE_NAMES[0], "", ""],
  ["세대주와관계", "본인/배우자/자녀", "", "배우자", "", ""],
  ["가족역할", "세대주/배우자/자녀", "세대주", "배우자", "세대주", "세대주"],
  ["등록일", "YYYY-MM-DD", "2005-01-01", "2005-01-01", "2015-06-15", "2022-03-01"],
  ["상태", "활동/별세 등", "", "", "", ""],
  ["비고", "자유 메모", "", "", "주일학교 교사", "새가족"],
];

const MEMBER_WIDTHS = [10, 16, 14, 10, 14, 8, 14, 32, 16, 16, 12, 16, 14, 14, 12, 12, 14, 12, 14, 10, 20];
const GUIDE_WIDTHS = [28, 36, 50];

const GUIDE_ROWS: readonly (readonly string[])[] = [
  [GUIDE_TITLE],
  [""],
  ["▶ 사용 방법"],
  ["  1. '교인명부' 시트의 2행은 각 열의 입력 형식 안내입니다. 업로드 전에 반드시 삭제하세요."],
  ["  2. 3~6행은 모두 가상 예시입니다. 참고 후 반드시 삭제하고 실제 교인 정보를 입력하세요."],
  ["  3. '이름'만 필수이며, 나머지 열은 비워도 됩니다."],
  ["  4. 모든 열을 채울 필요 없습니다 — 있는 정보만 입력하셔도 충분합니다."],
  [""],
  ["▶ 각 열(Column) 상세 설명"],
  ["  열 이름", "설명", "입력 형식 / 허용 값"],
  ["  이름 (필수)", "교인의 이름입니다.", `한글 이름 (예: ${SAMPLE_NAMES[0]})`],
  ["  연락처", "휴대폰 번호입니다.", "010-1234-5678 또는 01012345678 (자동 변환)"],
  ["  자택전화", "집 전화번호입니다.", "02-000-0000"],
  ["  직분", "표준 직분입니다.", "목사, 전도사, 장로, 권사, 안수집사, 서리집사, 성도, 청년, 학생, 어린이"],
  ["  신급(직분)", "교회별 세부 직분명입니다.", "은퇴장로, 명예권사, 원로집사 등 (자동으로 표준 직분과 분리)"],
  ["  성별", "성별을 입력합니다.", "M (남성) 또는 F (여성) 또는 남/여"],
  ["  생년월일", "생년월일입니다.", "YYYY-MM-DD (예: 1990-05-15)"],
  ["  주소", "거주 주소입니다.", "시/구/동 형태 자유 입력"],
  ["  소속(교구/부서)", "교구나 부서 등 대분류 소속입니다.", "예: 1교구, 청년부, 교육부"],
  ["  소그룹(구역/목장)", "구역, 목장, 셀 등 소그룹입니다.", "예: 1구역, 비전셀, 열린목장"],
  ["  기관/단체", "소속 기관이나 단체입니다.", "예: 청년회, 여전도회"],
  ["  직업/근무처", "직업 또는 근무처입니다.", "자유 입력"],
  ["  세례일자", "세례 받은 날짜입니다.", "YYYY-MM-DD"],
  ["  임직일자", "임직 날짜입니다.", "YYYY-MM-DD"],
  ["  차량번호", "차량 정보입니다.", "자유 입력"],
  ["  신앙세대주", "신앙 세대주 이름입니다.", "한글 이름"],
  ["  세대주와관계", "세대주와의 관계입니다.", "본인, 배우자, 자녀 등"],
  ["  가족역할", "가족 내 역할입니다.", "세대주, 배우자, 자녀 등"],
  ["  등록일", "교회 등록일입니다.", "YYYY-MM-DD"],
  ["  상태", "활동 상태입니다.", "활동, 별세, 구역제외 등"],
  ["  비고", "기타 참고 사항입니다.", "자유 메모"],
  [""],
  ["▶ 자주 묻는 질문"],
  ["  Q. 열 이름이 기존 양식과 다른데 괜찮나요?", "→ 자주 쓰는 열 이름은 자동 연결됩니다. 업로드 후 연결 결과를 반드시 확인하고 직접 수정하세요."],
  ["  Q. 기존 교적 파일은?", "→ .xlsx, .xls, .csv 파일이면 먼저 올려보세요. 다음 화면에서 열 연결을 검토할 수 있습니다."],
  ["  Q. '별세' 시트가 있으면?", "→ 시트 이름에 '별세'가 포함되면 자동으로 별세 상태로 처리됩니다."],
  ["  Q. 오류가 표시되면?", "→ 원본 파일의 해당 값을 수정한 뒤 파일을 다시 올려주세요."],
  ["  Q. 같은 행이 두 번 들어 있으면?", "→ 모든 값이 같은 행은 첫 행만 남기고 자동으로 건너뜁니다."],
  ["  Q. 주소를 모르는 교인은?", "→ 비워두세요. 나중에 시스템에서 수정할 수 있습니다."],
];

/** The member sheet's six rows: headers, hints, four examples. */
export function memberTemplateRows(): string[][] {
  return [0, 1, 2, 3, 4, 5].map((r) => COLUMNS.map((column) => column[r]));
}

export function memberGuideRows(): string[][] {
  return GUIDE_ROWS.map((row) => [...row]);
}

/** The two sheets of the template, in order. */
export function memberTemplateSheets(): SheetContent[] {
  return [
    { name: MEMBER_TEMPLATE_SHEET, rows: memberTemplateRows(), widths: MEMBER_WIDTHS, heights: [20, 28] },
    { name: GUIDE_SHEET_NAME, rows: memberGuideRows(), widths: GUIDE_WIDTHS },
  ];
}
