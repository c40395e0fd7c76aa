"use client";
// The home page's code (its cards and their calendar, lunar, compliance and
// people reads) is fetched on its own, after the frame: the start page's
// first paint and the app lock's settings read wait only for the frame's
// code, and the page shows this outline until its own code has arrived.
import dynamic from "next/dynamic";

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

export const HomePageLoader = dynamic(() => import("./home-page").then((m) => m.HomePage), {
  ssr: false,
  loading: HomeOutline,
});
