"use client";
import { AnimatePresence, motion } from "framer-motion";
import { Calendar, Play, Search, X } from "lucide-react";
import { useState } from "react";
import { createPortal } from "react-dom";

import { textOr, videoPlayerUrl, videoThumbnail } from "@/lib/website/rules";
import { ALL_CATEGORIES, sermonCategories, sermonItems, sermonView, THUMBNAIL_FILES, type VideoItem } from "@/lib/website/widgets";

import { cardTone, Reveal, RevealItem, SectionBody, SectionHeading, sectionTone, type SectionProps } from "../section-kit";
import { useSiteRead } from "../use-site-read";

function Thumbnail({ id, playSize }: { id: string; playSize: number }) {
  const [step, setStep] = useState(0);
  return (
    <div className="relative aspect-video w-full overflow-hidden rounded-xl bg-zinc-800">
      {id && step < THUMBNAIL_FILES.length ? (
        <img src={videoThumbnail(id, THUMBNAIL_FILES[step])} alt="" className="h-full w-full object-cover" onError={() => setStep((s) => s + 1)} />
      ) : null}
      <div className="absolute inset-0 flex items-center justify-center bg-black/30">
        <Play size={playSize} className="text-white" fill="currentColor" aria-hidden />
      </div>
    </div>
  );
}

function SermonCard({ item, kind, muted, onOpen }: { item: VideoItem; kind: "featured" | "compact" | "card"; muted: string; onOpen: () => void }) {
  const compact = kind === "compact";
  return (
    <button type="button" onClick={onOpen} className={`group w-full text-left ${compact ? "flex gap-3" : ""}`} data-sermon-card>
      <div className={compact ? "w-40 shrink-0" : ""}>
        <Thumbnail id={item.youtubeId} playSize={kind === "featured" ? 80 : compact ? 32 : 48} />
      </div>
      <div className={compact ? "min-w-0" : "mt-3"}>
        <p className={`flex items-center gap-1 text-xs ${muted}`}>
          <Calendar size={12} aria-hidden /> {item.date}
          {!compact && item.preacher ? <span className="ml-2">{item.preacher}</span> : null}
        </p>
        <h3 className={`mt-1 line-clamp-2 font-bold break-keep ${kind === "featured" ? "text-2xl" : ""}`}>{item.title}</h3>
        {compact && item.preacher ? <p className={`mt-1 text-xs ${muted}`}>{item.preacher}</p> : null}
        {!compact && item.bible_verse ? (
          <span className="mt-2 inline-block rounded-full bg-zinc-500/10 px-3 py-1 text-xs">{"\u{1F4D6}"} {item.bible_verse}</span>
        ) : null}
      </div>
    </button>
  );
}

function Player({ id, onClose }: { id: string; onClose: () => void }) {
  return createPortal(
    <motion.div
      className="fixed inset-0 z-[100] flex items-center justify-center bg-black/90 p-4 backdrop-blur"
      initial={{ opacity: 0 }}
      animate={{ opacity: 1 }}
      exit={{ opacity: 0 }}
      onClick={onClose}
      data-sermon-player
    >
      <button type="button" aria-label="닫기" onClick={onClose} className="absolute top-4 right-4 rounded-full p-2 text-white hover:bg-white/10">
        <X size={28} aria-hidden />
      </button>
      <motion.div
        className="aspect-video w-full max-w-5xl overflow-hidden rounded-2xl bg-black"
        initial={{ scale: 0.9, opacity: 0 }}
        animate={{ scale: 1, opacity: 1 }}
        exit={{ scale: 0.9, opacity: 0 }}
        transition={{ type: "spring", damping: 25, stiffness: 300 }}
        onClick={(e) => e.stopPropagation()}
      >
        <iframe
          src={videoPlayerUrl(id)}
          title="설교 영상"
          className="h-full w-full"
          allow="accelerometer; autoplay; clipboard-write; encrypted-media; gyroscope; picture-in-picture"
          allowFullScreen
        />
      </motion.div>
    </motion.div>,
    document.body,
  );
}

