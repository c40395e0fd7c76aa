// The vocabulary of the church website, shared by the builder and the
// preview: the 15 section types with their label and default content and
// settings, the six site templates of the setup wizard and the short labels
// of the template cards. The texts are the product's own and are copied as
// they stand, including keys that no renderer reads (the hero's `layout`,
// `overlayStyle`, `btnBgColor`) and descriptions that name sections a
// template does not hold.
//
// The registry is frozen: a default leaves it only as a deep copy
// (`defaultContentOf`, `defaultSettingsOf`), so editing one section never
// changes the defaults of the next one.

export type SectionType =
  | "header"
  | "hero"
  | "features"
  | "location"
  | "sermons"
  | "serviceTimes"
  | "bulletin"
  | "gallery"
  | "prayerBoard"
  | "smallGroupBoard"
  | "offering"
  | "contactForm"
  | "staffIntro"
  | "calendar"
  | "footer";

/** One section of the site. `type` may be a key that is not in the registry (kept, drawn as a placeholder). */
export interface WebsiteSection {
  id: string;
  website_id: string;
  type: string;
  sort_order: number;
  content: Record<string, unknown>;
  settings: Record<string, unknown>;
}

export interface RegistryEntry {
  label: string;
  defaultContent: Record<string, unknown>;
  defaultSettings: Record<string, unknown>;
}

function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === "object") {
    for (const inner of Object.values(value)) deepFreeze(inner);
    Object.freeze(value);
  }
  return value;
}

const LIGHT = { backgroundColor: "#ffffff", textColor: "#09090b" };

