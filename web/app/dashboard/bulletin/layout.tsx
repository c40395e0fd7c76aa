// The bulletin pages load the serif face that the print designs use (bundled
// from its npm package); the print frame copies these rules with the page's.
import "@fontsource/gowun-batang/400.css";
import "@fontsource/gowun-batang/700.css";
import type { ReactNode } from "react";

export default function BulletinLayout({ children }: Readonly<{ children: ReactNode }>) {
  return children;
}
