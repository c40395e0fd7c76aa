// The dashboard's navigation model: the one list of the 13 areas, their
// sub-pages and the tabs that some pages select with "?tab=". The icon rail,
// its pop-overs, the narrow-screen drawer and the header's breadcrumbs are
// all built from it; pages know nothing of it.
import {
  Archive,
  BookOpen,
  Calendar,
  CirclePlay,
  CreditCard,
  Globe,
  Heart,
  LayoutDashboard,
  MessageSquare,
  Settings,
  ShieldCheck,
  Smartphone,
  Users,
  type LucideIcon,
} from "lucide-react";

export interface NavSub {
  label: string;
  href: string;
  tab?: string;
}

export type NavAreaKey =
  | "home"
  | "bulletin"
  | "people"
  | "finance"
  | "schedule"
  | "records"
  | "compliance"
  | "sermons"
  | "messages"
  | "website"
  | "app"
  | "community"
  | "settings";

export interface NavArea {
  key: NavAreaKey;
  label: string;
  railLabel: string;
  icon: LucideIcon;
  /** Route prefixes that belong to the area. */
  paths: readonly string[];
  defaultTab?: string;
  subs: readonly NavSub[];
}

const FINANCE = "/dashboard/finance";
const SCHEDULE = "/dashboard/admin/schedule";
const SETUP = "/dashboard/setup";

export const navAreas: readonly NavArea[] = [
  {
    key: "home",
    label: "교회 전체 현황",
    railLabel: "홈",
    icon: LayoutDashboard,
    paths: [],
    subs: [{ label: "교회 전체 현황", href: "/dashboard" }],
  },
  {
    key: "bulletin",
    label: "주보",
    railLabel: "주보",
    icon: BookOpen,
    paths: ["/dashboard/bulletin"],
    subs: [
      { label: "주보 관리", href: "/dashboard/bulletin" },
      { label: "주보 빌더", href: "/dashboard/bulletin/builder" },
    ],
  },
  {
    key: "people",
    label: "교적",
    railLabel: "교적",
    icon: Users,
    paths: ["/dashboard/people", "/dashboard/migration"],
    subs: [
      { label: "성도 교적 관리", href: "/dashboard/people" },
      { label: "교인명부 일괄 등록", href: "/dashboard/migration" },
    ],
  },
  {
    key: "finance",
    label: "헌금·재정",
    railLabel: "재정",
    icon: CreditCard,
    paths: [FINANCE],
    defaultTab: "transactions",
    subs: [
      { label: "헌금 내역", href: FINANCE, tab: "transactions" },
      { label: "지출 관리", href: FINANCE, tab: "expenses" },
      { label: "예산 관리", href: FINANCE, tab: "budget" },
      { label: "재정 보고서", href: FINANCE, tab: "reports" },
      { label: "기부금 영수증", href: FINANCE, tab: "receipts" },
    ],
  },
  {
    key: "schedule",
    label: "목회 일정",
    railLabel: "일정",
    icon: Calendar,
    paths: [SCHEDULE],
    defaultTab: "monthly",
    subs: [
      { label: "월간 캘린더", href: SCHEDULE, tab: "monthly" },
      { label: "연간 로드맵", href: SCHEDULE, tab: "yearly" },
    ],
  },
  {
    key: "records",
    label: "교회 행정 문서함",
    railLabel: "문서함",
    icon: Archive,
    paths: ["/dashboard/records"],
    subs: [{ label: "교회 행정 문서함", href: "/dashboard/records" }],
  },
  {
    key: "compliance",
    label: "필수서류",
    railLabel: "서류",
    icon: ShieldCheck,
    paths: ["/dashboard/compliance", "/dashboard/documents"],
    subs: [
      { label: "필수서류 관리", href: "/dashboard/compliance" },
      { label: "서류 작성·발급", href: "/dashboard/documents" },
    ],
  },
  {
    key: "sermons",
    label: "미디어 설교관리",
    railLabel: "설교",
    icon: CirclePlay,
    paths: ["/dashboard/sermons"],
    subs: [{ label: "미디어 설교관리", href: "/dashboard/sermons" }],
  },
  {
    key: "messages",
    label: "문자 메시지",
    railLabel: "문자",
    icon: MessageSquare,
    paths: ["/dashboard/messages"],
    subs: [{ label: "문자 메시지 발송", href: "/dashboard/messages" }],
  },
  {
    key: "website",
    label: "교회 홈페이지",
    railLabel: "홈페이지",
    icon: Globe,
    paths: ["/dashboard/website"],
    subs: [{ label: "교회 홈페이지 관리", href: "/dashboard/website" }],
  },
  {
    key: "app",
    label: "우리교회 앱",
    railLabel: "앱",
    icon: Smartphone,
    paths: ["/dashboard/app"],
    subs: [{ label: "우리교회 앱 관리", href: "/dashboard/app" }],
  },
  {
    key: "community",
    label: "커뮤니티",
    railLabel: "커뮤니티",
    icon: Heart,
    paths: ["/dashboard/community"],
    subs: [{ label: "커뮤니티 관리", href: "/dashboard/community" }],
  },
  {
    key: "settings",
    label: "설정",
    railLabel: "설정",
    icon: Settings,
    paths: [SETUP],
    defaultTab: "church",
    subs: [
      { label: "시작 가이드", href: SETUP, tab: "guide" },
      { label: "교회 설정", href: SETUP, tab: "church" },
      { label: "화면", href: SETUP, tab: "display" },
      { label: "보안", href: SETUP, tab: "security" },
      { label: "백업", href: SETUP, tab: "backup" },
      { label: "외부 연결", href: SETUP, tab: "connections" },
    ],
  },
];

