"use client";
// The members' app page: an introduction until the app has a name, then the
// managed view with its six tabs. "앱 미리보기" shows the church's home page
// in a closable frame over the dashboard: the shell opens no second window,
// and the system browser cannot show the app's own addresses.
import { Bell, Camera, Church, ExternalLink, FileText, Heart, Home, Loader2, MessageSquare, Phone, Smartphone, Video, X } from "lucide-react";
import { useEffect, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { isAppSetUp } from "@/lib/outreach/app";
import { getWebsite } from "@/lib/website/data";

import { BulletinTab, CommunityOverviewTab, HomeTab, MembersTab, NoticesTab } from "./app-overviews";
import { AppSettingsTab } from "./app-settings-tab";

const TABS = [
  ["settings", "앱 설정"],
  ["home", "홈"],
  ["bulletin", "주보"],
  ["community", "소통"],
  ["notifications", "알림"],
  ["members", "성도"],
] as const;
type TabKey = (typeof TABS)[number][0];

export function MembersAppPage() {
  const db = useDb();
  const [setUp, setSetUp] = useState<boolean | null>(null);
  useEffect(() => {
    let live = true;
    void getWebsite(db).then((res) => live && setSetUp(!res.error && isAppSetUp(res.data)));
    return () => {
      live = false;
    };
  }, [db]);
  if (setUp === null) {
    return (
      <div className="flex justify-center py-20 text-text-tertiary">
        <Loader2 size={24} className="animate-spin" aria-label="불러오는 중" />
      </div>
    );
  }
  return setUp ? <Managed /> : <Intro onStart={() => setSetUp(true)} />;
}

const STEPS = [
  [1, "앱 정보 설정", "교회 이름과 테마 색상을 입력하면 앱 아이콘과 디자인이 자동으로 완성됩니다.", "bg-brand-soft text-brand"],
  [2, "Vercel에 배포", "무료 Vercel 계정으로 배포하면 교인들이 접속할 수 있는 앱 주소가 생성됩니다.", "bg-violet-soft text-violet"],
  [3, "QR코드로 공유", "배포 후 생성된 QR코드를 주보에 인쇄하거나 단톡방에 링크를 공유하면 끝!", "bg-success-soft text-success"],
] as const;
const FEATURES = [
  [Church, "교회 홈"], [FileText, "스마트 주보"], [MessageSquare, "커뮤니티"], [Bell, "푸시 알림"],
  [Phone, "성도 연락처"], [Camera, "사진 갤러리"], [Heart, "기도요청"], [Video, "설교 영상"],
] as const;

function Intro({ onStart }: { onStart: () => void }) {
  return (
    <div className="mx-auto flex max-w-[880px] flex-col items-center gap-6 py-6 text-center" data-app-intro="">
      <Smartphone size={40} className="text-brand" aria-hidden />
      <div>
        <h2 className="break-keep text-[22px] font-bold text-text">우리 교회만의 모바일 앱을 만들어보세요</h2>
        <p className="mt-2 break-keep text-[14px] text-text-secondary">성도들이 스마트폰에서 주보 확인, 기도요청, 설교 영상을 바로 이용할 수 있는 교회 전용 앱을 쉽게 만들 수 있습니다.</p>
      </div>
      <div className="grid w-full grid-cols-1 gap-3 md:grid-cols-3">
        {STEPS.map(([n, title, text, tone]) => (
          <div key={n} className="rounded-xl border border-line bg-card p-4 text-left">
            <span className={`rounded px-2 py-0.5 text-[11px] font-bold ${tone}`}>STEP {n}</span>
            <p className="mt-2 text-[14px] font-bold text-text">{title}</p>
            <p className="mt-1 break-keep text-[12px] text-text-secondary">{text}</p>
          </div>
        ))}
      </div>
      <button type="button" onClick={onStart} className="inline-flex items-center gap-1.5 rounded-xl bg-brand px-6 py-3 text-[14px] font-bold text-on-brand">
        <Smartphone size={16} aria-hidden /> 앱 만들기 시작
      </button>
      <p className="text-[12px] text-text-tertiary">3분이면 완성됩니다. 언제든지 수정할 수 있습니다.</p>
      <div className="w-full rounded-xl border border-line bg-card p-4">
        <p className="mb-3 text-[13px] font-bold text-text">앱에서 제공되는 기능</p>
        <div className="grid grid-cols-2 gap-2 md:grid-cols-4">
          {FEATURES.map(([Icon, label]) => (
            <div key={label} className="flex items-center gap-2 rounded-lg bg-page-alt px-3 py-2 text-[12px] text-text">
              <Icon size={14} className="text-brand" aria-hidden /> {label}
            </div>
          ))}
        </div>
      </div>
    </div>
  );
}

function Managed() {
  const [tab, setTab] = useState<TabKey>("settings");
  const [preview, setPreview] = useState(false);
  return (
    <div className="flex flex-col gap-4" data-app-managed="">
      <div className="flex flex-wrap items-center justify-between gap-3">
        <div>
          <h2 className="text-[18px] font-bold text-text">우리교회 앱 통합 관리</h2>
          <p className="text-[13px] text-text-secondary">앱의 모든 콘텐츠를 한 곳에서 관리합니다</p>
        </div>
        <button type="button" onClick={() => setPreview(true)} className="inline-flex items-center gap-1.5 rounded-lg border border-line bg-card px-3 py-2 text-[13px] font-semibold text-text hover:bg-hover">
          <ExternalLink size={14} aria-hidden /> 앱 미리보기
        </button>
      </div>
      <div role="tablist" className="flex flex-wrap gap-1 border-b border-line">
        {TABS.map(([key, label]) => (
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
      {tab === "settings" ? <AppSettingsTab /> : tab === "home" ? <HomeTab /> : tab === "bulletin" ? <BulletinTab /> : tab === "community" ? <CommunityOverviewTab /> : tab === "notifications" ? <NoticesTab /> : <MembersTab />}
      {preview ? <PreviewFrame onClose={() => setPreview(false)} /> : null}
    </div>
  );
}

function PreviewFrame({ onClose }: { onClose: () => void }) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => e.key === "Escape" && onClose();
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [onClose]);
  return (
    <div className="fixed inset-0 z-50 flex flex-col bg-backdrop p-4" role="dialog" aria-modal="true" aria-label="앱 미리보기" data-app-preview="">
      <div className="flex items-center justify-between rounded-t-xl bg-card px-4 py-2">
        <span className="inline-flex items-center gap-1.5 text-[13px] font-semibold text-text">
          <Home size={14} aria-hidden /> 앱 미리보기
        </span>
        <button type="button" onClick={onClose} aria-label="닫기" className="rounded p-1 text-text-tertiary hover:bg-hover hover:text-text">
          <X size={18} aria-hidden />
        </button>
      </div>
      <iframe src="/" title="앱 미리보기" className="w-full flex-1 rounded-b-xl border-0 bg-card" />
    </div>
  );
}

