// The product pages ("/", "/features", "/security", "/download", "/about")
// share one layout. They read no data and call nothing of the shell, and
// their motion library loads with them alone, never with the dashboard.
import type { ReactNode } from "react";

import { MarketingLayout } from "@/components/marketing/marketing-layout";

export default function Layout({ children }: { children: ReactNode }) {
  return <MarketingLayout>{children}</MarketingLayout>;
}
