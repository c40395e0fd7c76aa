// The product pages' fixed texts and link targets that more than one piece
// uses or that come as a table: the navigation, the footer's columns, the
// carousel's entries, the hero chips, the comparison rows and the sections
// of the features page. Pages read no data: everything here is sample
// content, member names masked ("김○○").

export interface NavLink {
  href: string;
  label: string;
}

export const HOME = "/";
export const DOWNLOAD_PAGE = "/download";
/** The installer's address; it is served by wherever the pages are hosted, not by the front end. */
export const INSTALLER = "/RasuSetup.exe";

export const NAV_LINKS: NavLink[] = [
  { href: "/features", label: "기능" },
  { href: "/security", label: "보안과 데이터" },
  { href: "/about", label: "소개" },
];

export const FOOTER_COLUMNS: Array<{ title: string; links: NavLink[] }> = [
  {
    title: "제품",
    links: [
      { href: "/features#bulletin", label: "스마트 주보" },
      { href: "/features#people", label: "교적 관리" },
      { href: "/features#finance", label: "재정 관리" },
      { href: "/features#compliance", label: "노회 서류 자동화" },
      { href: "/features#website", label: "홈페이지·성도 앱" },
    ],
  },
  {
    title: "신뢰",
    links: [
      { href: "/security", label: "보안과 데이터" },
      { href: "/features#compliance", label: "교단 표준 서식" },
    ],
  },
  {
    title: "라수",
    links: [
      { href: "/about", label: "우리의 가치" },
      { href: DOWNLOAD_PAGE, label: "다운로드" },
    ],
  },
];

export type FeatureId = "bulletin" | "people" | "finance" | "compliance" | "website" | "messages";

export interface FeatureSlide {
  id: FeatureId;
  title: string;
  windowTitle: string;
  line: string;
}

/** The carousel's entries, in order. */
export const FEATURE_SLIDES: FeatureSlide[] = [
  {
    id: "bulletin",
    title: "스마트 주보",
    windowTitle: "라수 — 스마트 주보",
    line: "한 번 작성하면 인쇄용 PDF와 모바일 주보가 함께 만들어집니다.",
  },
  {
    id: "people",
    title: "교적 관리",
    windowTitle: "라수 — 교적 관리",
    line: "새가족 양육까지 챙기고, 엑셀 명부는 확인을 거쳐 가져옵니다.",
  },
  {
    id: "finance",
    title: "재정 관리",
    windowTitle: "라수 — 재정 관리",
    line: "헌금 대장부터 연말 기부금 영수증까지, 자료는 교회 PC에만 남습니다.",
  },
  {
    id: "compliance",
    title: "노회 서류 자동화",
    windowTitle: "라수 — 노회 서류",
    line: "평소에 쌓인 자료로 노회 제출 서식을 채워 드립니다.",
  },
  {
    id: "website",
    title: "홈페이지 · 성도 앱",
    windowTitle: "라수 — 홈페이지 빌더",
    line: "클릭만으로 교회 홈페이지와 성도용 앱(PWA)을 만듭니다.",
  },
  {
    id: "messages",
    title: "문자 발송",
    windowTitle: "라수 — 문자 발송",
    line: "교적에서 직분·부서·연령으로 받는 사람을 골라 보냅니다.",
  },
];

export interface HeroChip {
  title: string;
  line: string;
  /** How far it bobs (px), once up and back per period (s), after the delay (s). */
  bob: number;
  period: number;
  delay: number;
  /** The smallest screen that shows it. */
  from: "md" | "lg";
}

export const HERO_CHIPS: HeroChip[] = [
  { title: "주보 발행 완료", line: "인쇄용 PDF · 모바일 동시", bob: 8, period: 5, delay: 0, from: "md" },
  { title: "노회 서류 제출 D-7", line: "8건 중 7건 자동 완성", bob: 9, period: 6, delay: 0.8, from: "md" },
  { title: "문자 128명 발송 완료", line: "청년부 · 여전도회 대상", bob: 7, period: 5.5, delay: 0.4, from: "lg" },
];

export const COMPARISON_ROWS: Array<{ topic: string; before: string; rasu: string }> = [
  { topic: "노회 제출 서류", before: "서식 찾아 수작업 작성", rasu: "데이터 연동 자동 완성" },
  { topic: "홈페이지·모바일 앱", before: "외주 제작 및 추가 비용", rasu: "빌더 내장 + PWA 앱 무료 배포" },
  { topic: "기존 명부 이관", before: "수동 재입력", rasu: "엑셀 열 자동 연결·직접 수정" },
  { topic: "주보 제작", before: "인쇄용·모바일용 이중 작업", rasu: "한 번 작성, PDF·모바일 동시 발행" },
  { topic: "교인 개인정보", before: "외부 서버 보관 또는 관리 부재", rasu: "교회 PC 로컬 보관 · 권한 분리" },
  { topic: "사용 환경", before: "노후화된 설치형 UI", rasu: "현대적인 데스크톱 앱" },
];

export type FeatureSectionId = "bulletin" | "people" | "finance" | "compliance" | "website" | "app" | "messages";

export interface FeatureSection {
  id: FeatureSectionId;
  eyebrow: string;
  heading: string;
  body: string;
  points: Array<{ title: string; line: string }>;
  /** The window's name after "라수 — "; none for the compliance card, shown bare. */
  windowName: string | null;
}

