"use client";
import { motion } from "framer-motion";
import { Camera, ChevronLeft, ChevronRight, Image as ImageIcon, X } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { createPortal } from "react-dom";

import { textOr } from "@/lib/website/rules";
import { dottedDate } from "@/lib/website/widgets";
import type { Row } from "@/lib/website/hosted-client";

import { cardTone, Reveal, RevealItem, SectionBody, sectionTone, str, type SectionProps } from "../section-kit";
import { clientFor, useSiteRead } from "../use-site-read";

function Lightbox({ photos, index, onMove, onClose }: { photos: Row[]; index: number; onMove: (i: number) => void; onClose: () => void }) {
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      if (e.key === "Escape") onClose();
      else if (e.key === "ArrowLeft" && index > 0) onMove(index - 1);
      else if (e.key === "ArrowRight" && index < photos.length - 1) onMove(index + 1);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [index, photos.length, onMove, onClose]);
  const photo = photos[index];
  return createPortal(
    <div className="fixed inset-0 z-[100] flex items-center justify-center bg-black/90 backdrop-blur" onClick={onClose} data-lightbox>
      <p className="absolute top-4 left-1/2 -translate-x-1/2 text-sm text-white/80">
        {index + 1} / {photos.length}
      </p>
      <button type="button" aria-label="닫기" onClick={onClose} className="absolute top-4 right-4 p-2 text-white">
        <X size={28} aria-hidden />
      </button>
      {index > 0 ? (
        <button type="button" aria-label="이전 사진" onClick={(e) => (e.stopPropagation(), onMove(index - 1))} className="absolute left-4 p-3 text-white">
          <ChevronLeft size={36} aria-hidden />
        </button>
      ) : null}
      <figure onClick={(e) => e.stopPropagation()} className="flex flex-col items-center">
        <img src={str(photo.image_url)} alt={str(photo.caption)} className="max-h-[80vh] max-w-[90vw] object-contain" />
        {str(photo.caption) ? <figcaption className="mt-3 text-white/80">{str(photo.caption)}</figcaption> : null}
      </figure>
      {index < photos.length - 1 ? (
        <button type="button" aria-label="다음 사진" onClick={(e) => (e.stopPropagation(), onMove(index + 1))} className="absolute right-4 p-3 text-white">
          <ChevronRight size={36} aria-hidden />
        </button>
      ) : null}
    </div>,
    document.body,
  );
}

export function GallerySection({ content, settings, siteKey }: SectionProps) {
  const tone = sectionTone(settings, { background: "#f4f4f5", text: "#09090b" });
  const t = cardTone(tone.dark);
  const { data: albums, loading } = useSiteRead(
    siteKey,
    async (c) => {
      const res = await c.getAlbums();
      if (res.error) return [];
      const counts = await Promise.all(res.data.map((a) => c.getPhotos(str(a.id))));
      return res.data.map((a, i) => ({ ...a, photo_count: counts[i].error ? 0 : counts[i].data.length }));
    },
    [] as Row[],
  );
  const [open, setOpen] = useState<Row | null>(null);
  const [photos, setPhotos] = useState<Row[]>([]);
  const [shown, setShown] = useState<number | null>(null);
  const masonry = textOr(settings.layout, "grid") === "masonry";

  const openAlbum = async (album: Row) => {
    setOpen(album);
    const res = await clientFor(siteKey).getPhotos(str(album.id));
    setPhotos(res.data);
  };
  const close = useCallback(() => setShown(null), []);

  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }} data-gallery>
      <SectionBody>
        <Reveal>
          <RevealItem className="mb-12 flex flex-col items-center text-center">
            <div className="mb-6 flex h-16 w-16 items-center justify-center rounded-full bg-brand-soft text-brand">
              <Camera size={28} aria-hidden />
            </div>
            <h2 className="text-3xl font-bold break-keep md:text-4xl">{textOr(content.title, "포토 갤러리")}</h2>
            {str(content.subtitle) ? <p className={`mt-4 text-lg break-keep ${t.muted}`}>{str(content.subtitle)}</p> : null}
          </RevealItem>
          <RevealItem>
            {loading ? (
              <div className="grid grid-cols-2 gap-4 md:grid-cols-3 lg:grid-cols-4">
                {Array.from({ length: 8 }, (_, i) => (
                  <div key={i} className="aspect-[4/3] animate-pulse rounded-xl bg-zinc-300/50" />
                ))}
              </div>
            ) : open ? (
              <div>
                <button type="button" onClick={() => (setOpen(null), setPhotos([]))} className="mb-4 flex items-center gap-1 font-medium">
                  <ChevronLeft size={18} aria-hidden /> {str(open.title)}
                </button>
                {str(open.description) ? <p className={`mb-6 ${t.muted}`}>{str(open.description)}</p> : null}
                <div className={masonry ? "columns-2 gap-4 md:columns-3 lg:columns-4" : "grid grid-cols-2 gap-4 md:grid-cols-3 lg:grid-cols-4"}>
                  {photos.map((photo, i) => (
                    <motion.button
                      type="button"
                      key={str(photo.id) || i}
                      initial={{ opacity: 0, y: 20 }}
                      animate={{ opacity: 1, y: 0 }}
                      transition={{ delay: 0.05 * i, duration: 0.4 }}
                      onClick={() => setShown(i)}
                      className={masonry ? "mb-4 block w-full break-inside-avoid text-left" : "aspect-square overflow-hidden rounded-xl"}
                    >
                      <img src={str(photo.image_url)} alt={str(photo.caption)} className={masonry ? "w-full rounded-xl" : "h-full w-full object-cover"} />
                      {masonry && str(photo.caption) ? <span className={`mt-1 block text-sm ${t.muted}`}>{str(photo.caption)}</span> : null}
                    </motion.button>
                  ))}
                </div>
              </div>
            ) : albums.length === 0 ? (
              <div className={`flex flex-col items-center gap-3 rounded-2xl border py-16 ${t.border} ${t.muted}`}>
                <Camera size={32} aria-hidden />
                <p>아직 등록된 갤러리가 없습니다</p>
              </div>
            ) : (
              <div className="grid grid-cols-2 gap-4 md:grid-cols-3 lg:grid-cols-4">
                {albums.map((album, i) => (
                  <button
                    type="button"
                    key={str(album.id) || i}
                    onClick={() => void openAlbum(album)}
                    className="group relative aspect-[4/3] overflow-hidden rounded-xl bg-zinc-200 text-left transition-transform hover:-translate-y-1"
                  >
                    {str(album.cover_image_url) ? (
                      <img src={str(album.cover_image_url)} alt="" className="h-full w-full object-cover" />
                    ) : (
                      <div className="flex h-full w-full items-center justify-center text-zinc-400">
                        <ImageIcon size={32} aria-hidden />
                      </div>
                    )}
                    <div className="absolute inset-0 bg-gradient-to-t from-black/70 to-transparent" />
                    <div className="absolute bottom-0 p-4 text-white">
                      <p className="font-bold">{str(album.title)}</p>
                      <p className="text-xs text-white/80">
                        {dottedDate(album.event_date)} · 사진 {String(album.photo_count ?? 0)}장
                      </p>
                    </div>
                  </button>
                ))}
              </div>
            )}
          </RevealItem>
        </Reveal>
      </SectionBody>
      {shown !== null && photos[shown] ? <Lightbox photos={photos} index={shown} onMove={setShown} onClose={close} /> : null}
    </div>
  );
}
