"use client";
// The home page ("/dashboard"): greeting, status chips, the required
// documents warning, the work queue, open care tasks, the newest
// notifications and the start guide; beside them (wide windows only) the
// next seven days, the month's birthdays and quick links. Every card loads
// its own data when the page mounts and shows its own placeholder, so the
// page is usable before the slowest read answers.
import { FileText, MessageSquare, Newspaper, Plus, UserPlus } from "lucide-react";
import Link from "next/link";
import { useEffect } from "react";

import { CareTaskPanel } from "@/components/members/care-task-panel";
import { OnboardingGuide } from "@/components/onboarding/onboarding-guide";
import { useChurchProfile } from "@/components/common/use-church-profile";
import { useDb } from "@/components/common/db-provider";
import { nextSundayIso } from "@/lib/dates";
import { useWorkQueue } from "@/components/home/use-work-queue";
import { queueHeadingSuffix } from "@/lib/home/work-queue";
import { loadHomeCompliance, loadHomeStats } from "@/lib/home/load";
import { EMPTY_STATS } from "@/lib/home/rules";
import { useHomeCard } from "@/components/home/use-home-card";
import { ComplianceWarning, NotificationCard, StatChips } from "./main-cards";
import { CARD, MonthBirthdaysCard, WeekScheduleCard } from "./side-cards";
import { WorkQueueSection } from "./work-queue";
import { markLatest } from "@/lib/timing-marks";

function QuickLinks() {
  const tiles = [
    { label: "이번 주 주보", href: `/dashboard/bulletin?date=${nextSundayIso()}`, icon: Newspaper },
    { label: "문자 발송", href: "/dashboard/messages", icon: MessageSquare },
    { label: "성도 등록", href: "/dashboard/people?create=1", icon: UserPlus },
    { label: "서류 발급", href: "/dashboard/documents", icon: FileText },
  ];
  return (
    <section aria-label="빠른 작성" className="flex flex-col gap-2">
      <h2 className="text-[15px] font-bold text-text">빠른 작성</h2>
      <div className="grid grid-cols-2 gap-2">
        {tiles.map(({ label, href, icon: Icon }) => (
          <Link prefetch={false} key={label} href={href} className={`${CARD} flex flex-col items-start gap-2 text-[13px] font-semibold text-text hover:bg-hover`}>
            <Icon size={18} className="text-brand" aria-hidden />
            {label}
          </Link>
        ))}
      </div>
    </section>
  );
}

export function HomePage() {
  const db = useDb();
  const profile = useChurchProfile();
  const stats = useHomeCard(loadHomeStats, "stats") ?? EMPTY_STATS;
  const compliance = useHomeCard(loadHomeCompliance, "compliance");
  const queue = useWorkQueue(db);
  const todayCount = queue.shown.filter((i) => i.group === "today").length;
  const queueText = queue.load ? queueHeadingSuffix(todayCount, true, queue.load.errors) : "확인 중";
  const queueLoaded = queue.load !== null;

  // Marks for the home page benchmark (performance timeline only).
  useEffect(() => {
    markLatest("home:mounted");
  }, []);
  useEffect(() => {
    if (queueLoaded) markLatest("home:queue");
  }, [queueLoaded]);

  return (
    <div className="flex gap-6 p-6" data-home-page>
      <div className="flex min-w-0 flex-1 flex-col gap-5">
        <header className="flex flex-wrap items-end justify-between gap-3">
          <div>
            <h1 className="text-[22px] font-bold text-text" data-greeting>
              안녕하세요, {profile.pastorDisplay}
            </h1>
            <p className="mt-1 break-keep text-[14px] text-text-secondary" data-home-summary>
              오늘 예정·기한 지난 일 {queueText}, 다가오는 일정 {stats.upcomingEvents}건이 있어요.
            </p>
          </div>
          <Link prefetch={false} href="/dashboard/admin/schedule?new=1" className="inline-flex items-center gap-1 rounded-lg bg-brand px-4 py-2 text-[13px] font-semibold text-on-brand hover:opacity-90">
            <Plus size={14} aria-hidden />
            {" 일정 추가"}
          </Link>
        </header>
        <StatChips stats={stats} compliance={compliance} />
        <ComplianceWarning compliance={compliance} />
        <WorkQueueSection queue={queue} />
        <CareTaskPanel />
        <NotificationCard />
        <OnboardingGuide />
      </div>
      <aside className="hidden w-[320px] shrink-0 flex-col gap-5 xl:flex" aria-label="이번 주" data-home-side>
        <WeekScheduleCard />
        <MonthBirthdaysCard />
        <QuickLinks />
      </aside>
    </div>
  );
}
