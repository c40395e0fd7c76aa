"use client";
// The schedule area: the calendar tab ("월간 캘린더", any `tab` but
// "yearly") or the yearly roadmap (`tab=yearly`). "?new=1" opens the event
// editor for today on arrival.
import { useSearchParams } from "next/navigation";
import { Suspense } from "react";

import { PastoralCalendar } from "@/components/calendar/pastoral-calendar";
import { YearlyRoadmap } from "@/components/calendar/yearly-roadmap";

function ScheduleTabs() {
  const params = useSearchParams();
  if (params.get("tab") === "yearly") return <YearlyRoadmap />;
  return <PastoralCalendar openNew={params.get("new") === "1"} />;
}

export default function SchedulePage() {
  return (
    <Suspense fallback={<p className="text-[13px] text-text-tertiary" role="status">일정을 불러오는 중입니다.</p>}>
      <ScheduleTabs />
    </Suspense>
  );
}
