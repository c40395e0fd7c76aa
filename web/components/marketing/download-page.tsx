// "/download": the installer button (a plain link to the installer's
// address, which wherever the pages are hosted serves; the app's own asset
// server has no such file and shows the home page), the three steps and the
// closing strip.
import { ArrowRight, Download } from "lucide-react";
import Link from "next/link";

import { INSTALLER } from "@/lib/marketing/content";
import { HERO_DELAYS } from "@/lib/marketing/motion";

import { Rise, Stagger, StaggerItem } from "./motion";
import { SectionHeading } from "./section-heading";

const STEPS: Array<{ title: string; line: string }> = [
  { title: "설치 파일 다운로드", line: "위의 버튼으로 설치 파일을 받아 실행합니다." },
  { title: "교회 정보 등록", line: "교회 이름과 담임 목회자 등 기본 정보를 적습니다." },
  { title: "바로 시작", line: "엑셀 명부를 가져오거나 이번 주 주보부터 만들어 봅니다." },
];

export function DownloadPage() {
  return (
    <>
      <section className="relative overflow-hidden px-5 pb-20 pt-20 text-center">
        <div className="hero-grid-pattern hero-grid-fade pointer-events-none absolute inset-0" aria-hidden />
        <div className="hero-glow pointer-events-none absolute inset-0" aria-hidden />
        <div className="relative mx-auto max-w-3xl">
          <Rise delay={HERO_DELAYS.badge}>
            <span className="eyebrow-pill">Windows 10 이상</span>
          </Rise>
          <Rise delay={HERO_DELAYS.heading}>
            <h1 className="mt-6 text-4xl font-extrabold tracking-tight text-text md:text-5xl">라수 데스크톱 앱</h1>
          </Rise>
          <Rise delay={HERO_DELAYS.lead}>
            <p className="mt-5 text-lg leading-relaxed text-text-secondary">
              교회 컴퓨터에 설치해 쓰는 교회 행정 프로그램입니다. 교인 정보는 그 컴퓨터에만 저장됩니다.
            </p>
          </Rise>
          <Rise delay={HERO_DELAYS.actions} className="mt-8 flex justify-center">
            {/* A plain link, not an in-app navigation: the installer is a file. */}
            <a
              href={INSTALLER}
              data-installer-link
              className="inline-flex items-center gap-2 rounded-xl bg-brand px-6 py-3.5 text-base font-semibold text-on-brand shadow-elevation-md transition-colors hover:bg-brand-strong"
            >
              <Download className="size-5" aria-hidden />
              Windows용 라수 다운로드
            </a>
          </Rise>
        </div>
      </section>

      <section className="bg-page-alt px-5 py-24">
        <SectionHeading eyebrow="간편한 시작" title="설치부터 사용까지 3단계" />
        <Stagger className="mx-auto mt-12 grid max-w-5xl gap-5 md:grid-cols-3">
          {STEPS.map((step, i) => (
            <StaggerItem key={step.title} className="relative overflow-hidden rounded-2xl border border-line bg-card p-6">
              <span className="absolute right-4 top-2 text-6xl font-extrabold text-fill" aria-hidden>
                {i + 1}
              </span>
              <h3 className="relative mt-8 text-lg font-bold text-text">{step.title}</h3>
              <p className="relative mt-2 text-sm leading-relaxed text-text-secondary">{step.line}</p>
            </StaggerItem>
          ))}
        </Stagger>
      </section>

      <section className="px-5 py-16">
        <div className="mx-auto flex max-w-4xl flex-col items-center gap-4 text-center">
          <p className="text-base font-semibold text-text">설치 전에 더 알아보고 싶으시다면</p>
          <div className="flex flex-col items-center gap-2 text-sm font-semibold text-brand-strong md:flex-row md:gap-3">
            <Link href="/features" className="inline-flex items-center gap-1 hover:underline">
              기능 살펴보기
              <ArrowRight className="size-4" aria-hidden />
            </Link>
            <span className="hidden text-text-tertiary md:inline" aria-hidden>
              ·
            </span>
            <Link href="/security" className="inline-flex items-center gap-1 hover:underline">
              보안과 데이터 알아보기
              <ArrowRight className="size-4" aria-hidden />
            </Link>
          </div>
        </div>
      </section>
    </>
  );
}
