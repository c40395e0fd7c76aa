import type { Metadata, Viewport } from "next";
import localFont from "next/font/local";
import type { ReactNode } from "react";

import { DbProvider } from "@/components/common/db-provider";
import { KoreanValidity } from "@/components/common/korean-validity";

import "./globals.css";

// Geist and Geist Mono are served from the front end's own files (taken
// from the "geist" package at build time), each with a metric-adjusted
// fallback. Neither is fetched ahead (no preload): the app's own styles name
// the system fonts, so a page fetches them only if it sets its text in them.
const geistSans = localFont({
  src: "../node_modules/geist/dist/fonts/geist-sans/Geist-Variable.woff2",
  variable: "--font-geist-sans",
  weight: "100 900",
  display: "swap",
  preload: false,
});

const geistMono = localFont({
  src: "../node_modules/geist/dist/fonts/geist-mono/GeistMono-Variable.woff2",
  variable: "--font-geist-mono",
  weight: "100 900",
  display: "swap",
  adjustFontFallback: false,
  preload: false,
  fallback: ["ui-monospace", "SFMono-Regular", "Menlo", "monospace"],
});

const TITLE = "라수 — 교회 행정 동역자";
const SHARE_DESCRIPTION = "목회자는 사역에 집중할 수 있게. 라수가 행정 동역자가 되어드립니다.";

export const metadata: Metadata = {
  title: TITLE,
  description:
    "주보 편집, 교적 관리, 문서 발급, 홈페이지 제작까지. 13가지 교회 행정 기능이 하나의 플랫폼에. 미자립·개척교회를 위해 설계된 교회 행정 프로그램.",
  keywords: ["교회 관리", "교적 관리", "스마트 주보", "교회 홈페이지", "ChMS", "교회 행정"],
  openGraph: { title: TITLE, description: SHARE_DESCRIPTION, type: "website" },
  twitter: { card: "summary", title: TITLE, description: SHARE_DESCRIPTION },
};

export const viewport: Viewport = {
  width: "device-width",
  initialScale: 1,
};

export default function RootLayout({ children }: Readonly<{ children: ReactNode }>) {
  return (
    // data-scroll-behavior: the router jumps to the top of a new page instead
    // of smooth-scrolling there from where the last one was left (a link in
    // a footer); in-page anchors still scroll smoothly.
    <html lang="ko" data-scroll-behavior="smooth" className={`${geistSans.variable} ${geistMono.variable} h-full antialiased`}>
      <body className="flex min-h-full flex-col">
        <KoreanValidity />
        <DbProvider>{children}</DbProvider>
      </body>
    </html>
  );
}
