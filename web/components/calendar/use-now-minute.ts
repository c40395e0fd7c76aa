"use client";
// The time grid's current-time marker: minutes since 07:00 of the local
// clock (null outside 07:00 … 22:00), and today's date, taken on mount and
// every 60 seconds while the grid is shown.
import { useEffect, useState } from "react";

import { nowMarkerMinute } from "@/lib/calendar";
import { todayIso } from "@/lib/dates";

export function useNowMinute(): { minute: number | null; today: string } {
  const read = () => {
    const now = new Date();
    return { minute: nowMarkerMinute(now.getHours(), now.getMinutes()), today: todayIso(now) };
  };
  const [state, setState] = useState(read);
  useEffect(() => {
    const timer = window.setInterval(() => setState(read()), 60_000);
    return () => window.clearInterval(timer);
  }, []);
  return state;
}
