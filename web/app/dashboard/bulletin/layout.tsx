// The bulletin pages load the faces that the print designs use (bundled from
// their npm packages; the app's own text keeps the system fonts, as it names
// none of these families); the print frame copies these rules with the page's.
import "pretendard/dist/web/variable/pretendardvariable-dynamic-subset.css";
import "wanted-sans/fonts/webfonts/variable/split/WantedSansVariable.css";
import "@fontsource/gowun-batang/400.css";
import "@fontsource/gowun-batang/700.css";
import type { ReactNode } from "react";

export default function BulletinLayout({ children }: Readonly<{ children: ReactNode }>) {
  return children;
}
