"use client";
// The members' app overview tabs: home sections, bulletins, posts and
// prayer requests, notices and members. Each reads when it opens; a read
// error gives the empty state. Links lead to the areas that edit the data.
import { Bell, Check, Image as ImageIcon, Loader2, Trash2 } from "lucide-react";
import Link from "next/link";
import { useEffect, useState, type ReactNode } from "react";

import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { controlClass } from "@/components/common/field";
import type { AppNotificationRow, MemberRow, PostRow, PrayerRequestRow, WebsiteSectionRow } from "@/lib/data/rows";
import { koreanDateTime } from "@/lib/dates";
import { getBulletins, type BulletinRow } from "@/lib/bulletin/data";
import { getMembers, searchMembers } from "@/lib/members/data";
import { APP_SAVE_FAILED, noticeOutcome } from "@/lib/outreach/app";
import { getAppNotifications } from "@/lib/outreach/app-data";
import { deletePost, getPosts, getPrayerRequests, updatePrayerRequest } from "@/lib/outreach/community-data";
import { getWebsite, getWebsiteSections } from "@/lib/website/data";

const linkClass = "text-[12px] font-semibold text-brand underline";

function Bars() {
  return (
    <div className="flex flex-col gap-2" aria-hidden>
      {[0, 1, 2].map((i) => (
        <div key={i} className="h-10 animate-pulse rounded-lg bg-fill" />
      ))}
    </div>
  );
}

function Head({ text, link }: { text: string; link: ReactNode }) {
  return (
    <div className="mb-3 flex flex-wrap items-center justify-between gap-2">
      <p className="text-[13px] text-text-secondary">{text}</p>
      {link}
    </div>
  );
}

function Empty({ text, link }: { text: string; link?: ReactNode }) {
  return (
    <div className="flex flex-col items-center gap-2 py-10 text-[13px] text-text-tertiary">
      {text}
      {link}
    </div>
  );
}

export function HomeTab() {
  const db = useDb();
  const latest = useLatestLoad();
  const [rows, setRows] = useState<WebsiteSectionRow[] | null>(null);
  useEffect(() => {
    const isLatest = latest();
    void (async () => {
      const site = await getWebsite(db);
      const list = site.data ? await getWebsiteSections(db, site.data.id) : { data: [], error: null };
      if (isLatest()) setRows(list.error ? [] : list.data);
    })();
    return () => void latest();
  }, [db, latest]);
  return (
    <div>
      <Head text="앱 홈 화면에 표시되는 섹션을 관리합니다" link={<Link className={linkClass} href="/dashboard/website">웹사이트 빌더에서 편집</Link>} />
      {rows === null ? <Bars /> : rows.length === 0 ? (
        <Empty text="아직 등록된 섹션이 없습니다" link={<Link className={linkClass} href="/dashboard/website">웹사이트 빌더에서 추가</Link>} />
      ) : (
        <ol className="flex flex-col gap-2">
          {rows.map((s, i) => (
            <li key={s.id} className="flex items-center gap-3 rounded-lg border border-line px-3 py-2 text-[13px]">
              <span className="font-bold text-text-tertiary">{i + 1}</span>
              <span className="font-semibold text-text">{s.type || "섹션"}</span>
              <span className="ml-auto text-[12px] text-text-tertiary">정렬: {s.sort_order}</span>
            </li>
          ))}
        </ol>
      )}
    </div>
  );
}

