"use client";
import { ChevronDown, Loader2, PenLine, Users, X } from "lucide-react";
import { useEffect, useState } from "react";

import type { Row } from "@/lib/website/hosted-client";
import { textOr } from "@/lib/website/rules";
import { timeAgo } from "@/lib/website/widgets";

import { MemberLoginCard } from "../member-login-card";
import { cardTone, Reveal, RevealItem, SectionBody, sectionTone, str, type SectionProps } from "../section-kit";
import { useMemberSession } from "../use-member-session";
import { clientFor, useSiteRead } from "../use-site-read";

const POST_TYPES = [
  { key: "notice", label: "공지", light: "bg-red-50 text-red-700 border-red-100", dark: { background: "rgba(239,68,68,0.1)", color: "#fca5a5", borderColor: "rgba(239,68,68,0.2)" } },
  { key: "qt", label: "QT나눔", light: "bg-purple-50 text-purple-700 border-purple-100", dark: { background: "rgba(168,85,247,0.1)", color: "#c4b5fd", borderColor: "rgba(168,85,247,0.2)" } },
  { key: "general", label: "일반", light: "bg-zinc-100 text-zinc-600 border-zinc-200", dark: { background: "rgba(255,255,255,0.1)", color: "#a1a1aa", borderColor: "rgba(255,255,255,0.1)" } },
] as const;

function postType(key: unknown) {
  return POST_TYPES.find((p) => p.key === key) ?? POST_TYPES[2];
}

function Badge({ type, dark }: { type: unknown; dark: boolean }) {
  const style = postType(type);
  return dark ? (
    <span className="rounded-full border px-2 py-0.5 text-xs" style={style.dark}>{style.label}</span>
  ) : (
    <span className={`rounded-full border px-2 py-0.5 text-xs ${style.light}`}>{style.label}</span>
  );
}

