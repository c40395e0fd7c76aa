"use client";
// "📸 갤러리 관리": albums as cards with their cover and photo count; the
// one open album takes uploads (picked, or dropped from the desktop, which
// the window recorded) and shows its photos, loaded as they scroll into
// view, from the shell's asset origin.
import { Calendar, Camera, ChevronDown, Image as ImageIcon, Loader2, Plus, Star, Trash2, Upload } from "lucide-react";
import { memo, useRef, useState, type DragEvent, type ReactNode } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { IconButton } from "@/components/common/icon-button";
import { getFileUrl } from "@/lib/data/file-url";
import type { PhotoRow } from "@/lib/data/rows";
import { GALLERY_BUCKET } from "@/lib/outreach/gallery";
import { takeDroppedPhotos } from "@/lib/outreach/gallery-drop";

import { useGallery, type AlbumFields, type AlbumWithCount, type GalleryUpload } from "./use-gallery";

type Notify = (kind: "success" | "error", message: string) => void;
const EMPTY: AlbumFields = { title: "", description: "", event_date: "" };

export function GalleryTab({ notify }: { notify: Notify }) {
  const g = useGallery(notify);
  const [creating, setCreating] = useState(false);
  const [form, setForm] = useState<AlbumFields>(EMPTY);

  const submit = async () => {
    if (await g.create(form)) {
      setForm(EMPTY);
      setCreating(false);
    }
  };

  return (
    <div className="flex flex-col gap-4" data-gallery-tab="">
      <div className="flex items-center justify-between">
        <span className="text-[13px] text-text-secondary">총 {g.albums.length}개 앨범</span>
        <Button variant="primary" onClick={() => setCreating((c) => !c)}>
          <Plus size={14} aria-hidden /> 새 앨범
        </Button>
      </div>
      {creating ? (
        <div className="flex flex-col gap-3 rounded-xl border border-line bg-card p-4" data-album-form="">
          <h3 className="text-[14px] font-bold text-text">새 앨범 만들기</h3>
          <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
            <label className="text-[12px] font-semibold text-text-secondary">
              앨범 제목 *
              <input className={`${controlClass} mt-1`} placeholder="예: 2026년 부활절 예배" value={form.title} onChange={(e) => setForm({ ...form, title: e.target.value })} />
            </label>
            <label className="text-[12px] font-semibold text-text-secondary">
              설명
              <input className={`${controlClass} mt-1`} placeholder="앨범 설명 (선택)" value={form.description} onChange={(e) => setForm({ ...form, description: e.target.value })} />
            </label>
            <label className="text-[12px] font-semibold text-text-secondary">
              행사 날짜
              <input type="date" className={`${controlClass} mt-1`} value={form.event_date} onChange={(e) => setForm({ ...form, event_date: e.target.value })} />
            </label>
          </div>
          <div className="flex gap-2">
            <Button variant="primary" onClick={() => void submit()}>
              생성하기
            </Button>
            <Button
              onClick={() => {
                setCreating(false);
                setForm(EMPTY);
              }}
            >
              취소
            </Button>
          </div>
        </div>
      ) : null}

      {g.loadingAlbums ? (
        <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
          {Array.from({ length: 6 }, (_, i) => (
            <div key={i} className="h-24 animate-pulse rounded-xl bg-fill" />
          ))}
        </div>
      ) : g.albums.length === 0 ? (
        <div className="flex flex-col items-center gap-2 py-12 text-[13px] text-text-tertiary">
          <Camera size={28} aria-hidden />
          아직 앨범이 없습니다. 첫 앨범을 만들어보세요!
        </div>
      ) : (
        <div className="flex flex-col gap-3">
          {g.albums.map((album) => (
            <AlbumCard key={album.id} album={album} open={g.openId === album.id} onToggle={g.toggleAlbum} onDelete={g.removeAlbum}>
              {g.openId === album.id ? <OpenAlbum album={album} g={g} /> : null}
            </AlbumCard>
          ))}
        </div>
      )}
    </div>
  );
}

