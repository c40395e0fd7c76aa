// The built-in lectionary table of the church year from the first Sunday of
// Advent 2025 to the end of 2026, as data only (./lectionary builds the
// lookup from it). A constant of the front end, never stored in the database.
//
// Three parts:
// - LECTIONARY_COLOR_RUNS: the liturgical colour of every covered day, as
//   inclusive runs of days with no gap (the first run starts the coverage,
//   the last one ends it);
// - LECTIONARY_NAMED_DAYS: every day with a season (the liturgical day or the
//   Sunday of its season) or an anniversary (special Sundays of the church,
//   national and public days). The names are kept character for character as
//   the church publishes them, including their uneven spacing ("대림절첫째주일"
//   but "대림절 첫째 주일", "성서주일/ 총회연금재단주일");
// - LECTIONARY_READINGS: the Bible readings by date. Only the days listed
//   here have readings; every other day has none. A complete reading list
//   replaces this object as it stands: one entry per date, one to four
//   references each, in the order first reading, psalm, epistle, gospel on
//   Sundays and feasts and psalm, then two lessons on weekdays.
//
// Three public holidays are placed on their true 2026 dates rather than where
// the printed church calendar has them (05-30, 08-22 and 09-23); the notes at
// those rows say why.

export type LiturgicalColorKey = "purple" | "white" | "green" | "red" | "black";

/** [first day, last day, colour], both days inclusive. */
export type LectionaryColorRun = readonly [from: string, to: string, color: LiturgicalColorKey];

/** [date, season or null, anniversary or null]. */
export type LectionaryNamedDay = readonly [date: string, season: string | null, anniversary: string | null];

export const LECTIONARY_COLOR_RUNS: readonly LectionaryColorRun[] = [
  ["2025-11-30", "2025-12-24", "purple"],
  ["2025-12-25", "2026-01-11", "white"],
  ["2026-01-12", "2026-02-14", "green"],
  ["2026-02-15", "2026-02-15", "white"],
  ["2026-02-16", "2026-02-17", "green"],
  ["2026-02-18", "2026-04-02", "purple"],
  ["2026-04-03", "2026-04-04", "black"],
  ["2026-04-05", "2026-05-23", "white"],
  ["2026-05-24", "2026-05-30", "red"],
  ["2026-05-31", "2026-05-31", "white"],
  ["2026-06-01", "2026-11-21", "green"],
  ["2026-11-22", "2026-11-22", "white"],
  ["2026-11-23", "2026-11-28", "green"],
  ["2026-11-29", "2026-12-24", "purple"],
  ["2026-12-25", "2026-12-31", "white"],
];