export function BulletinTab() {
  const db = useDb();
  const latest = useLatestLoad();
  const [rows, setRows] = useState<BulletinRow[] | null>(null);
  useEffect(() => {
    const isLatest = latest();
    void getBulletins(db).then((res) => isLatest() && setRows(res.error ? [] : res.data.slice(0, 5)));
    return () => void latest();
  }, [db, latest]);
  return (
    <div>
      <Head text="앱 주보 탭에 표시되는 주보를 관리합니다" link={<Link className={linkClass} href="/dashboard/bulletin">주보 관리 페이지</Link>} />
      {rows === null ? <Bars /> : rows.length === 0 ? (
        <Empty text="작성된 주보가 없습니다" link={<Link className={linkClass} href="/dashboard/bulletin">주보 작성하기</Link>} />
      ) : (
        <ul className="flex flex-col gap-2">
          {rows.map((b, i) => (
            <li key={b.id} className={`rounded-lg border px-3 py-2 ${i === 0 ? "border-brand bg-brand-soft" : "border-line"}`}>
              <div className="flex items-center gap-2 text-[13px] font-semibold text-text">
                {b.sermon_title || "(제목 없음)"}
                {i === 0 ? <span className="rounded bg-brand px-1.5 text-[10px] text-on-brand">현재 표시중</span> : null}
              </div>
              <div className="text-[12px] text-text-tertiary">{[b.date ?? "", b.preacher ?? "", b.bible_verse ?? ""].join(" · ")}</div>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

const APP_POST_TONES: Record<string, string> = {
  공지: "bg-danger-soft text-danger",
  나눔: "bg-accent text-brand",
  간증: "bg-warning-soft text-warning",
  질문: "bg-violet-soft text-violet",
  기도: "bg-cyan-soft text-cyan",
};

export function CommunityOverviewTab() {
  const db = useDb();
  const latest = useLatestLoad();
  const [pill, setPill] = useState<"posts" | "prayers" | "gallery">("posts");
  const [posts, setPosts] = useState<PostRow[] | null>(null);
  const [prayers, setPrayers] = useState<PrayerRequestRow[] | null>(null);
  const [version, setVersion] = useState(0);
  useEffect(() => {
    const isLatest = latest();
    void Promise.all([getPosts(db), getPrayerRequests(db)]).then(([p, r]) => {
      if (!isLatest()) return;
      setPosts(p.error ? [] : p.data.slice(0, 10));
      setPrayers(r.error ? [] : r.data.slice(0, 10));
    });
    return () => void latest();
  }, [db, version, latest]);
  const reload = () => setVersion((v) => v + 1);
  const remove = async (id: string) => {
    if (!window.confirm("이 게시글을 삭제할까요?")) return;
    if ((await deletePost(db, id)).error) window.alert(APP_SAVE_FAILED);
    reload();
  };
  const approve = async (id: string) => {
    if ((await updatePrayerRequest(db, id, { is_approved: true })).error) window.alert(APP_SAVE_FAILED);
    reload();
  };
  const pills = [["posts", "게시판"], ["prayers", "기도요청"], ["gallery", "사진첩"]] as const;
  return (
    <div>
      <div className="mb-3 flex flex-wrap items-center gap-2">
        {pills.map(([key, label]) => (
          <button key={key} type="button" aria-pressed={pill === key} onClick={() => setPill(key)} className={`rounded-full px-3 py-1 text-[12px] ${pill === key ? "bg-brand text-on-brand" : "bg-fill text-text-secondary"}`}>
            {label}
          </button>
        ))}
        <Link className={`${linkClass} ml-auto`} href="/dashboard/community">
          커뮤니티 관리 페이지
        </Link>
      </div>
      {pill === "gallery" ? (
        <Empty text="사진첩 관리" link={<><ImageIcon size={24} aria-hidden /><Link className={linkClass} href="/dashboard/community">커뮤니티 관리에서 사진 업로드 →</Link></>} />
      ) : pill === "posts" ? (
        posts === null ? <Bars /> : posts.length === 0 ? <Empty text="게시글이 없습니다" /> : (
          <ul className="flex flex-col gap-2">
            {posts.map((p) => (
              <li key={p.id} className="flex items-center gap-2 rounded-lg border border-line px-3 py-2 text-[13px]">
                <span className={`rounded px-1.5 text-[11px] font-semibold ${(p.post_type && APP_POST_TONES[p.post_type]) || "bg-fill text-text-secondary"}`}>{p.post_type && APP_POST_TONES[p.post_type] ? p.post_type : "일반"}</span>
                <span className="min-w-0 flex-1">
                  <span className="block truncate font-semibold text-text">{p.title}</span>
                  <span className="text-[12px] text-text-tertiary">{p.author_name} · {new Date(p.created_at).toLocaleDateString("ko-KR")}</span>
                </span>
                <button type="button" aria-label="삭제" title="삭제" onClick={() => void remove(p.id)} className="text-text-tertiary hover:text-danger">
                  <Trash2 size={14} aria-hidden />
                </button>
              </li>
            ))}
          </ul>
        )
      ) : prayers === null ? <Bars /> : prayers.length === 0 ? <Empty text="기도요청이 없습니다" /> : (
        <ul className="flex flex-col gap-2">
          {prayers.map((r) => (
            <li key={r.id} className={`rounded-lg border px-3 py-2 text-[13px] ${r.is_approved ? "border-line" : "border-warning bg-warning-soft"}`} data-app-prayer={r.id}>
              <div className="flex items-center gap-2 text-[12px] text-text-secondary">
                {r.is_approved ? null : <span className="rounded bg-warning px-1.5 text-[10px] font-bold text-card">승인 대기</span>}
                {r.is_anonymous ? "익명" : r.author_name} · 🙏 {r.pray_count ?? 0}
                {r.is_approved ? null : (
                  <button type="button" onClick={() => void approve(r.id)} className="ml-auto inline-flex items-center gap-1 rounded-md bg-card px-2 py-0.5 text-[12px] font-semibold text-success">
                    <Check size={12} aria-hidden /> 승인
                  </button>
                )}
              </div>
              <p className="line-clamp-2 text-text">{r.content}</p>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

const KINDS = [["announcement", "📢 공지"], ["event", "📅 행사"], ["general", "🔔 일반"]] as const;

export function NoticesTab() {
  const db = useDb();
  const latest = useLatestLoad();
  const [kind, setKind] = useState<string>("announcement");
  const [title, setTitle] = useState("");
  const [body, setBody] = useState("");
  const [sending, setSending] = useState(false);
  const [recent, setRecent] = useState<AppNotificationRow[] | null>(null);
  useEffect(() => {
    const isLatest = latest();
    void getAppNotifications(db).then((res) => isLatest() && setRecent(res.error ? [] : res.data.slice(0, 10)));
    return () => void latest();
  }, [db, latest]);
  // Push sending needs a server route the desktop app does not have: the
  // form ends in the sending error and nothing is stored.
  const send = () => {
    setSending(true);
    window.alert(noticeOutcome(title, body));
    setSending(false);
  };
  return (
    <div className="grid grid-cols-1 gap-4 lg:grid-cols-2">
      <div className="flex flex-col gap-3 rounded-xl border border-line bg-card p-4">
        <h3 className="text-[14px] font-bold text-text">알림 발송</h3>
        <div className="flex gap-2">
          {KINDS.map(([key, label]) => (
            <button key={key} type="button" aria-pressed={kind === key} onClick={() => setKind(key)} className={`rounded-full px-3 py-1 text-[12px] ${kind === key ? "bg-brand text-on-brand" : "bg-fill text-text-secondary"}`}>
              {label}
            </button>
          ))}
        </div>
        <label className="text-[12px] text-text-tertiary">
          알림 제목
          <input className={`${controlClass} mt-1`} placeholder="예: 이번 주일 예배 안내" value={title} onChange={(e) => setTitle(e.target.value)} />
        </label>
        <label className="text-[12px] text-text-tertiary">
          알림 내용
          <textarea rows={3} className={`${controlClass} mt-1`} placeholder="알림 본문을 입력하세요" value={body} onChange={(e) => setBody(e.target.value)} />
        </label>
        <button type="button" onClick={send} disabled={sending} className="inline-flex items-center justify-center gap-1.5 rounded-lg bg-brand px-4 py-2 text-[13px] font-semibold text-on-brand disabled:opacity-50">
          {sending ? <Loader2 size={14} className="animate-spin" aria-hidden /> : <Bell size={14} aria-hidden />} 알림 발송 (푸시 포함)
        </button>
      </div>
      <div className="flex flex-col gap-3 rounded-xl border border-line bg-card p-4">
        <h3 className="text-[14px] font-bold text-text">최근 발송 알림</h3>
        {recent === null ? <Bars /> : recent.length === 0 ? <Empty text="발송된 알림이 없습니다" /> : (
          <ul className="flex flex-col gap-2">
            {recent.map((n) => (
              <li key={n.id} className="rounded-lg border border-line px-3 py-2 text-[13px]">
                <p className="font-semibold text-text">{n.title}</p>
                <p className="truncate text-text-secondary">{n.body}</p>
                <p className="text-[11px] text-text-tertiary">{koreanDateTime(n.created_at)}</p>
              </li>
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}

export function MembersTab() {
  const db = useDb();
  const latest = useLatestLoad();
  const [search, setSearch] = useState("");
  const [rows, setRows] = useState<MemberRow[] | null>(null);
  useEffect(() => {
    const isLatest = latest();
    const timer = setTimeout(() => {
      void (search ? searchMembers(db, search) : getMembers(db)).then((res) => isLatest() && setRows(res.error ? [] : res.data));
    }, 300);
    return () => {
      latest();
      clearTimeout(timer);
    };
  }, [db, search, latest]);
  const people = <Link className={linkClass} href="/dashboard/people">성도 등록하기</Link>;
  return (
    <div>
      <div className="mb-3 flex flex-wrap items-center gap-3">
        <input type="search" aria-label="성도 이름 검색" className={`${controlClass} max-w-[280px]`} placeholder="성도 이름 검색..." value={search} onChange={(e) => setSearch(e.target.value)} />
        <span className="text-[12px] text-text-tertiary">총 {rows?.length ?? 0}명</span>
        <Link className={`${linkClass} ml-auto`} href="/dashboard/people">
          교적 관리 페이지
        </Link>
      </div>
      {rows === null ? <Bars /> : rows.length === 0 ? (
        <Empty text={search ? "검색 결과가 없습니다" : "등록된 성도가 없습니다"} link={people} />
      ) : (
        <>
          <ul className="flex flex-col gap-1.5">
            {rows.slice(0, 20).map((m) => (
              <li key={m.id} className="flex items-center gap-3 rounded-lg border border-line px-3 py-2">
                <span className="flex h-8 w-8 items-center justify-center rounded-full bg-brand-soft text-[13px] font-bold text-brand">{m.name ? m.name.charAt(0) : "?"}</span>
                <span>
                  <span className="block text-[13px] font-semibold text-text">{m.name}</span>
                  <span className="text-[12px] text-text-tertiary">
                    {m.phone || "연락처 없음"}
                    {m.small_group ? ` · ${m.small_group}` : ""}
                  </span>
                </span>
              </li>
            ))}
          </ul>
          {rows.length > 20 ? (
            <p className="mt-2 text-[12px] text-text-tertiary">
              외 {rows.length - 20}명 더 있음 · <Link className={linkClass} href="/dashboard/people">전체 보기</Link>
            </p>
          ) : null}
        </>
      )}
    </div>
  );
}
