"use client";
// "💬 소그룹 게시판 관리": posts of one small group or of all, with
// deletion. The known groups are rebuilt only from an "all" read.
import { MessageCircle, Trash2 } from "lucide-react";
import { useCallback, useEffect, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { controlClass } from "@/components/common/field";
import { IconButton } from "@/components/common/icon-button";
import type { PostRow } from "@/lib/data/rows";
import { koreanDate } from "@/lib/dates";
import { deletePost, getPosts } from "@/lib/outreach/community-data";
import { knownValues } from "@/lib/outreach/sermons";

import { EmptyRow, Initial, PlaceholderRows, PostTypeBadge, td, th } from "./community-rows";

type Notify = (kind: "success" | "error", message: string) => void;

export function PostsTab({ notify }: { notify: Notify }) {
  const db = useDb();
  const [group, setGroup] = useState("all");
  const [groups, setGroups] = useState<string[]>([]);
  const [rows, setRows] = useState<PostRow[]>([]);
  const [loading, setLoading] = useState(true);

  const load = useCallback(async () => {
    const res = await getPosts(db, group === "all" ? undefined : group);
    if (res.error) notify("error", "게시글을 불러올 수 없습니다.");
    else {
      setRows(res.data);
      if (group === "all") setGroups(knownValues(res.data.map((r) => r.small_group)));
    }
    setLoading(false);
  }, [db, group, notify]);
  useEffect(() => {
    void load();
  }, [load]);

  const remove = async (row: PostRow) => {
    if (!window.confirm(`"${row.title}" 게시글을 삭제하시겠습니까?`)) return;
    const res = await deletePost(db, row.id);
    if (res.error) {
      notify("error", "삭제에 실패했습니다.");
      return;
    }
    notify("success", "게시글이 삭제되었습니다.");
    await load();
  };

  return (
    <div className="flex flex-col gap-3" data-posts-tab="">
      <div className="flex items-center gap-2">
        <select aria-label="소그룹" className={`${controlClass} w-auto`} value={group} onChange={(e) => setGroup(e.target.value)}>
          <option value="all">전체 소그룹</option>
          {groups.map((g) => (
            <option key={g} value={g}>
              {g}
            </option>
          ))}
        </select>
        <span className="text-[12px] text-text-tertiary">총 {rows.length}건</span>
      </div>
      <div className="overflow-x-auto rounded-xl border border-line bg-card">
        <table className="w-full min-w-[720px]">
          <thead className="border-b border-line">
            <tr>
              {["작성자", "제목", "소그룹", "유형", "작성일", "관리"].map((h) => (
                <th key={h} className={th}>
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {loading ? (
              <PlaceholderRows columns={6} />
            ) : rows.length === 0 ? (
              <EmptyRow columns={6} icon={<MessageCircle size={24} aria-hidden />} text="게시글이 없습니다." />
            ) : (
              rows.map((r) => (
                <tr key={r.id} className="border-b border-line-soft" data-post={r.id}>
                  <td className={td}>
                    <span className="flex items-center gap-2">
                      <Initial text={r.author_name ? r.author_name.charAt(0) : "?"} />
                      {r.author_name || "—"}
                    </span>
                  </td>
                  <td className={`${td} max-w-[280px] truncate`} title={r.title}>
                    {r.title}
                  </td>
                  <td className={td}>{r.small_group ? <span className="rounded bg-fill px-2 py-0.5 text-[12px]">{r.small_group}</span> : "—"}</td>
                  <td className={td}>
                    <PostTypeBadge type={r.post_type} />
                  </td>
                  <td className={`${td} whitespace-nowrap`}>{koreanDate(r.created_at)}</td>
                  <td className={td}>
                    <IconButton icon={Trash2} label="삭제" tone="danger" size={14} onClick={() => void remove(r)} />
                  </td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      </div>
    </div>
  );
}