export const sectionRegistry: Readonly<Record<SectionType, RegistryEntry>> = deepFreeze({
  header: {
    label: "상단 메뉴",
    defaultContent: { items: [{ label: "홈", link: "#" }] },
    defaultSettings: { backgroundColor: "#ffffff", textColor: "#09090b", scrollStyle: "fullpage" },
  },
  hero: {
    label: "메인 배너",
    defaultContent: {
      title: "우리교회에 오신 것을 환영합니다",
      subtitle: "오직 은혜로, 오직 믿음으로",
      buttonText: "이번 주 주보",
      buttonLink: "BULLETIN",
      backgroundImage: "",
    },
    defaultSettings: { layout: "minimal", overlayStyle: "gradient", textColor: "#ffffff", btnBgColor: "#ffffff" },
  },
  features: {
    label: "비전 및 특징",
    defaultContent: {
      title: "교회의 비전",
      subtitle: "우리가 추구하는 핵심 가치입니다.",
      items: [
        { title: "말씀 중심", description: "오직 성경을 기준으로 삼습니다." },
        { title: "성령 충만", description: "성령의 임재를 사모합니다." },
        { title: "선교 공동체", description: "열방을 향해 나아갑니다." },
      ],
    },
    defaultSettings: { backgroundColor: "#fafafa", textColor: "#09090b" },
  },
  location: {
    label: "오시는 길",
    defaultContent: {
      title: "오시는 길",
      address: "서울특별시 강남구 테헤란로 123",
      transportation: "지하철 2호선 강남역 1번 출구 도보 5분",
    },
    defaultSettings: { ...LIGHT },
  },
  sermons: {
    label: "최근 설교",
    defaultContent: {
      title: "은혜로운 주일 설교",
      subtitle: "우리교회의 최근 주일 설교 영상입니다.",
      videos: [
        { id: "1", youtubeId: "dQw4w9WgXcQ", title: "믿음으로 걷는 삶", preacher: "담임목사", date: "2026-05-03" },
        { id: "2", youtubeId: "jNQXAC9IVRw", title: "소망의 인내", preacher: "담임목사", date: "2026-04-26" },
        { id: "3", youtubeId: "jfKfPfyJRdk", title: "사랑의 수고", preacher: "담임목사", date: "2026-04-19" },
        { id: "4", youtubeId: "L_jWHffIx5E", title: "빛과 소금으로", preacher: "담임목사", date: "2026-04-12" },
      ],
    },
    defaultSettings: { backgroundColor: "#f4f4f5", textColor: "#09090b", layout: "featured" },
  },
  serviceTimes: {
    label: "예배 시간",
    defaultContent: {
      title: "예배 안내",
      subtitle: "은혜로운 예배의 자리에 여러분을 초대합니다.",
      categories: [
        {
          id: "1",
          name: "주일 예배",
          icon: "sun",
          services: [
            { id: "s1", name: "1부 예배", time: "오전 09:00", location: "본당 (대예배실)" },
            { id: "s2", name: "2부 예배", time: "오전 11:30", location: "본당 (대예배실)" },
            { id: "s3", name: "청년 예배", time: "오후 02:00", location: "비전홀" },
          ],
        },
        {
          id: "2",
          name: "주중 예배",
          icon: "calendar",
          services: [
            { id: "s4", name: "수요 성령 집회", time: "수요일 오후 07:30", location: "본당" },
            { id: "s5", name: "금요 철야 예배", time: "금요일 오후 09:00", location: "본당" },
            { id: "s6", name: "새벽 기도회", time: "평일 오전 05:00", location: "소예배실" },
          ],
        },
        {
          id: "3",
          name: "다음 세대",
          icon: "users",
          services: [
            { id: "s7", name: "유치부", time: "주일 오전 11:30", location: "유치부실" },
            { id: "s8", name: "유초등부", time: "주일 오전 11:30", location: "드림홀" },
            { id: "s9", name: "청소년부", time: "주일 오전 09:00", location: "조이홀" },
          ],
        },
      ],
    },
    defaultSettings: { ...LIGHT },
  },
  bulletin: {
    label: "온라인 주보",
    defaultContent: {
      title: "온라인 주보",
      subtitle: "스마트 주보를 통해 이번 주 예배 순서와 교회 소식을 확인하세요.",
      buttonText: "주보 보기",
    },
    defaultSettings: { backgroundColor: "#f4f4f5", textColor: "#09090b" },
  },
  gallery: {
    label: "포토 갤러리",
    defaultContent: { title: "교회 갤러리", subtitle: "은혜로운 순간들을 함께 나눕니다." },
    defaultSettings: { backgroundColor: "#fafafa", textColor: "#09090b", layout: "grid" },
  },
  prayerBoard: {
    label: "기도 요청",
    defaultContent: { title: "기도 요청", subtitle: "서로를 위해 기도하는 공동체입니다.", allowAnonymous: true, requireApproval: false },
    defaultSettings: { ...LIGHT },
  },
  smallGroupBoard: {
    label: "소그룹 게시판",
    defaultContent: { title: "소그룹 나눔", subtitle: "구역/목장별 나눔의 공간입니다." },
    defaultSettings: { backgroundColor: "#fafafa", textColor: "#09090b" },
  },
  offering: {
    label: "헌금 안내",
    defaultContent: {
      title: "헌금 안내",
      subtitle: "감사와 사랑의 마음을 드립니다.",
      accounts: [
        { type: "십일조", bank: "국민은행", number: "000-00-0000-000", holder: "OO교회" },
        { type: "감사헌금", bank: "신한은행", number: "000-000-000000", holder: "OO교회" },
      ],
      qrImageUrl: "",
      notice: "기부금영수증은 교회 사무실로 문의해주세요.",
    },
    defaultSettings: { ...LIGHT },
  },
  contactForm: {
    label: "문의/새가족",
    defaultContent: {
      title: "문의하기",
      subtitle: "교회에 대해 궁금한 점이 있으시면 편하게 남겨주세요.",
      formType: "general",
      successMessage: "문의가 접수되었습니다. 곧 연락드리겠습니다.",
    },
    defaultSettings: { backgroundColor: "#fafafa", textColor: "#09090b" },
  },
  staffIntro: {
    label: "섬기는 사람들",
    defaultContent: {
      title: "섬기는 사람들",
      subtitle: "함께 사역하는 교역자를 소개합니다.",
      members: [{ id: "1", name: "김OO", role: "담임목사", description: "은혜 위에 은혜를 더하시는 하나님을 찬양합니다", imageUrl: "" }],
    },
    defaultSettings: { ...LIGHT },
  },
  calendar: {
    label: "성도 캘린더",
    defaultContent: { title: "교회 일정", subtitle: "주요 행사 및 성도들의 소식을 나눕니다." },
    defaultSettings: { ...LIGHT },
  },
  footer: {
    label: "하단 푸터",
    defaultContent: { text: "© 2026 우리교회. All rights reserved." },
    defaultSettings: { backgroundColor: "#ffffff", textColor: "#71717a" },
  },
});

/** The 15 type keys in registry order. */
export const SECTION_TYPES = Object.keys(sectionRegistry) as SectionType[];

/** The registry's entry of a type, or undefined for a type it does not know. */
export function registryEntry(type: string): RegistryEntry | undefined {
  return Object.prototype.hasOwnProperty.call(sectionRegistry, type) ? sectionRegistry[type as SectionType] : undefined;
}

/** The type's label, or the type key itself for a type the registry does not know. */
export function sectionLabel(type: string): string {
  return registryEntry(type)?.label ?? type;
}

/** A deep copy of the type's default content ({} for an unknown type). */
export function defaultContentOf(type: string): Record<string, unknown> {
  const entry = registryEntry(type);
  return entry ? structuredClone(entry.defaultContent) : {};
}

/** A deep copy of the type's default settings, or of `fallback` for an unknown type. */
export function defaultSettingsOf(type: string, fallback: Record<string, unknown> = {}): Record<string, unknown> {
  const entry = registryEntry(type);
  return structuredClone(entry ? entry.defaultSettings : fallback);
}

export type ScrollStyle = "fullpage" | "standard";

export interface SiteTemplate {
  id: string;
  icon: string;
  label: string;
  sizeLabel: string;
  scrollLabel: string;
  desc: string;
  sectionCount: number;
  sections: SectionType[];
  scrollStyle: ScrollStyle;
  color: string;
}

