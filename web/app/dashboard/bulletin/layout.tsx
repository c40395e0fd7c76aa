// The bulletin pages load the web fonts that the print designs use and the
// system lacks: Gowun Batang, bundled from its npm package (the app's own
// text keeps the system fonts, as it names none of these families; the print
// frame copies these rules with the page's). Pretendard and Wanted Sans are
// not web fonts here: the desktop shell gives them to fontconfig at start, so
// the web process makes their faces once instead of once per page load.
import "@fontsource/gowun-batang/400.css";
import "@fontsource/gowun-batang/700.css";
import type { ReactNode } from "react";

export default function BulletinLayout({ children }: Readonly<{ children: ReactNode }>) {
  return children;
}
