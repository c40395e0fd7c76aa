import type { Metadata } from "next";

import { AboutPage } from "@/components/marketing/about-page";

export const metadata: Metadata = { title: "소개 — 라수" };

export default function Page() {
  return <AboutPage />;
}
