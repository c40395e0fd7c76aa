import type { Metadata } from "next";

import { DownloadPage } from "@/components/marketing/download-page";

export const metadata: Metadata = { title: "다운로드 — 라수" };

export default function Page() {
  return <DownloadPage />;
}
