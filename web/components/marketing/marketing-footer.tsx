// The product pages' footer: the brand, the line, three link columns and the
// closing note.
import Link from "next/link";

import { FOOTER_COLUMNS, HOME } from "@/lib/marketing/content";

import { BrandMark } from "./brand-mark";

export function MarketingFooter() {
  return (
    <footer className="border-t border-line bg-page-alt">
      <div className="mx-auto grid max-w-6xl gap-10 px-5 py-14 md:grid-cols-[1.4fr_repeat(3,1fr)]">
        <div className="flex flex-col gap-3">
          <Link href={HOME} className="flex items-center gap-2.5">
            <BrandMark />
          </Link>
          <p className="max-w-xs text-sm leading-relaxed text-text-secondary">목회자는 사역에 집중할 수 있게, 행정은 라수가 함께합니다.</p>
        </div>
        {FOOTER_COLUMNS.map((column) => (
          <div key={column.title}>
            <h2 className="text-sm font-semibold text-text">{column.title}</h2>
            <ul className="mt-3 flex flex-col gap-2">
              {column.links.map((link) => (
                <li key={link.label}>
                  <Link href={link.href} className="text-sm text-text-secondary transition-colors hover:text-brand-strong">
                    {link.label}
                  </Link>
                </li>
              ))}
            </ul>
          </div>
        ))}
      </div>
      <div className="border-t border-line">
        <p className="mx-auto max-w-6xl px-5 py-5 text-xs text-text-tertiary">교인 정보는 교회 컴퓨터에만 보관됩니다.</p>
      </div>
    </footer>
  );
}
