import type { Metadata } from "next";

import { FeaturesPage } from "@/components/marketing/features-page";

export const metadata: Metadata = { title: "기능 — 라수" };

export default function Page() {
  return <FeaturesPage />;
}
