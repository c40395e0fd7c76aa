"use client";
// The home page's code (its cards and their calendar, lunar, compliance and
// people reads) is fetched on its own, once the frame is open: the app
// lock's settings have been read and no lock screen is up. Until then the
// page shows this outline. So the start's first screen waits only for the
// frame's code and the lock's read (the home code, about 110 kB, is neither
// loaded nor run meanwhile), and with a lock set nothing of the home page
// loads or reads before the PIN is entered. Once shown, the page stays
// mounted when the lock comes up again.
import dynamic from "next/dynamic";
import { useState } from "react";

import { useAppLock } from "@/components/app-lock/provider";

function HomeOutline() {
  return (
    <div className="flex gap-6 p-6" aria-busy="true" data-home-outline>
      <div className="flex min-w-0 flex-1 flex-col gap-5">
        <div className="h-7 w-64 animate-pulse rounded bg-fill" />
        <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
          {[0, 1, 2, 3].map((i) => (
            <div key={i} className="h-[74px] animate-pulse rounded-2xl border border-line bg-card" />
          ))}
        </div>
        <div className="h-40 animate-pulse rounded-2xl border border-line bg-card" />
      </div>
      <div className="hidden w-[320px] shrink-0 flex-col gap-5 xl:flex">
        <div className="h-48 animate-pulse rounded-2xl border border-line bg-card" />
      </div>
    </div>
  );
}

const HomePageCode = dynamic(() => import("./home-page").then((m) => m.HomePage), {
  ssr: false,
  loading: HomeOutline,
});

export function HomePageLoader() {
  const { locked } = useAppLock();
  const [open, setOpen] = useState(false);
  if (!locked && !open) setOpen(true);
  return open ? <HomePageCode /> : <HomeOutline />;
}
