"use client";
// The home page's code (its cards and their calendar, lunar, compliance and
// people reads) is fetched on its own, once the frame is open: the app
// lock's settings have been read and no lock screen is up. Until then the
// page shows this outline. So the start's first screen waits only for the
// frame's code and the lock's read (the home code, about 110 kB, is neither
// loaded nor run meanwhile), and with a lock set nothing of the home page
// loads or reads before the PIN is entered. Once shown, the page stays
// mounted when the lock comes up again.
//
// The outline is this component's own, not a Suspense fallback: React holds
// back content that replaces a fallback until 300 ms after the fallback
// appeared, which kept the finished home page off the screen for ~200 ms.
// The page is rendered only once its code is in, so it never suspends.
import { useEffect, useState } from "react";

import { useAppLock } from "@/components/app-lock/provider";
import { ErrorNote } from "@/components/common/error-note";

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

type HomePageCode = typeof import("./home-page").HomePage;

/** Set once the code has loaded, so a return to the page renders it at once. */
let loadedCode: HomePageCode | null = null;

const LOAD_FAILED = "홈 화면을 불러오지 못했습니다. 앱을 다시 시작해 주세요.";

export function HomePageLoader() {
  const { locked } = useAppLock();
  const [open, setOpen] = useState(false);
  const [code, setCode] = useState<HomePageCode | null>(() => loadedCode);
  const [failed, setFailed] = useState(false);
  if (!locked && !open) setOpen(true);
  useEffect(() => {
    if (!open || code) return;
    let live = true;
    import("./home-page").then(
      (m) => {
        loadedCode = m.HomePage;
        if (live) setCode(() => m.HomePage);
      },
      () => live && setFailed(true),
    );
    return () => {
      live = false;
    };
  }, [open, code]);
  if (failed) return <ErrorNote className="m-6" errors={[LOAD_FAILED]} />;
  const Page = open ? code : null;
  return Page ? <Page /> : <HomeOutline />;
}