const AlbumCard = memo(function AlbumCard({
  album,
  open,
  onToggle,
  onDelete,
  children,
}: {
  album: AlbumWithCount;
  open: boolean;
  onToggle: (id: string) => void;
  onDelete: (album: AlbumWithCount) => Promise<void>;
  children: ReactNode;
}) {
  const cover = getFileUrl(GALLERY_BUCKET, album.cover_image_url ?? "");
  return (
    <div className="rounded-xl border border-line bg-card" data-album={album.id}>
      <div className="flex items-center gap-3 p-3">
        <button type="button" onClick={() => onToggle(album.id)} aria-expanded={open} className="flex min-w-0 flex-1 items-center gap-3 text-left">
          <span className="flex h-16 w-16 shrink-0 items-center justify-center overflow-hidden rounded-lg bg-fill">
            {cover ? <img src={cover} alt={album.title} className="h-full w-full object-cover" /> : <ImageIcon size={22} className="text-text-tertiary" aria-hidden />}
          </span>
          <span className="flex min-w-0 flex-col gap-0.5">
            <span className="truncate text-[14px] font-bold text-text">{album.title}</span>
            <span className="flex flex-wrap gap-3 text-[12px] text-text-tertiary">
              <span className="inline-flex items-center gap-1" data-photo-count={album.photo_count}>
                <ImageIcon size={12} aria-hidden />
                {album.photo_count}장
              </span>
              {album.event_date ? (
                <span className="inline-flex items-center gap-1">
                  <Calendar size={12} aria-hidden />
                  {album.event_date}
                </span>
              ) : null}
            </span>
            {album.description ? <span className="truncate text-[12px] text-text-secondary">{album.description}</span> : null}
          </span>
        </button>
        <IconButton icon={Trash2} label="앨범 삭제" tone="danger" size={16} onClick={() => void onDelete(album)} />
        <ChevronDown size={18} className={`text-text-tertiary transition-transform ${open ? "rotate-180" : ""}`} aria-hidden />
      </div>
      {children}
    </div>
  );
});

function OpenAlbum({ album, g }: { album: AlbumWithCount; g: ReturnType<typeof useGallery> }) {
  const picker = useRef<HTMLInputElement>(null);
  const [over, setOver] = useState(false);
  const hasFiles = (e: DragEvent) => {
    const types = Array.from(e.dataTransfer?.types ?? []);
    return types.includes("Files") || types.includes("text/uri-list");
  };
  const onDrop = async (e: DragEvent) => {
    if (!hasFiles(e)) return;
    e.preventDefault();
    setOver(false);
    const files: GalleryUpload[] = Array.from(e.dataTransfer.files ?? []);
    if (files.length > 0) {
      await g.upload(files);
      return;
    }
    const dropped = await takeDroppedPhotos();
    if (dropped.error) window.alert(dropped.error);
    else if (dropped.data.length > 0) await g.upload(dropped.data);
  };

  return (
    <div className="flex flex-col gap-3 border-t border-line p-3">
      <div
        role="button"
        tabIndex={0}
        data-photo-drop=""
        onClick={() => !g.uploading && picker.current?.click()}
        onKeyDown={(e) => {
          if ((e.key === "Enter" || e.key === " ") && !g.uploading) picker.current?.click();
        }}
        onDragOver={(e) => {
          if (!hasFiles(e)) return;
          e.preventDefault();
          e.dataTransfer.dropEffect = "copy";
          setOver(true);
        }}
        onDragLeave={() => setOver(false)}
        onDrop={(e) => void onDrop(e)}
        className={`flex cursor-pointer flex-col items-center gap-1 rounded-xl border-2 border-dashed p-6 text-[13px] text-text-secondary ${over ? "border-brand bg-brand-soft" : "border-line"}`}
      >
        {g.uploading ? (
          <>
            <Loader2 size={20} className="animate-spin" aria-hidden /> 업로드 중...
          </>
        ) : (
          <>
            <Upload size={20} aria-hidden />
            <span>사진을 드래그하거나 클릭하여 업로드</span>
            <span className="text-[12px] text-text-tertiary">여러 장 동시 선택 가능</span>
          </>
        )}
        <input
          ref={picker}
          type="file"
          accept="image/*"
          multiple
          hidden
          data-photo-picker=""
          onChange={(e) => {
            const files = Array.from(e.currentTarget.files ?? []);
            e.currentTarget.value = "";
            void g.upload(files);
          }}
        />
      </div>
      {g.loadingPhotos ? (
        <div className="grid grid-cols-2 gap-2 md:grid-cols-4 xl:grid-cols-6">
          {Array.from({ length: 6 }, (_, i) => (
            <div key={i} className="aspect-square animate-pulse rounded-lg bg-fill" />
          ))}
        </div>
      ) : g.photos.length === 0 ? (
        <p className="py-6 text-center text-[13px] text-text-tertiary">아직 사진이 없습니다.</p>
      ) : (
        <PhotoGrid photos={g.photos} coverUrl={album.cover_image_url} onCover={(photo) => void g.setCover(album, photo)} onDelete={(photo) => void g.removePhoto(photo)} />
      )}
    </div>
  );
}

