"use client";
// "앱 설정": the app's description and theme colour (the only fields this
// page stores), the hosting guide and the share card, which inside the
// desktop app always shows its placeholder.
import { Check, Church, Copy, Globe, Loader2, Rocket } from "lucide-react";
import Link from "next/link";
import { useEffect, useState } from "react";

import { Button } from "@/components/common/button";
import { controlClass } from "@/components/common/field";
import { useDb } from "@/components/common/db-provider";
import { nowIso } from "@/lib/data/values";
import { isDesktopShell } from "@/lib/shell/desktop";
import { APP_SAVE_FAILED, DEFAULT_THEME_COLOR, HOSTING_NEW_PROJECT, appChurchName, appSettingsForm, isHosted } from "@/lib/outreach/app";
import { getWebsite, updateWebsite } from "@/lib/website/data";

const GUIDE = [
  ["Vercel 가입", "GitHub 계정으로 Vercel에 무료로 가입합니다"],
  ["프로젝트 연결", "'New Project' → GitHub 저장소 선택 → Import"],
  ["환경변수 설정", "Supabase URL과 Key를 Environment Variables에 추가"],
  ["배포 완료", "Deploy 클릭 → 자동으로 앱 주소가 생성됩니다"],
] as const;

export function AppSettingsTab() {
  const db = useDb();
  const [id, setId] = useState<string | null>(null);
  const [name, setName] = useState<string | null>(null);
  const [description, setDescription] = useState("");
  const [color, setColor] = useState(DEFAULT_THEME_COLOR);
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);

  useEffect(() => {
    let live = true;
    void getWebsite(db).then((res) => {
      if (!live) return;
      const row = res.error ? null : res.data;
      const form = appSettingsForm(row);
      setId(row?.id ?? null);
      setName(row ? appChurchName(row) : null);
      setDescription(form.description);
      setColor(form.color);
    });
    return () => {
      live = false;
    };
  }, [db]);

  const save = async () => {
    if (!id || saving) return;
    setSaving(true);
    const res = await updateWebsite(db, id, { app_description: description, theme_color: color, updated_at: nowIso() });
    setSaving(false);
    if (res.error) {
      console.error("Save failed:", res.error);
      window.alert(APP_SAVE_FAILED);
      return;
    }
    setSaved(true);
    setTimeout(() => setSaved(false), 2000);
  };

  const hosted = typeof window !== "undefined" && isHosted(window.location.hostname, isDesktopShell());
  const card = "flex flex-col gap-2 rounded-xl border border-line bg-card p-4";
  return (
    <div className="grid grid-cols-1 gap-4 lg:grid-cols-2" data-app-settings="">
      <div className="flex flex-col gap-4">
        <div className={card}>
          <h3 className="text-[14px] font-bold text-text">① 앱 기본 정보</h3>
          <p className="text-[12px] text-text-tertiary">교회 이름 (앱 이름)</p>
          {name !== null ? (
            <p className="text-[14px] font-semibold text-text" data-app-church-name="">
              {name}
            </p>
          ) : (
            <p className="text-[13px] text-text-secondary">
              교회설정에서 교회명을 먼저 입력하세요{" "}
              <Link href="/dashboard/setup" className="font-semibold text-brand underline">
                교회설정
              </Link>
            </p>
          )}
          <label className="text-[12px] text-text-tertiary" htmlFor="app-description">
            앱 설명
          </label>
          <textarea id="app-description" rows={3} className={controlClass} placeholder="우리 교회 전용 앱" value={description} onChange={(e) => setDescription(e.target.value)} />
        </div>
        <div className={card}>
          <h3 className="text-[14px] font-bold text-text">테마 색상</h3>
          <div className="flex items-center gap-3">
            <input type="color" aria-label="앱 테마 색상" value={color} onChange={(e) => setColor(e.target.value)} className="h-10 w-14 cursor-pointer rounded border border-line" />
            <div>
              <p className="text-[12px] text-text-tertiary">앱 테마 색상</p>
              <p className="font-mono text-[13px] text-text" data-app-color="">
                {color.toUpperCase()}
              </p>
            </div>
          </div>
        </div>
        <div className={card}>
          <h3 className="text-[14px] font-bold text-text">앱 아이콘</h3>
          <div className="flex items-center gap-3">
            <span role="img" aria-label="앱 아이콘" className="flex h-14 w-14 items-center justify-center rounded-2xl text-on-brand" style={{ background: color }}>
              <Church size={28} aria-hidden />
            </span>
            <div>
              <p className="text-[13px] font-semibold text-text">교회 건물 아이콘</p>
              <p className="text-[12px] text-text-tertiary">테마 색상에 맞춰 자동 생성됩니다</p>
            </div>
          </div>
        </div>
        <Button variant="primary" onClick={() => void save()} disabled={saving} data-app-save="">
          {saving ? <Loader2 size={14} className="animate-spin" aria-hidden /> : saved ? <Check size={14} aria-hidden /> : null}
          {saved ? "저장 완료!" : "설정 저장"}
        </Button>
      </div>
      <div className="flex flex-col gap-4">
        <div className={card}>
          <h3 className="text-[14px] font-bold text-text">② Vercel 배포 가이드</h3>
          <p className="break-keep text-[12px] text-text-secondary">Vercel에 무료로 배포하면 교인들이 접속할 수 있는 앱 주소가 자동으로 생성됩니다.</p>
          <ol className="flex flex-col gap-2">
            {GUIDE.map(([title, text], i) => (
              <li key={title} className="flex gap-2 text-[13px]">
                <span className="flex h-5 w-5 shrink-0 items-center justify-center rounded-full bg-brand-soft text-[11px] font-bold text-brand">{i + 1}</span>
                <span>
                  <b className="text-text">{title}</b> <span className="break-keep text-text-secondary">{text}</span>
                </span>
              </li>
            ))}
          </ol>
          <a href={HOSTING_NEW_PROJECT} target="_blank" rel="noopener noreferrer" className="mt-1 inline-flex items-center justify-center gap-1.5 rounded-lg bg-text px-4 py-2 text-[13px] font-semibold text-card">
            <Rocket size={14} aria-hidden /> Vercel에서 배포 시작하기
          </a>
        </div>
        <div className="flex flex-col items-center gap-2 rounded-xl bg-text p-6 text-center text-card">
          <h3 className="self-start text-[14px] font-bold">③ QR코드 &amp; 공유 링크</h3>
          {hosted ? (
            <HostedShare />
          ) : (
            <>
              <Globe size={32} aria-hidden />
              <p className="text-[13px] font-semibold">Vercel에 배포하면 자동으로 활성화됩니다</p>
              <p className="text-[12px] opacity-70">
                배포 후 이 페이지를 열면 QR코드와
                <br />
                공유 링크가 자동으로 생성됩니다
              </p>
            </>
          )}
        </div>
      </div>
    </div>
  );
}

/** Outside the shell only: the share address with its copy button (the QR service is not used here). */
function HostedShare() {
  const [copied, setCopied] = useState(false);
  const address = `${window.location.origin}/app`;
  return (
    <div className="flex items-center gap-2 text-[12px]">
      <span>{address}</span>
      <button
        type="button"
        aria-label="복사"
        onClick={() => {
          void navigator.clipboard.writeText(address).then(() => {
            setCopied(true);
            setTimeout(() => setCopied(false), 2000);
          });
        }}
      >
        {copied ? <Check size={14} aria-hidden /> : <Copy size={14} aria-hidden />}
      </button>
    </div>
  );
}
