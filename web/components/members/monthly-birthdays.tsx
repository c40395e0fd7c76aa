"use client";
// The monthly birthday list (lunar birthdays converted to this year's solar
// day), moved month by month across years, on screen and printed. Members
// who died or left are not listed (the birthday read leaves them out).
import { ChevronLeft, ChevronRight, Printer } from "lucide-react";
import { useEffect, useRef, useState } from "react";

import { Button } from "@/components/common/button";
import { IconButton } from "@/components/common/icon-button";
import { Modal } from "@/components/common/modal";
import { useDb } from "@/components/common/db-provider";
import { useLatestLoad } from "@/components/common/use-latest-load";
import { getMembersWithBirthdays, type BirthdayMember } from "@/lib/members/data";
import { monthlyBirthdayRows, shiftMonth, startMonth } from "@/lib/members/outputs";
import { printElement } from "@/lib/print";

export const BIRTHDAY_AREA_ID = "monthly-birthdays-print-area";
// The list carries no padding of its own: without a margin on the paper its
// words would be printed at the paper's edge, where printers cannot print.
const BIRTHDAY_PRINT_MARGIN = "15mm";

export function MonthlyBirthdaysDialog({ start = "next", onClose }: { start?: "this" | "next"; onClose: () => void }) {
  const db = useDb();
  const [ym, setYm] = useState(() => startMonth(start, new Date()));
  const [members, setMembers] = useState<BirthdayMember[]>([]);
  const [loading, setLoading] = useState(true);
  const holder = useRef<HTMLDivElement>(null);
  const latest = useLatestLoad();

  useEffect(() => {
    const isLatest = latest();
    void getMembersWithBirthdays(db)
      .then((res) => {
        if (isLatest()) setMembers(res.error ? [] : res.data);
      })
      .catch(() => undefined)
      .finally(() => {
        if (isLatest()) setLoading(false);
      });
  }, [db, latest]);

  // A press outside the dialog's card closes it.
  useEffect(() => {
    const onDown = (e: MouseEvent) => {
      const card = holder.current?.querySelector('[role="dialog"]');
      if (card && e.target instanceof Node && !card.contains(e.target)) onClose();
    };
    document.addEventListener("mousedown", onDown);
    return () => document.removeEventListener("mousedown", onDown);
  }, [onClose]);

  const rows = loading ? [] : monthlyBirthdayRows(members, ym);
  const heading = `${ym.year}년 ${ym.month}월`;
  return (
    <div ref={holder}>
      <Modal
        title="월별 생일자"
        onClose={onClose}
        width="max-w-[560px]"
        data-monthly-birthdays
        footer={
          <Button variant="primary" disabled={loading} onClick={() => printElement(`#${BIRTHDAY_AREA_ID}`, { title: `${heading} 생일자`, margin: BIRTHDAY_PRINT_MARGIN })} data-birthdays-print>
            <Printer size={14} aria-hidden />
            {" 인쇄"}
          </Button>
        }
      >
        <div className="flex items-center justify-center gap-3">
          <IconButton icon={ChevronLeft} label="이전 달" onClick={() => setYm((v) => shiftMonth(v, -1))} />
          <span className="min-w-[120px] text-center text-[15px] font-bold text-text" data-birthday-month>
            {heading}
          </span>
          <IconButton icon={ChevronRight} label="다음 달" onClick={() => setYm((v) => shiftMonth(v, 1))} />
        </div>
        <div id={BIRTHDAY_AREA_ID} className="text-[13px] text-text">
          <h1 className="hidden text-[18px] font-bold print:block">{heading} 생일자 명단</h1>
          {loading ? (
            <p role="status" className="text-text-secondary">
              불러오는 중…
            </p>
          ) : rows.length === 0 ? (
            <p className="text-text-secondary">{ym.month}월 생일자가 없습니다.</p>
          ) : (
            <table className="w-full border-collapse" data-birthday-table>
              <thead>
                <tr className="border-b border-line text-left text-[12px] text-text-secondary">
                  <th className="py-1.5">날짜</th>
                  <th className="py-1.5">이름</th>
                  <th className="py-1.5">직분</th>
                  <th className="py-1.5">생일</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((r) => (
                  <tr key={r.id} className="border-b border-line-soft" data-birthday-row>
                    <td className="py-1.5">{r.day}</td>
                    <td className="py-1.5">{r.name}</td>
                    <td className="py-1.5">{r.role}</td>
                    <td className="py-1.5">{r.birthday}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </div>
      </Modal>
    </div>
  );
}