export function SmallGroupBoardSection({ content, settings, siteKey }: SectionProps) {
  const tone = sectionTone(settings, { background: "#f4f4f5", text: "#09090b" });
  const t = cardTone(tone.dark);
  const { member, isLoading } = useMemberSession(siteKey);
  const { data: groups } = useSiteRead(
    siteKey,
    async (c) => {
      const res = await c.getPosts();
      const seen = new Set<string>();
      for (const p of res.data) if (str(p.small_group)) seen.add(str(p.small_group));
      return [...seen];
    },
    [] as string[],
  );
  const [chosen, setChosen] = useState<string | null>(null);
  const group = chosen ?? member?.smallGroup ?? groups[0] ?? null;
  const [posts, setPosts] = useState<{ group: string | null; rows: Row[] }>({ group: null, rows: [] });
  const [menuOpen, setMenuOpen] = useState(false);
  const [formOpen, setFormOpen] = useState(false);
  const [form, setForm] = useState({ type: "general", title: "", content: "" });
  const [sending, setSending] = useState(false);
  const own = member !== null && group !== null && group === member.smallGroup;

  useEffect(() => {
    if (!group || !member) return;
    let live = true;
    void clientFor(siteKey)
      .getPosts(group)
      .then((res) => live && setPosts({ group, rows: res.data }));
    return () => {
      live = false;
    };
  }, [group, siteKey, member]);
  const loadingPosts = group !== null && posts.group !== group;

  const submit = async () => {
    if (!member || !form.content.trim() || sending) return;
    setSending(true);
    const fields: Record<string, unknown> = {
      author_name: member.name,
      author_person_id: member.personId,
      content: form.content.trim(),
      post_type: form.type,
    };
    if (member.smallGroup) fields.small_group = member.smallGroup;
    if (form.title.trim()) fields.title = form.title.trim();
    const res = await clientFor(siteKey).createPost(fields);
    setSending(false);
    if (!res.error && res.data) {
      if (own) setPosts((p) => ({ ...p, rows: [res.data as Row, ...p.rows] }));
      setForm({ type: "general", title: "", content: "" });
      setFormOpen(false);
    }
  };

  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }} data-small-group-board>
      <SectionBody className="max-w-3xl">
        <Reveal>
          <RevealItem className="mb-10 flex flex-col items-center text-center">
            <div className="mb-6 flex h-16 w-16 items-center justify-center rounded-full bg-teal-500/15 text-teal-600">
              <Users size={28} aria-hidden />
            </div>
            <h2 className="text-3xl font-bold break-keep md:text-4xl">{textOr(content.title, "소그룹 나눔")}</h2>
            {str(content.subtitle) ? <p className={`mt-4 text-lg break-keep ${t.muted}`}>{str(content.subtitle)}</p> : null}
          </RevealItem>
          <RevealItem>
            {isLoading ? null : !member ? (
              <MemberLoginCard siteKey={siteKey} dark={tone.dark} onSuccess={() => undefined} />
            ) : (
              <div>
                <div className="relative mb-4 flex items-center gap-2">
                  <button type="button" onClick={() => setMenuOpen((o) => !o)} className={`flex items-center gap-2 rounded-lg px-3 py-2 ${t.card}`}>
                    <Users size={16} aria-hidden /> {group ?? "그룹 선택"}
                    <ChevronDown size={16} className={menuOpen ? "rotate-180" : ""} aria-hidden />
                  </button>
                  {menuOpen ? (
                    <div className={`absolute top-full left-0 z-20 mt-1 min-w-[180px] rounded-lg p-1 shadow-lg ${t.card}`}>
                      {groups.length === 0 ? (
                        <p className={`p-2 text-sm ${t.muted}`}>등록된 그룹이 없습니다</p>
                      ) : (
                        groups.map((g) => (
                          <button
                            type="button"
                            key={g}
                            onClick={() => (setChosen(g), setMenuOpen(false))}
                            className={`block w-full rounded px-3 py-2 text-left text-sm ${g === group ? "bg-teal-500/10 text-teal-700" : ""} ${g === member.smallGroup ? "font-bold" : ""}`}
                          >
                            {g} {g === member.smallGroup ? <span className="text-xs">내 그룹</span> : null}
                          </button>
                        ))
                      )}
                    </div>
                  ) : null}
                  {own ? (
                    <button type="button" onClick={() => setFormOpen((o) => !o)} className="ml-auto flex items-center gap-1 rounded-lg bg-teal-600 px-3 py-2 text-sm font-semibold text-white">
                      <PenLine size={14} aria-hidden /> 글쓰기
                    </button>
                  ) : null}
                </div>
                {own && formOpen ? (
                  <div className={`mb-4 rounded-2xl p-5 ${t.card}`}>
                    <div className="mb-3 flex items-center justify-between">
                      <h3 className="font-bold">새 글 작성</h3>
                      <button type="button" aria-label="닫기" onClick={() => setFormOpen(false)}>
                        <X size={16} aria-hidden />
                      </button>
                    </div>
                    <div className="mb-3 flex gap-2">
                      {POST_TYPES.map((p) => (
                        <button
                          type="button"
                          key={p.key}
                          onClick={() => setForm((f) => ({ ...f, type: p.key }))}
                          className={`rounded-full border px-3 py-1 text-xs ${p.light} ${form.type === p.key ? "ring-2 ring-teal-500" : ""}`}
                        >
                          {p.label}
                        </button>
                      ))}
                    </div>
                    <input value={form.title} onChange={(e) => setForm((f) => ({ ...f, title: e.target.value }))} placeholder="제목 (선택사항)" className="mb-2 w-full rounded-lg border border-zinc-200 bg-transparent p-2.5 outline-none" />
                    <textarea rows={5} value={form.content} onChange={(e) => setForm((f) => ({ ...f, content: e.target.value }))} placeholder="내용을 입력해주세요..." className="w-full rounded-lg border border-zinc-200 bg-transparent p-2.5 outline-none" />
                    <div className="mt-3 flex gap-2">
                      <button type="button" disabled={sending || !form.content.trim()} onClick={() => void submit()} className="flex items-center gap-2 rounded-lg bg-teal-600 px-4 py-2 font-semibold text-white disabled:opacity-50">
                        {sending ? <Loader2 size={14} className="animate-spin" aria-hidden /> : null} 등록하기
                      </button>
                      <button type="button" onClick={() => setFormOpen(false)} className="rounded-lg px-4 py-2">
                        취소
                      </button>
                    </div>
                  </div>
                ) : null}
                {loadingPosts ? (
                  [0, 1, 2].map((i) => <div key={i} className="mb-3 h-24 animate-pulse rounded-2xl bg-zinc-300/40" />)
                ) : posts.rows.length > 0 && group ? (
                  <div className="space-y-3">
                    {posts.rows.map((p, i) => (
                      <article key={str(p.id) || i} className={`rounded-2xl p-5 ${t.card}`}>
                        <div className="flex items-center gap-2">
                          <span className="flex h-8 w-8 items-center justify-center rounded-full bg-zinc-200 text-sm font-bold text-zinc-700">{str(p.author_name).charAt(0)}</span>
                          <span className="font-medium">{str(p.author_name)}</span>
                          <Badge type={p.post_type} dark={tone.dark} />
                          <span className={`text-xs ${t.muted}`}>{timeAgo(p.created_at)}</span>
                        </div>
                        {str(p.title) ? <h4 className="mt-3 font-bold">{str(p.title)}</h4> : null}
                        <p className="mt-2 whitespace-pre-line break-keep">{str(p.content)}</p>
                      </article>
                    ))}
                  </div>
                ) : (
                  <div className={`rounded-2xl border py-12 text-center ${t.border} ${t.muted}`}>
                    {group ? (
                      <>
                        <p>아직 나눔이 없습니다.</p>
                        {own ? <p className="mt-1 text-sm">첫 번째 글을 남겨보세요.</p> : null}
                      </>
                    ) : (
                      <p>소그룹을 선택해주세요</p>
                    )}
                  </div>
                )}
              </div>
            )}
          </RevealItem>
        </Reveal>
      </SectionBody>
    </div>
  );
}
