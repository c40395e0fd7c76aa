"use client";
// "🙏 기도 요청 관리": every request, filtered in the page, with approval
// and answer toggles and deletion. Each change reads the list again.
import { Check, Eye, EyeOff, Heart, Trash2 } from "lucide-react";
import { useCallback, useEffect, useState } from "react";

import { useDb } from "@/components/common/db-provider";
import { IconButton } from "@/components/common/icon-button";
import type { PrayerRequestRow } from "@/lib/data/rows";
import { koreanDate } from "@/lib/dates";
import { deletePrayerRequest, getPrayerRequests, updatePrayerRequest } from "@/lib/outreach/community-data";

import { EmptyRow, Initial, PlaceholderRows, td, th } from "./community-rows";

type Filter = "all" | "pending" | "answered";
const FILTERS: Array<[Filter, string]> = [
  ["all", "전체"],
  ["pending", "승인 대기"],
  ["answered", "응답됨"],
];
type Notify = (kind: "success" | "error", message: string) => void;

export function PrayerTab({ notify }: { notify: Notify }) {
  const db = useDb();
  const [filter, setFilter] = useState<Filter>("all");
  const [rows, setRows] = useState<PrayerRequestRow[]>([]);
  const [loading, setLoading] = useState(true);

  const load = useCallback(async () => {
    const res = await getPrayerRequests(db);
    if (res.error) notify("error", "기도 요청을 불러올 수 없습니다.");
    else setRows(res.data);
    setLoading(false);
  }, [db, notify]);
  useEffect(() => {
    void load();
  }, [load, filter]);

  const shown = rows.filter((r) => (filter === "pending" ? !r.is_approved : filter === "answered" ? !!r.is_answered : true));

  const toggle = async (row: PrayerRequestRow, key: "is_approved" | "is_answered") => {
    const was = !!row[key];
    const res = await updatePrayerRequest(db, row.id, { [key]: !was });
    if (res.error) {
      notify("error", "상태 변경에 실패했습니다.");
      return;
    }
    if (key === "is_approved") notify("success", was ? "승인이 취소되었습니다." : "승인 처리되었습니다.");
    else notify("success", was ? "응답 상태가 취소되었습니다." : "응답됨으로 표시되었습니다.");
    await load();
  };
  const remove = async (row: PrayerRequestRow) => {
    if (!window.confirm("이 기도 요청을 삭제하시겠습니까?")) return;
    const res = await deletePrayerRequest(db, row.id);
    if (res.error) {
      notify("error", "삭제에 실패했습니다.");
      return;
    }
    notify("success", "기도 요청이 삭제되었습니다.");
    await load();
  };

  return (
    <div className="flex flex-col gap-3" data-prayer-tab="">
      <div className="flex flex-wrap items-center gap-2">
        {FILTERS.map(([key, label]) => (
          <button key={key} type="button" aria-pressed={filter === key} onClick={() => setFilter(key)} className={`rounded-full px-3 py-1 text-[12px] ${filter === key ? "bg-brand text-on-brand" : "bg-fill text-text-secondary"}`}>
            {label}
          </button>
        ))}
        <span className="ml-2 text-[12px] text-text-tertiary">총 {shown.length}건</span>
      </div>
      <div className="overflow-x-auto rounded-xl border border-line bg-card">
        <table className="w-full min-w-[760px]">
          <thead className="border-b border-line">
            <tr>
              {["작성자", "내용", "기도 수", "작성일", "승인", "응답", "관리"].map((h) => (
                <th key={h} className={th}>
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {loading ? (
              <PlaceholderRows columns={7} />
            ) : shown.length === 0 ? (
              <EmptyRow columns={7} icon={<Heart size={24} aria-hidden />} text="기도 요청이 없습니다." />
            ) : (
              shown.map((r) => (
                <tr key={r.id} className="border-b border-line-soft" data-prayer={r.id}>
                  <td className={td}>
                    <span className="flex items-center gap-2">
                      <Initial text={r.is_anonymous || !r.author_name ? "?" : r.author_name.charAt(0)} />
                      {r.is_anonymous ? <span className="italic text-text-tertiary">익명</span> : r.author_name || "—"}
                    </span>
                  </td>
                  <td className={`${td} max-w-[320px] truncate`} title={r.content}>
                    {r.content}
                  </td>
                  <td className={td}>
                    <span className="inline-flex items-center gap-1">
                      <Heart size={12} className="text-danger" aria-hidden /> {r.pray_count ?? 0}
                    </span>
                  </td>
                  <td className={`${td} whitespace-nowrap`}>{koreanDate(r.created_at)}</td>
                  <td className={td}>
                    <button type="button" data-approve="" onClick={() => void toggle(r, "is_approved")} className={`inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-[12px] ${r.is_approved ? "bg-success-soft text-success" : "bg-warning-soft text-warning"}`}>
                      {r.is_approved ? <Eye size={12} aria-hidden /> : <EyeOff size={12} aria-hidden />}
                      {r.is_approved ? " 승인됨" : " 대기"}
                    </button>
                  </td>
                  <td className={td}>
                    <button type="button" data-answer="" onClick={() => void toggle(r, "is_answered")} className={`inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-[12px] ${r.is_answered ? "bg-accent text-brand" : "bg-fill text-text-secondary"}`}>
                      {r.is_answered ? (
                        <>
                          <Check size={12} aria-hidden /> 응답됨
                        </>
                      ) : (
                        "미응답"
                      )}
                    </button>
                  </td>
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
