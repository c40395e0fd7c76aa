import type { Metadata } from "next";

import { SecurityPage } from "@/components/marketing/security-page";

export const metadata: Metadata = { title: "보안과 데이터 — 라수" };

export default function Page() {
  return <SecurityPage />;
}
