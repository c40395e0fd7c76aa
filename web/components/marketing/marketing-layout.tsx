// The product pages' shared layout: the fixed bar, the main area below its
// 4 rem, and the footer, inside the motion root.
import type { ReactNode } from "react";

import { MarketingFooter } from "./marketing-footer";
import { MarketingNav } from "./marketing-nav";
import { MotionRoot } from "./motion";

export function MarketingLayout({ children }: { children: ReactNode }) {
  return (
    <MotionRoot>
      <MarketingNav />
      <main className="flex-1 pt-16">{children}</main>
      <MarketingFooter />
    </MotionRoot>
  );
}