export function SermonsSection({ content, settings, siteKey }: SectionProps) {
  const tone = sectionTone(settings, { background: "#f4f4f5", text: "#09090b" });
  const t = cardTone(tone.dark);
  const { data: rows, loading } = useSiteRead(siteKey, async (c) => (await c.getSermons()).data, [] as Record<string, unknown>[]);
  const [category, setCategory] = useState(ALL_CATEGORIES);
  const [search, setSearch] = useState("");
  const [expanded, setExpanded] = useState(false);
  const [playing, setPlaying] = useState<string | null>(null);
  const all = sermonItems(rows, content.videos);
  const categories = sermonCategories(all);
  const view = sermonView(all, { layout: textOr(settings.layout, "featured"), category, search, expanded });
  const [first, ...others] = view.visible;
  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }} data-sermons>
      <SectionBody>
        <Reveal>
          <SectionHeading title={textOr(content.title, "최근 설교")} subtitle={content.subtitle} muted={t.muted} />
          {loading ? (
            <div className="grid grid-cols-1 gap-6 md:grid-cols-3">
              {[0, 1, 2].map((i) => (
                <div key={i} className="aspect-video animate-pulse rounded-xl bg-zinc-300/50" />
              ))}
            </div>
          ) : (
            <RevealItem>
              {view.showFilterBar ? (
                <div className="mb-8 flex flex-wrap items-center gap-3">
                  {categories.length > 1
                    ? categories.map((c) => (
                        <button
                          key={c}
                          type="button"
                          onClick={() => setCategory(c)}
                          className={`rounded-full px-4 py-1.5 text-sm font-medium ${c === category ? "bg-zinc-900 text-white" : `${t.card}`}`}
                        >
                          {c}
                        </button>
                      ))
                    : null}
                  <label className={`ml-auto flex items-center gap-2 rounded-full px-4 py-2 ${t.card}`}>
                    <Search size={16} aria-hidden />
                    <input value={search} onChange={(e) => setSearch(e.target.value)} placeholder="설교 검색..." className="bg-transparent text-sm outline-none" />
                  </label>
                </div>
              ) : null}
              {view.empty ? (
                <p className={`py-12 text-center ${t.muted}`}>{view.empty}</p>
              ) : view.featured ? (
                <>
                  <div className="grid grid-cols-1 gap-6 lg:grid-cols-3">
                    <div className="lg:col-span-2">
                      <SermonCard item={first} kind="featured" muted={t.muted} onOpen={() => setPlaying(first.youtubeId)} />
                    </div>
                    {others.length > 0 ? (
                      <div className="flex flex-col gap-4">
                        {others.slice(0, 3).map((item, i) => (
                          <SermonCard key={item.id || i} item={item} kind="compact" muted={t.muted} onOpen={() => setPlaying(item.youtubeId)} />
                        ))}
                      </div>
                    ) : null}
                  </div>
                  {others.length > 3 ? (
                    <div className="mt-8 grid grid-cols-1 gap-6 md:grid-cols-3">
                      {others.slice(3).map((item, i) => (
                        <SermonCard key={item.id || i} item={item} kind="card" muted={t.muted} onOpen={() => setPlaying(item.youtubeId)} />
                      ))}
                    </div>
                  ) : null}
                </>
              ) : (
                <div className="grid grid-cols-1 gap-6 md:grid-cols-2 lg:grid-cols-3">
                  {view.visible.map((item, i) => (
                    <SermonCard key={item.id || i} item={item} kind="card" muted={t.muted} onOpen={() => setPlaying(item.youtubeId)} />
                  ))}
                </div>
              )}
              {view.more > 0 ? (
                <div className="mt-8 text-center">
                  <button type="button" onClick={() => setExpanded(true)} className={`rounded-full px-6 py-2.5 text-sm font-semibold ${t.card}`}>
                    더보기 ({view.more}개 설교)
                  </button>
                </div>
              ) : null}
            </RevealItem>
          )}
        </Reveal>
      </SectionBody>
      <AnimatePresence>{playing ? <Player key="player" id={playing} onClose={() => setPlaying(null)} /> : null}</AnimatePresence>
    </div>
  );
}

