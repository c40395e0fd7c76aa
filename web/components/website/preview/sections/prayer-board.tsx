"use client";
import { AnimatePresence, motion } from "framer-motion";
import { CheckCircle2, HandHeart, Loader2 } from "lucide-react";
import { useState } from "react";

import type { Row } from "@/lib/website/hosted-client";
import { textOr } from "@/lib/website/rules";
import { timeAgo } from "@/lib/website/widgets";

import { MemberLoginCard } from "../member-login-card";
import { cardTone, Reveal, RevealItem, SectionBody, sectionTone, str, type SectionProps } from "../section-kit";
import { useMemberSession } from "../use-member-session";
import { clientFor, useSiteRead } from "../use-site-read";

const FOLDED_HANDS = "\u{1F64F}";

export function PrayerBoardSection({ content, settings, siteKey }: SectionProps) {
  const tone = sectionTone(settings, { background: "#f4f4f5", text: "#09090b" });
  const t = cardTone(tone.dark);
  const { member } = useMemberSession(siteKey);
  const { data: loaded, loading } = useSiteRead(
    siteKey,
    async (c) => (await c.getPrayerRequests()).data.filter((r) => r.is_approved === true || r.is_approved === 1),
    [] as Row[],
  );
  const [added, setAdded] = useState<Row[]>([]);
  const [counts, setCounts] = useState<Record<string, number>>({});
  const [prayed, setPrayed] = useState<Set<string>>(new Set());
  const [area, setArea] = useState<"button" | "login" | "form">("button");
  const [text, setText] = useState("");
  const [anonymous, setAnonymous] = useState(false);
  const [sending, setSending] = useState(false);
  const list = [...added, ...loaded];

  const pray = async (request: Row) => {
    const id = str(request.id);
    if (prayed.has(id)) return;
    const base = Number(request.pray_count) || 0;
    setPrayed((s) => new Set(s).add(id));
    setCounts((c) => ({ ...c, [id]: base + 1 }));
    const res = await clientFor(siteKey).updatePrayerRequest(id, { pray_count: base + 1 });
    if (res.error) {
      setPrayed((s) => {
        const next = new Set(s);
        next.delete(id);
        return next;
      });
      setCounts((c) => ({ ...c, [id]: base }));
    }
  };

  const submit = async () => {
    if (!member || !text.trim() || sending) return;
    setSending(true);
    const res = await clientFor(siteKey).createPrayerRequest({
      author_name: member.name,
      author_person_id: member.personId,
      content: text.trim(),
      is_anonymous: anonymous,
      is_answered: false,
      pray_count: 0,
      is_approved: true,
    });
    setSending(false);
    if (!res.error && res.data) {
      setAdded((a) => [res.data as Row, ...a]);
      setText("");
      setAnonymous(false);
      setArea("button");
    }
  };

  return (
    <div className="w-full" style={{ background: tone.background, color: tone.text }} data-prayer-board>
      <SectionBody className="max-w-3xl">
        <Reveal>
          <RevealItem className="mb-10 flex flex-col items-center text-center">
            <div className="mb-6 flex h-16 w-16 items-center justify-center rounded-full bg-teal-500/15 text-teal-600">
              <HandHeart size={28} aria-hidden />
            </div>
            <h2 className="text-3xl font-bold break-keep md:text-4xl">{textOr(content.title, "중보기도")}</h2>
            {str(content.subtitle) ? <p className={`mt-4 text-lg break-keep ${t.muted}`}>{str(content.subtitle)}</p> : null}
          </RevealItem>
          <RevealItem className="space-y-4">
            {loading ? (
              [0, 1, 2].map((i) => <div key={i} className="h-28 animate-pulse rounded-2xl bg-zinc-300/40" />)
            ) : list.length === 0 ? (
              <div className={`flex flex-col items-center gap-2 rounded-2xl border py-12 text-center ${t.border}`}>
                <HandHeart size={28} aria-hidden />
                <p className="font-medium">아직 기도 요청이 없습니다.</p>
                <p className={`text-sm ${t.muted}`}>첫 번째 기도 요청을 남겨보세요.</p>
              </div>
            ) : (
              list.map((r, i) => {
                const id = str(r.id);
                const anonymousPost = r.is_anonymous === true || r.is_anonymous === 1;
                const count = counts[id] ?? (Number(r.pray_count) || 0);
                return (
                  <article key={id || i} className={`rounded-2xl p-5 ${t.card}`}>
                    {r.is_answered === true || r.is_answered === 1 ? (
                      <span className="mb-2 inline-flex items-center gap-1 rounded-full bg-green-50 px-2 py-0.5 text-xs font-semibold text-green-700">
                        <CheckCircle2 size={12} aria-hidden /> 응답된 기도
                      </span>
                    ) : null}
                    <div className="flex items-center gap-2">
                      <span className="flex h-8 w-8 items-center justify-center rounded-full bg-zinc-200 text-sm font-bold text-zinc-700">
                        {anonymousPost ? "?" : str(r.author_name).charAt(0)}
                      </span>
                      <span className="font-medium">{anonymousPost ? "익명" : str(r.author_name)}</span>
                      <span className={`text-xs ${t.muted}`}>{timeAgo(r.created_at)}</span>
                    </div>
                    <p className="mt-3 whitespace-pre-line break-keep">{str(r.content)}</p>
                    <button
                      type="button"
                      disabled={prayed.has(id)}
                      onClick={() => void pray(r)}
                      className={`mt-4 rounded-full px-4 py-1.5 text-sm ${prayed.has(id) ? "bg-teal-600 text-white" : t.card}`}
                    >
                      {FOLDED_HANDS} 함께 기도합니다{count > 0 ? ` ${count}` : ""}
                    </button>
                  </article>
                );
              })
            )}
          </RevealItem>
          <RevealItem className="mt-8">
            <AnimatePresence mode="wait">
              <motion.div key={area} initial={{ opacity: 0 }} animate={{ opacity: 1 }} exit={{ opacity: 0 }}>
                {area === "button" ? (
                  <button
                    type="button"
                    onClick={() => setArea(member ? "form" : "login")}
                    className="w-full rounded-2xl bg-teal-600 py-4 font-semibold text-white"
                  >
                    {FOLDED_HANDS} 기도 요청 남기기
                  </button>
                ) : area === "login" ? (
                  <MemberLoginCard siteKey={siteKey} dark={tone.dark} onClose={() => setArea("button")} onSuccess={() => setArea("form")} />
                ) : (
                  <div className={`rounded-2xl p-5 ${t.card}`} data-prayer-form>
                    <h3 className="mb-3 font-bold">기도 요청 남기기</h3>
                    <textarea
                      rows={4}
                      value={text}
                      onChange={(e) => setText(e.target.value)}
                      placeholder="기도 제목을 작성해주세요..."
                      className="w-full rounded-lg border border-zinc-200 bg-transparent p-3 outline-none"
                    />
                    {content.allowAnonymous !== false ? (
                      <label className="mt-2 flex items-center gap-2 text-sm">
                        <input type="checkbox" checked={anonymous} onChange={(e) => setAnonymous(e.target.checked)} /> 익명으로 작성
                      </label>
                    ) : null}
                    <div className="mt-4 flex gap-2">
                      <button
                        type="button"
                        disabled={sending || !text.trim()}
                        onClick={() => void submit()}
                        className="flex items-center gap-2 rounded-lg bg-teal-600 px-4 py-2 font-semibold text-white disabled:opacity-50"
                      >
                        {sending ? <Loader2 size={16} className="animate-spin" aria-hidden /> : null} 기도 요청하기
                      </button>
                      <button type="button" onClick={() => setArea("button")} className="rounded-lg px-4 py-2">
                        취소
                      </button>
                    </div>
                  </div>
                )}
              </motion.div>
            </AnimatePresence>
          </RevealItem>
        </Reveal>
      </SectionBody>
    </div>
  );
}