/** The seven sections of the features page, in order. */
export const FEATURE_SECTIONS: FeatureSection[] = [
  {
    id: "bulletin",
    eyebrow: "스마트 주보",
    heading: "한 번 작성하면, 인쇄 주보와 모바일 주보가 동시에",
    body: "예배 순서와 광고를 한 번만 입력하면 인쇄할 주보와 성도들이 휴대폰으로 볼 주보가 함께 준비됩니다.",
    points: [
      { title: "인쇄·모바일 동시 발행", line: "A4 인쇄용 PDF와 모바일 주보를 한 번에 만듭니다." },
      { title: "QR코드 공유", line: "주보에 QR코드를 넣어 모바일 주보로 바로 안내합니다." },
      { title: "매주 반복 자동화", line: "지난주 양식과 순서를 그대로 불러와 바뀐 곳만 고칩니다." },
    ],
    windowName: "스마트 주보",
  },
  {
    id: "people",
    eyebrow: "교적 관리",
    heading: "엑셀 명부에서 체계적인 교적으로",
    body: "흩어져 있던 명부를 한곳에 모으고, 가족과 구역, 새가족 양육 과정까지 교적 하나로 살핍니다.",
    points: [
      { title: "엑셀 명부 가져오기", line: "열을 자동으로 맞추고, 가져오기 전에 한 줄씩 확인합니다." },
      { title: "새가족 양육 관리", line: "등록부터 구역 배정, 양육 단계까지 놓치지 않습니다." },
      { title: "개인정보 로컬 보관", line: "교인 정보는 교회 컴퓨터 밖으로 나가지 않습니다." },
    ],
    windowName: "교적 관리",
  },
  {
    id: "finance",
    eyebrow: "재정 관리",
    heading: "헌금 대장부터 기부금 영수증까지",
    body: "주일마다 기록하는 헌금이 월별·연간 집계와 보고서, 연말 기부금 영수증으로 그대로 이어집니다.",
    points: [
      { title: "헌금 대장 자동 집계", line: "항목별·교인별 합계가 기록하는 즉시 맞춰집니다." },
      { title: "기부금 영수증 발급", line: "연말 영수증을 교인별로 한꺼번에 발급합니다." },
      { title: "재정 보고서", line: "당회와 공동의회에 낼 보고서를 바로 만듭니다." },
    ],
    windowName: "재정 관리",
  },
  {
    id: "compliance",
    eyebrow: "노회 서류 자동화",
    heading: "노회 검사, 더 이상 밤새우지 마세요",
    body: "교단이 정한 서식이 들어 있고, 평소에 기록한 교적과 회의 자료로 제출 서류를 채웁니다.",
    points: [
      { title: "교단별 표준 서식 내장", line: "우리 교단의 서식을 찾아 헤맬 필요가 없습니다." },
      { title: "누락 서류 자동 점검", line: "무엇이 준비되었고 무엇이 남았는지 한눈에 봅니다." },
      { title: "데이터 연동 자동 완성", line: "이미 입력한 자료가 서식의 빈칸을 채웁니다." },
    ],
    windowName: null,
  },
  {
    id: "website",
    eyebrow: "홈페이지 빌더",
    heading: "외주 없이 만드는 교회 홈페이지",
    body: "섹션을 고르고 순서를 정하면 교회 홈페이지가 완성되고, 주보와 설교 안내가 그대로 실립니다.",
    points: [
      { title: "클릭으로 완성", line: "준비된 섹션을 골라 쌓기만 하면 됩니다." },
      { title: "교회 전용 주소", line: "우리 교회만의 주소로 홈페이지를 엽니다." },
      { title: "실시간 반영", line: "고친 내용이 미리보기에 바로 나타납니다." },
    ],
    windowName: "홈페이지 빌더",
  },
  {
    id: "app",
    eyebrow: "성도용 모바일 앱",
    heading: "우리 교회 앱, 앱스토어 심사 없이",
    body: "성도들은 홈페이지를 휴대폰 홈 화면에 추가하는 것만으로 교회 앱을 씁니다.",
    points: [
      { title: "홈 화면 설치", line: "앱스토어를 거치지 않고 홈 화면에 바로 설치합니다." },
      { title: "모바일 주보 열람", line: "이번 주 주보를 앱에서 바로 펼쳐 봅니다." },
      { title: "푸시 알림", line: "새 주보와 교회 소식을 알림으로 전합니다." },
    ],
    windowName: "성도용 앱",
  },
  {
    id: "messages",
    eyebrow: "문자 발송",
    heading: "교적 명단에서 바로 보내는 단체 문자",
    body: "연락처를 따로 옮길 필요 없이, 교적에서 받을 사람을 골라 안내 문자를 준비합니다.",
    points: [
      { title: "그룹 추출", line: "직분·부서·구역별로 받는 사람을 모읍니다." },
      { title: "발송 이력 관리", line: "언제 누구에게 무엇을 보냈는지 남겨 둡니다." },
      { title: "교적 연동", line: "교적의 연락처가 바뀌면 명단도 함께 바뀝니다." },
    ],
    windowName: "문자 발송",
  },
];