/** The rail's upper groups, separated by thin lines. */
export const railGroups: readonly (readonly NavAreaKey[])[] = [
  ["home"],
  ["bulletin", "people"],
  ["finance", "schedule", "records", "compliance"],
];

/** Areas shown below the label "확장"; ordinary areas otherwise. */
export const extensionAreaKeys: readonly NavAreaKey[] = ["sermons", "messages", "website", "app", "community"];

export function navArea(key: NavAreaKey): NavArea {
  const area = navAreas.find((a) => a.key === key);
  if (!area) throw new Error(`unknown navigation area: ${key}`);
  return area;
}

/** The link of a sub-page: its href, with "?tab=" when it selects a tab. */
export function subHref(sub: NavSub): string {
  return sub.tab ? `${sub.href}?tab=${sub.tab}` : sub.href;
}

/** The area a route path belongs to; `home` when none claims it. */
export function areaForPath(path: string): NavArea {
  const home = navAreas[0];
  if (path === "/dashboard" || path === "/dashboard/") return home;
  for (const area of navAreas) {
    if (area.paths.some((p) => path === p || path.startsWith(p + "/"))) return area;
  }
  return home;
}

/** The sub-page of `area` that the path and the "tab" query select. */
export function currentSub(area: NavArea, path: string, tab: string | null | undefined): NavSub {
  let normalised = path.endsWith("/") ? path.slice(0, -1) : path;
  if (normalised === "") normalised = "/dashboard";
  const exact = area.subs.filter((s) => s.href === normalised);
  if (exact.length === 0) {
    let best: NavSub | undefined;
    for (const sub of area.subs) {
      if (normalised.startsWith(sub.href + "/") && (!best || sub.href.length > best.href.length)) best = sub;
    }
    return best ?? area.subs[0];
  }
  const wanted = tab || area.defaultTab;
  return exact.find((s) => s.tab === wanted) ?? exact[0];
}

/**
 * Where a rail pop-over opens, from the rectangle of the button that opened
 * it: its top and left and the vertical centre of its arrow (viewport px).
 */
export interface PopoverPlacement {
  top: number;
  left: number;
  arrowCenter: number;
  /** Offset of the arrow square from the pop-over's top. */
  arrowOffset: number;
}

export function popoverPlacement(
  button: { top: number; right: number; height: number },
  subCount: number,
  viewportHeight: number,
): PopoverPlacement {
  const estimatedHeight = 44 + 38 * subCount;
  const top = Math.max(8, Math.min(button.top - 4, viewportHeight - estimatedHeight - 8));
  const arrowCenter = button.top + button.height / 2;
  return { top, left: button.right + 10, arrowCenter, arrowOffset: arrowCenter - top - 6 };
}

/** Every route of the dashboard that the model links to (without tabs). */
export function dashboardRoutes(): string[] {
  const routes = new Set<string>();
  for (const area of navAreas) for (const sub of area.subs) routes.add(sub.href);
  return [...routes];
}
