"use client";
// The church website as a visitor sees it: a fixed top bar with the church
// name and menu, the sections (the body: every section but the header, in
// list order) as full-screen slides or as a scrolling page, and a footer
// bar. Follows the builder's messages: a new draft replaces the sections, a
// selection highlights one.
import { Menu, X } from "lucide-react";
import { useMemo, useState, type MouseEvent } from "react";
import type { Swiper as SwiperInstance } from "swiper";
import { Mousewheel, Pagination } from "swiper/modules";
import { Swiper, SwiperSlide } from "swiper/react";

import type { WebsiteSection } from "@/lib/website/registry";
import { menuTargetIndex, textOr } from "@/lib/website/rules";

import { useBuilderMessages } from "./builder-messages";
import { SectionView } from "./section-view";
import { SiteLink } from "./site-link";
import { useIsMobile } from "./use-is-mobile";
import { useSectionSelect } from "./use-section-select";

import "swiper/css";
import "swiper/css/pagination";
import "./preview.css";

interface MenuItem {
  label: string;
  link: string;
}

const DEFAULT_MENU: MenuItem[] = [
  { label: "홈", link: "#hero" },
  { label: "예배 안내", link: "#features" },
  { label: "오시는 길", link: "#location" },
];

function menuItems(header: WebsiteSection | undefined): MenuItem[] {
  const list = header?.content.items;
  if (!Array.isArray(list) || list.length === 0) return DEFAULT_MENU;
  return list
    .filter((i): i is Record<string, unknown> => i !== null && typeof i === "object")
    .map((i) => ({ label: typeof i.label === "string" ? i.label : "", link: typeof i.link === "string" ? i.link : "" }));
}

function EmptyNotice() {
  return (
    <div className="flex h-screen w-full items-center justify-center px-6 text-center text-zinc-500 break-keep" data-preview-empty>
      등록된 섹션이 없습니다. 홈페이지 빌더에서 섹션을 추가해주세요.
    </div>
  );
}

function FooterBar({ siteName }: { siteName: string }) {
  return (
    <footer className="w-full border-t border-zinc-200 bg-white py-8 text-center text-sm text-zinc-500">
      <p>© 2026 {siteName}. All rights reserved.</p>
      <p className="mt-1">Powered by 라수 SaaS</p>
    </footer>
  );
}

function Wrapper({ section, siteKey, fill }: { section: WebsiteSection; siteKey: string; fill: boolean }) {
  const calendar = section.type === "calendar" ? "md:bg-zinc-50" : "";
  return (
    <div
      id={`section-${section.id}`}
      className={`flex w-full flex-col md:min-h-screen md:justify-center ${calendar} ${fill ? "h-full overflow-y-auto" : ""}`}
      data-section-type={section.type}
    >
      <SectionView section={section} siteKey={siteKey} />
    </div>
  );
}

export function SiteRenderer({ initialSections, subdomain }: { initialSections: WebsiteSection[]; subdomain: string }) {
  const messages = useBuilderMessages();
  const sections = messages.sections ?? initialSections;
  const isMobile = useIsMobile();
  const [swiper, setSwiper] = useState<SwiperInstance | null>(null);
  const [menuOpen, setMenuOpen] = useState(false);

  const header = sections.find((s) => s.type === "header");
  const body = useMemo(() => sections.filter((s) => s.type !== "header"), [sections]);
  const siteName = textOr(header?.content.churchName, `${subdomain} Church`);
  const fullpage = textOr(header?.settings.scrollStyle, "fullpage") === "fullpage" && !isMobile;
  const bodyKey = body.map((s) => s.id).join(",");
  useSectionSelect(messages.select, body, fullpage, swiper);

  const navigate = (event: MouseEvent<HTMLAnchorElement>, link: string) => {
    if (!link.startsWith("#")) return;
    event.preventDefault();
    if (body.length === 0) return;
    const index = menuTargetIndex(body, link);
    if (index >= 0) {
      if (fullpage && swiper && !swiper.destroyed) swiper.slideTo(index, 800);
      else document.getElementById(`section-${body[index].id}`)?.scrollIntoView({ behavior: "smooth" });
    }
    setMenuOpen(false);
  };

  const links = menuItems(header).map((item, i) => (
    <SiteLink key={i} href={item.link} onClick={(e) => navigate(e, item.link)} className="text-sm font-medium text-zinc-700 hover:text-zinc-950">
      {item.label}
    </SiteLink>
  ));

  return (
    <div className="fixed inset-0 overflow-hidden bg-white font-sans text-zinc-900" data-site-renderer data-layout={fullpage ? "fullpage" : "standard"}>
      <header
        id={header ? `section-${header.id}` : undefined}
        className="fixed inset-x-0 top-0 z-50 h-16 border-b border-zinc-200 bg-white/90 backdrop-blur"
      >
        <div className="mx-auto flex h-full max-w-5xl items-center justify-between px-6">
          <h1 className="truncate text-lg font-bold" data-site-name>{siteName}</h1>
          {isMobile ? (
            <button type="button" aria-label="메뉴" onClick={() => setMenuOpen((o) => !o)} className="rounded-lg p-2">
              {menuOpen ? <X size={22} aria-hidden /> : <Menu size={22} aria-hidden />}
            </button>
          ) : (
            <nav className="flex items-center gap-6" data-site-menu>{links}</nav>
          )}
        </div>
        {isMobile && menuOpen ? (
          <>
            <div className="fixed inset-0 top-16 bg-black/30 backdrop-blur-sm" onClick={() => setMenuOpen(false)} />
            <nav className="relative flex flex-col gap-4 border-b border-zinc-200 bg-white px-6 py-4" data-site-menu>{links}</nav>
          </>
        ) : null}
      </header>

      {fullpage ? (
        <Swiper
          key={bodyKey}
          direction="vertical"
          slidesPerView={1}
          spaceBetween={0}
          speed={800}
          mousewheel={{ sensitivity: 1, thresholdDelta: 30 }}
          observer
          observeParents
          pagination={{ clickable: true }}
          modules={[Mousewheel, Pagination]}
          onSwiper={setSwiper}
          className="h-full w-full"
        >
          {body.length === 0 ? (
            <SwiperSlide>
              <EmptyNotice />
            </SwiperSlide>
          ) : (
            body.map((section) => (
              <SwiperSlide key={section.id} id={`slide-${section.id}`}>
                <Wrapper section={section} siteKey={subdomain} fill />
              </SwiperSlide>
            ))
          )}
          <SwiperSlide id="slide-footer">
            <div className="flex h-full w-full flex-col justify-end bg-zinc-50">
              <FooterBar siteName={siteName} />
            </div>
          </SwiperSlide>
        </Swiper>
      ) : (
        <div id="main-scroll-container" className="h-full w-full overflow-y-auto scroll-smooth">
          <div className="h-16" />
          {body.length === 0 ? <EmptyNotice /> : body.map((section) => <Wrapper key={section.id} section={section} siteKey={subdomain} fill={false} />)}
          <div className="bg-zinc-50 pt-20">
            <FooterBar siteName={siteName} />
          </div>
        </div>
      )}
    </div>
  );
}
