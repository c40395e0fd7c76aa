// "Windows용 다운로드": every one of them leads to the download page, never
// to the installer itself.
import { Download } from "lucide-react";
import Link from "next/link";

import { DOWNLOAD_PAGE } from "@/lib/marketing/content";

export function DownloadLink({ className = "" }: { className?: string }) {
  return (
    <Link
      href={DOWNLOAD_PAGE}
      data-download-link
      className={`inline-flex items-center justify-center gap-2 rounded-xl bg-brand px-5 py-3 text-sm font-semibold text-on-brand shadow-elevation-md transition-colors hover:bg-brand-strong ${className}`}
    >
      <Download className="size-4" aria-hidden />
      Windows용 다운로드
    </Link>
  );
}