export const LECTIONARY_NAMED_DAYS: readonly LectionaryNamedDay[] = [
  ["2025-11-30", "대림절첫째주일", null],
  ["2025-12-07", "대림절둘째주일", "인권주일"],
  ["2025-12-14", "대림절셋째주일", "성서주일/총회연금재단주일"],
  ["2025-12-21", "대림절넷째주일", null],
  ["2025-12-25", "성탄절", null],
  ["2025-12-28", "성탄절후첫째주일", null],
  ["2026-01-01", null, "새해"],
  ["2026-01-04", "성탄절후둘째주일", "신년주일"],
  ["2026-01-06", "주현절", null],
  ["2026-01-11", "주님수세주일", null],
  ["2026-01-18", "주현절후둘째주일", "여전도회주일"],
  ["2026-01-25", "주현절후셋째주일", "해외한인교회를위한기도주일"],
  ["2026-02-01", "주현절후넷째주일", null],
  ["2026-02-08", "주현절후다섯째주일", null],
  ["2026-02-15", "산상변모주일", "세계선교주일/설날"],
  ["2026-02-18", "재의수요일", null],
  ["2026-02-22", "사순절첫째주일", "청소년주일"],
  ["2026-03-01", "사순절 둘째 주일", "삼일절/ 사회봉사주일, 대체공휴일"],
  ["2026-03-08", "사순절 셋째 주일", "남선교회주일"],
  ["2026-03-15", "사순절 넷째 주일", null],
  ["2026-03-22", "사순절 다섯째 주일", null],
  ["2026-03-29", "종려주일/ 고난주일", null],
  ["2026-04-02", "세족목요일/성찬제정일", null],
  ["2026-04-03", "성금요일", null],
  ["2026-04-05", "부활주일", "총동원전도주일"],
  ["2026-04-12", "부활절 둘째주일", "한국기독공보주일"],
  ["2026-04-19", "부활절 셋째주일", "장애인주일"],
  ["2026-04-26", "부활절 넷째주일", null],
  ["2026-04-30", null, "노동주일"],
  ["2026-05-01", null, "근로자의 날"],
  ["2026-05-03", "부활절 다섯째 주일", "어린이주일"],
  ["2026-05-05", null, "어린이날"],
  ["2026-05-08", null, "어버이날"],
  ["2026-05-10", "부활절 여섯째 주일", "어버이주일"],
  ["2026-05-14", "주님승천일", null],
  ["2026-05-15", null, "스승의날"],
  ["2026-05-17", "부활절 일곱째 주일", "청년주일"],
  ["2026-05-24", "성령강림주일", null],
  // 석가탄신일 (2026-05-24) falls on a Sunday; its substitute holiday is Monday 2026-05-25.
  ["2026-05-25", null, "석가탄신일 대체공휴일"],
  ["2026-05-31", "삼위일체주일", null],
  ["2026-06-06", null, "현충일"],
  ["2026-06-07", "성령강림절후 둘째 주일", "경건절제및환경주일"],
  ["2026-06-14", "성령강림절후 셋째 주일", "순교·순직자기념주일"],
  ["2026-06-21", "성령강림절후 넷째 주일", "군선교주일"],
  ["2026-06-28", "성령강림절후 다섯째 주일", "북한선교주일"],
  ["2026-06-29", null, "한센인주일"],
  ["2026-07-05", "성령강림절후 여섯째 주일", "맥추감사주일"],
  ["2026-07-12", "성령강림절후 일곱째 주일", "교회학교교사주일"],
  ["2026-07-19", "성령강림절후 여덟째 주일", null],
  ["2026-07-26", "성령강림절후 아홉째 주일", null],
  ["2026-08-02", "성령강림절후 열째 주일", "이단경계주일"],
  ["2026-08-09", "성령강림절후 열한째 주일", null],
  ["2026-08-15", null, "나라를위한기도주일/기독교학교주일, 광복절"],
  ["2026-08-16", "성령강림절후 열두째 주일", null],
  // 광복절 (2026-08-15) falls on a Saturday; its substitute holiday is Monday 2026-08-17.
  ["2026-08-17", null, "대체공휴일"],
  ["2026-08-23", "성령강림절후 열세째 주일", null],
  ["2026-08-30", "성령강림절후 열넷째 주일", null],
  ["2026-09-06", "성령강림절후 열다섯째 주일", "총회주일"],
  ["2026-09-13", "성령강림절후 열여섯째 주일", null],
  ["2026-09-17", null, "제111회 총회"],
  ["2026-09-18", null, "제111회 총회"],
  ["2026-09-19", null, "제111회 총회"],
  ["2026-09-20", "성령강림절후 열일곱째 주일", "외국인근로자선교주일"],
  // 추석 is lunar 8/15, which is 2026-09-25.
  ["2026-09-25", null, "추석"],
  ["2026-09-27", "성령강림절후 열여덟째 주일", "단군상문제대책기도주일"],
  ["2026-10-03", null, "개천절"],
  ["2026-10-04", "성령강림절후 열아홉째 주일", "신학교주일"],
  ["2026-10-05", null, "대체공휴일"],
  ["2026-10-09", null, "한글날"],
  ["2026-10-11", "성령강림절후 스무째 주일", null],
  ["2026-10-18", "성령강림절후 스물한째 주일", "직장선교주일"],
  ["2026-10-25", "성령강림절후 스물두째 주일", "세계교회일치와연대주일, 종교개혁주일"],
  ["2026-11-01", "성령강림절후 스물셋째 주일", "학원선교주일, 교단연합기독교교육주일"],
  ["2026-11-08", "성령강림절후 스물넷째 주일", "경찰교정선교주일"],
  ["2026-11-15", "성령강림절후 스물다섯째 주일", "추수감사주일, 농어촌주일"],
  ["2026-11-22", "왕이신그리스도주일", null],
  ["2026-11-29", "대림절 첫째 주일", null],
  ["2026-12-06", "대림절둘째주일", "인권주일"],
  ["2026-12-13", "대림절셋째주일", "성서주일/ 총회연금재단주일"],
  ["2026-12-20", "대림절넷째주일", null],
  ["2026-12-25", "성탄절", null],
  ["2026-12-27", "성탄절 후 첫째 주일", null],
  ["2026-12-31", null, "송구영신"],
];

export const LECTIONARY_READINGS: Readonly<Record<string, readonly string[]>> = {
  "2025-11-30": ["사 2:1-5", "시 122", "롬 13:11-14", "마 24:36-44"],
  "2025-12-01": ["시 124", "창 8:1-19", "롬 6:1-11"],
  "2025-12-25": ["사 62:6-12", "시 97", "딛 3:4-7", "눅 2:(1-7), 8-20"],
  "2026-02-15": ["출 24:12-18", "시 2 또는 시 99", "벧후 1:16-21", "마 17:1-9"],
  "2026-02-18": ["욜 2:1-2, 12-17 또는 사 58:1-12", "시 51:1-17", "고후 5:20b-6:10", "마 6:1-6, 16-21"],
  "2026-04-03": ["사 52:13-53:12", "시 22", "히 10:16-25 또는 4:14-16 5:7-9", "요 18:1-19:42"],
  "2026-04-05": ["행 10:34-43 또는 렘 31:1-6", "시 118:1-2, 14-24", "골 3:1-4 또는 행 10:34-43", "요 20:1-18 또는 마 28:1-10"],
  "2026-05-24": ["행 2:1-21 또는 민 11:24-30", "시 104:24-34, 35b", "고전 12:3b-13 또는 행 2:1-21", "요 20:19-23 또는 요 7:37-39"],
  "2026-12-29": ["마 12:46-50"],
  "2026-12-31": ["시 148", "잠 9:1-12", "벧후 3:8-13"],
};
