// The working copy the editor starts from, the blank bulletin of a date that
// has no record yet, and the sample bulletin that a design shows when it is
// given no props (the picker's previews).
import type { BulletinWorkingCopy, OtherService, ServiceColumn, VolunteerRow, WorshipRow } from "./types";

export const DEFAULT_NEWS = [
  "■ 공동 합심기도에 동참해 주시기 바랍니다 ■",
  "",
  "첫째, 모든 가정에 은혜와 평강이 넘치게 하소서.",
  "",
  "■ 2026년 새가족 교육 ■",
  "- 일시: 다음주일 오전 10시 30분",
  "- 장소: 새가족실",
].join("\n");

function defaultColumns(): ServiceColumn[] {
  return ["1부 | 오전 7:00", "2부 | 오전 9:30", "3부 | 오전 11:30"].map((name) => ({ name, leader: "담임목사" }));
}

function defaultVolunteerCols(): string[] {
  return ["1부", "2부", "3부", "찬양예배", "수요예배"];
}

function defaultVolunteerRows(): VolunteerRow[] {
  return [
    { id: "v1", type: "봉헌", persons: ["봉사자1", "봉사자2", "봉사자3", "봉사자4", "봉사자5"] },
    { id: "v2", type: "안내", persons: ["안내1", "안내2", "안내3", "안내4", ""] },
  ];
}

function row(id: string, type: string, title: string, isShared: boolean, persons: string[]): WorshipRow {
  return { id, type, title, isShared, persons };
}

function defaultMainRows(): WorshipRow[] {
  return [
    row("1", "예배의부름", "", true, ["인도자"]),
    row("2", "찬송", "1장", true, ["일어서서"]),
    row("3", "신앙고백", "사도신경", true, ["다같이"]),
    row("4", "기도", "", false, ["장로A", "장로B", "장로C"]),
    row("5", "성경봉독", "시편 9:10-11", true, ["인도자"]),
    row("6", "찬양", "", false, ["루디아 찬양대", "호산나 찬양대", "할렐루야 찬양대"]),
    row("7", "말씀선포", "은혜 가운데 살게 되면!", true, ["담임목사"]),
  ];
}

function defaultOtherServices(): OtherService[] {
  return [
    {
      id: "o1",
      name: "찬양예배 | 주일 오후 2:30",
      leader: "부목사",
      rows: [
        { id: "r1", type: "경배와찬양", title: "오후 2:20부터 시작", person: "주바라기찬양단" },
        { id: "r2", type: "기도", title: "", person: "집사A" },
      ],
    },
  ];
}

/** The sample worship date of the defaults. */
export const SAMPLE_DATE = "2026-05-24";

/** A fresh copy of the defaults (every call answers new lists). */
export function defaultWorkingCopy(): BulletinWorkingCopy {
  return {
    date: SAMPLE_DATE,
    sermonTitle: "은혜 가운데 살게 되면!",
    preacher: "담임목사",
    passage: "시편 9:10-11",
    youtubeId: "",
    news: DEFAULT_NEWS,
    offering: { bank: "국민은행", account: "123456-00-123456", name: "우리교회" },
    mainWorshipCols: defaultColumns(),
    mainWorshipRows: defaultMainRows(),
    otherServices: defaultOtherServices(),
    volunteerCols: defaultVolunteerCols(),
    volunteerRows: defaultVolunteerRows(),
    churchMotto: "서로 교제하고 떡을 떼며 오로지 기도하기를 힘쓰니라.",
    volumeNumber: "제 2026-20호",
    donorList: "",
  };
}

/** The bulletin of a date without a record: every text empty, no rows; the column headings stay. */
export function blankWorkingCopy(date: string): BulletinWorkingCopy {
  return {
    date,
    sermonTitle: "",
    preacher: "",
    passage: "",
    youtubeId: "",
    news: "",
    offering: { bank: "", account: "", name: "" },
    mainWorshipCols: defaultColumns(),
    mainWorshipRows: [],
    otherServices: [],
    volunteerCols: defaultVolunteerCols(),
    volunteerRows: [],
    churchMotto: "",
    volumeNumber: "",
    donorList: "",
  };
}

function sampleOther(id: string, name: string, leader: string, rows: [string, string, string][]): OtherService {
  return { id, name, leader, rows: rows.map(([type, title, person], i) => ({ id: `r${i + 1}`, type, title, person })) };
}

/** The sample lists behind the designs' defaults. */
export const bulletinSampleData: {
  readonly mainWorshipCols: readonly ServiceColumn[];
  readonly mainWorshipRows: readonly WorshipRow[];
  readonly otherServices: readonly OtherService[];
  readonly volunteerCols: readonly string[];
  readonly volunteerRows: readonly VolunteerRow[];
} = {
  mainWorshipCols: defaultColumns(),
  volunteerCols: defaultVolunteerCols(),
  volunteerRows: defaultVolunteerRows(),
  otherServices: [
    sampleOther("o1", "찬양예배 | 주일 오후 2:30", "부목사", [
      ["경배와찬양", "오후 2:20부터 시작", "열린찬양단"],
      ["기도", "", "집사A"],
      ["성경봉독", "빌립보서 2:1-11", "인도자"],
      ["말씀선포", "너희 안에 이 마음을 품으라", "부목사"],
    ]),
    sampleOther("o2", "수요예배 | 수요일 저녁 7:30", "", [
      ["경배와찬양", "오후 7:15부터 시작", "새벽찬양단"],
      ["기도", "", "권사A"],
      ["성경봉독", "고린도전서 5:9-13", "인도자"],
      ["말씀선포", "고린도 여행(11)", "담임목사"],
    ]),
  ],
  mainWorshipRows: (
    [
      ["예배의부름", "", true, ["인도자"]],
      ["찬송", "1장", true, ["일어서서"]],
      ["신앙고백", "사도신경", true, ["다같이"]],
      ["찬송", "292장", true, ["다같이"]],
      ["기도", "", false, ["장로A", "장로B", "장로C"]],
      ["봉헌", "", true, ["다같이"]],
      ["봉헌기도", "", true, ["인도자"]],
      ["성도의교제", "너는 시냇가에 심은 나무라", true, ["다같이"]],
      ["교회소식", "", true, ["인도자"]],
      ["성경봉독", "시편 9:10-11(구약808P)", true, ["인도자"]],
      ["찬양", "", false, ["하늘 찬양대", "은혜 찬양대", "감사 찬양대"]],
      ["말씀선포", "은혜 가운데 살게 되면!", true, ["담임목사"]],
      ["축도", "", true, ["담임목사"]],
    ] as [string, string, boolean, string[]][]
  ).map(([type, title, shared, persons], i) => row(String(i + 1), type, title, shared, persons)),
};
