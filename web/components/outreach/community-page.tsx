"use client";
// The community page: the gallery, prayer requests and small-group posts,
// one tab at a time, sharing one toast.
import { useState } from "react";

import { GalleryTab } from "./gallery-tab";
import { PageToast, usePageToast } from "./page-toast";
import { PostsTab } from "./posts-tab";
import { PrayerTab } from "./prayer-tab";

const TABS = [
  { key: "gallery", label: "📸 갤러리 관리" },
  { key: "prayer", label: "🙏 기도 요청 관리" },
  { key: "posts", label: "💬 소그룹 게시판 관리" },
] as const;

export function CommunityPage() {
  const [tab, setTab] = useState<(typeof TABS)[number]["key"]>("gallery");
  const { toast, show, close } = usePageToast();
  return (
    <div className="flex flex-col gap-5" data-community-page="">
      <PageToast toast={toast} onClose={close} />
      <div role="tablist" className="flex gap-1 border-b border-line">
        {TABS.map(({ key, label }) => (
          <button
            key={key}
            type="button"
            role="tab"
            aria-selected={tab === key}
            onClick={() => setTab(key)}
            className={`-mb-px border-b-2 px-4 py-2 text-[13px] ${tab === key ? "border-brand font-bold text-brand" : "border-transparent text-text-secondary"}`}
          >
            {label}
          </button>
        ))}
      </div>
      {tab === "gallery" ? <GalleryTab notify={show} /> : tab === "prayer" ? <PrayerTab notify={show} /> : <PostsTab notify={show} />}
    </div>
  );
}