/** A size group of the wizard: its two templates share sections, colour and emoji. */
export interface TemplateSizeGroup {
  sizeLabel: string;
  color: string;
  icon: string;
  audience: string;
}

const SMALL: SectionType[] = ["header", "hero", "serviceTimes", "location", "footer"];
const MEDIUM: SectionType[] = ["header", "hero", "features", "serviceTimes", "sermons", "gallery", "location", "footer"];
const LARGE: SectionType[] = [
  "header",
  "hero",
  "features",
  "serviceTimes",
  "sermons",
  "staffIntro",
  "bulletin",
  "gallery",
  "offering",
  "contactForm",
  "location",
  "footer",
];

export const templateSizeGroups: readonly TemplateSizeGroup[] = deepFreeze([
  { sizeLabel: "소형교회", color: "emerald", icon: "\u{1F331}", audience: "50명 이하" },
  { sizeLabel: "중형교회", color: "blue", icon: "\u{1F3E0}", audience: "50~200명" },
  { sizeLabel: "대형교회", color: "violet", icon: "\u{26EA}", audience: "200명 이상" },
]);

/** The six templates of the setup wizard, in the wizard's order. */
export const siteTemplates: readonly SiteTemplate[] = deepFreeze([
  {
    id: "small_fullpage",
    icon: "\u{1F331}",
    label: "소형교회 · 풀페이지",
    sizeLabel: "소형교회",
    scrollLabel: "풀페이지 스크롤",
    desc: "핵심 정보만 담은 심플한 원페이지. 화면 단위로 전환됩니다.",
    sectionCount: 5,
    sections: [...SMALL],
    scrollStyle: "fullpage",
    color: "emerald",
  },
  {
    id: "small_standard",
    icon: "\u{1F331}",
    label: "소형교회 · 일반 스크롤",
    sizeLabel: "소형교회",
    scrollLabel: "일반 스크롤",
    desc: "핵심 정보만 담은 심플한 원페이지. 자연스럽게 스크롤됩니다.",
    sectionCount: 5,
    sections: [...SMALL],
    scrollStyle: "standard",
    color: "emerald",
  },
  {
    id: "medium_fullpage",
    icon: "\u{1F3E0}",
    label: "중형교회 · 풀페이지",
    sizeLabel: "중형교회",
    scrollLabel: "풀페이지 스크롤",
    desc: "설교, 갤러리, 헌금 안내까지. 화면 단위로 전환됩니다.",
    sectionCount: 8,
    sections: [...MEDIUM],
    scrollStyle: "fullpage",
    color: "blue",
  },
  {
    id: "medium_standard",
    icon: "\u{1F3E0}",
    label: "중형교회 · 일반 스크롤",
    sizeLabel: "중형교회",
    scrollLabel: "일반 스크롤",
    desc: "설교, 갤러리, 헌금 안내까지. 자연스럽게 스크롤됩니다.",
    sectionCount: 8,
    sections: [...MEDIUM],
    scrollStyle: "standard",
    color: "blue",
  },
  {
    id: "large_fullpage",
    icon: "\u{26EA}",
    label: "대형교회 · 풀페이지",
    sizeLabel: "대형교회",
    scrollLabel: "풀페이지 스크롤",
    desc: "교역자 소개, 주보, 소그룹까지 풀 기능. 화면 단위로 전환됩니다.",
    sectionCount: 12,
    sections: [...LARGE],
    scrollStyle: "fullpage",
    color: "violet",
  },
  {
    id: "large_standard",
    icon: "\u{26EA}",
    label: "대형교회 · 일반 스크롤",
    sizeLabel: "대형교회",
    scrollLabel: "일반 스크롤",
    desc: "교역자 소개, 주보, 소그룹까지 풀 기능. 자연스럽게 스크롤됩니다.",
    sectionCount: 12,
    sections: [...LARGE],
    scrollStyle: "standard",
    color: "violet",
  },
] as SiteTemplate[]);

export function findSiteTemplate(id: string | null | undefined): SiteTemplate | undefined {
  return siteTemplates.find((t) => t.id === id);
}

/** Short labels of the template cards' chips. */
export const templateChipLabels: Readonly<Record<string, string>> = deepFreeze({
  header: "상단 메뉴",
  hero: "메인 배너",
  features: "비전 소개",
  serviceTimes: "예배 시간",
  sermons: "설교 영상",
  gallery: "포토 갤러리",
  location: "오시는 길",
  footer: "하단 푸터",
  staffIntro: "교역자 소개",
  bulletin: "온라인 주보",
  offering: "헌금 안내",
  contactForm: "새가족 문의",
  prayerBoard: "기도 요청",
  smallGroupBoard: "소그룹",
  calendar: "교회 캘린더",
});

export function templateChipLabel(type: string): string {
  return Object.prototype.hasOwnProperty.call(templateChipLabels, type) ? templateChipLabels[type] : type;
}