/**
 * The open album's photos. A tile's two buttons exist only while the pointer
 * is over it or it has the focus, so an album of a thousand photos lays out
 * a thousand images and not three thousand controls.
 */
function PhotoGrid({
  photos,
  coverUrl,
  onCover,
  onDelete,
}: {
  photos: readonly PhotoRow[];
  coverUrl: string | null;
  onCover: (photo: PhotoRow) => void;
  onDelete: (photo: PhotoRow) => void;
}) {
  const [active, setActive] = useState<string | null>(null);
  return (
    <div className="grid grid-cols-2 gap-2 md:grid-cols-4 xl:grid-cols-6" data-photo-grid="" onMouseLeave={() => setActive(null)}>
      {photos.map((photo) => (
        <PhotoTile
          key={photo.id}
          photo={photo}
          cover={photo.image_url === coverUrl}
          active={active === photo.id}
          onActive={setActive}
          onCover={onCover}
          onDelete={onDelete}
        />
      ))}
    </div>
  );
}

const PhotoTile = memo(function PhotoTile({
  photo,
  cover,
  active,
  onActive,
  onCover,
  onDelete,
}: {
  photo: PhotoRow;
  cover: boolean;
  active: boolean;
  onActive: (id: string | null) => void;
  onCover: (photo: PhotoRow) => void;
  onDelete: (photo: PhotoRow) => void;
}) {
  return (
    <div
      className="relative aspect-square overflow-hidden rounded-lg bg-fill"
      data-photo={photo.id}
      tabIndex={0}
      onMouseEnter={() => onActive(photo.id)}
      onFocus={() => onActive(photo.id)}
    >
      <img src={getFileUrl(GALLERY_BUCKET, photo.image_url)} alt={photo.caption ?? ""} loading="lazy" decoding="async" className="h-full w-full object-cover" />
      {cover ? <span className="absolute left-1.5 top-1.5 rounded bg-brand px-1.5 py-0.5 text-[10px] font-bold text-on-brand">커버</span> : null}
      {active ? (
        <div className="absolute inset-0 flex items-center justify-center gap-2 bg-backdrop">
          <button type="button" title="커버로 설정" aria-label="커버로 설정" onClick={() => onCover(photo)} className="rounded-full bg-card p-2 text-warning">
            <Star size={14} aria-hidden />
          </button>
          <button type="button" title="삭제" aria-label="삭제" onClick={() => onDelete(photo)} className="rounded-full bg-card p-2 text-danger">
            <Trash2 size={14} aria-hidden />
          </button>
        </div>
      ) : null}
    </div>
  );
});
