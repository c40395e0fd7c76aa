// The product home page ("/"): hero with the dashboard mock-up and its
// chips, the four points, the problems, the feature carousel, privacy,
// compliance, the comparison, the belief and the closing band. It is also
// what the app shows for an address it does not know.
import { ArrowRight, Check, CircleAlert, FileSpreadsheet, FileStack, HardDrive, Layers, Lock, Puzzle, ShieldCheck, Users, X, type LucideIcon } from "lucide-react";
import Link from "next/link";

import { COMPARISON_ROWS, HERO_CHIPS } from "@/lib/marketing/content";
import { HERO_DELAYS, HERO_SHOT, PRIVACY_DOT_PERIOD } from "@/lib/marketing/motion";

import { CallToAction } from "./call-to-action";
import { ComplianceProgressCard } from "./compliance-progress-card";
import { DashboardMock } from "./dashboard-mock";
import { DownloadLink } from "./download-link";
import { FeatureCarousel } from "./feature-carousel";
import { Bob, Reveal, Rise, RunningDot, Stagger, StaggerItem } from "./motion";
import { ProductWindowFrame } from "./product-window-frame";
import { SectionHeading } from "./section-heading";

function TextLink({ href, children, tone = "light" }: { href: string; children: string; tone?: "light" | "ink" }) {
  return (
    <Link
      href={href}
      className={`inline-flex items-center gap-1.5 text-sm font-semibold ${tone === "ink" ? "text-on-ink hover:text-ink-text" : "text-brand-strong hover:underline"}`}
    >
      {children}
      <ArrowRight className="size-4" aria-hidden />
    </Link>
  );
}

function Hero() {
  return (
    <section className="relative overflow-hidden px-5 pb-10 pt-16 md:pt-24">
      <div className="hero-grid-pattern pointer-events-none absolute inset-0" aria-hidden />
      <div className="hero-glow pointer-events-none absolute inset-0" aria-hidden />
      <div className="hero-glow-violet pointer-events-none absolute -right-40 top-10 size-[28rem]" aria-hidden />
      <div className="relative mx-auto max-w-4xl text-center">
        <Rise delay={HERO_DELAYS.badge}>
          <span className="eyebrow-pill">Windows 데스크톱 · 교회 행정 올인원</span>
        </Rise>
        <Rise delay={HERO_DELAYS.heading}>
          <h1 className="mt-6 text-4xl font-extrabold leading-[1.2] tracking-tight text-text md:text-6xl">
            사역에만 집중하세요.
            <br />
            행정은 <span className="bg-linear-to-r from-brand to-violet bg-clip-text text-transparent">라수</span>가 함께합니다.
          </h1>
        </Rise>
        <Rise delay={HERO_DELAYS.lead}>
          <p className="mx-auto mt-6 max-w-2xl text-lg leading-relaxed text-text-secondary">
            교적, 헌금, 주보, 노회 서류까지 교회 행정을 하나의 앱에서 처리하세요. 교인 정보는 교회 컴퓨터에만 보관됩니다.
          </p>
        </Rise>
        <Rise delay={HERO_DELAYS.actions} className="mt-8 flex flex-col items-center justify-center gap-3 sm:flex-row">
          <DownloadLink />
          <Link
            href="/features"
            className="inline-flex items-center gap-1.5 rounded-xl border border-line bg-card px-5 py-3 text-sm font-semibold text-text shadow-elevation-sm transition-colors hover:bg-hover"
          >
            기능 살펴보기
            <ArrowRight className="size-4" aria-hidden />
          </Link>
        </Rise>
        <Rise delay={HERO_DELAYS.note}>
          <p className="mt-4 text-xs text-text-tertiary">설치 후 바로 시작 · 교인 데이터 외부 전송 없음</p>
        </Rise>
      </div>
      <div className="relative mx-auto mt-14 max-w-5xl">
        <Rise delay={HERO_SHOT.delay} distance={HERO_SHOT.distance} duration={HERO_SHOT.duration} className="shot-fade-mask">
          <ProductWindowFrame title="라수 — 종합 대시보드">
            <DashboardMock />
          </ProductWindowFrame>
        </Rise>
        {HERO_CHIPS.map((chip, i) => (
          <Bob
            key={chip.title}
            distance={chip.bob}
            period={chip.period}
            delay={chip.delay}
            className={`absolute z-10 ${chip.from === "md" ? "hidden md:block" : "hidden lg:block"} ${
              ["-left-8 -top-5", "-right-6 top-40", "-left-10 bottom-12"][i]
            }`}
          >
            <div className="flex items-center gap-2.5 rounded-xl border border-line bg-card px-3.5 py-2.5 shadow-elevation-lg">
              <span className="flex size-7 items-center justify-center rounded-full bg-success-soft text-success" aria-hidden>
                <Check className="size-4" />
              </span>
              <span className="text-left">
                <span className="block text-xs font-bold text-text">{chip.title}</span>
                <span className="block text-[11px] text-text-tertiary">{chip.line}</span>
              </span>
            </div>
          </Bob>
        ))}
      </div>
    </section>
  );
}

const POINTS: Array<{ icon: LucideIcon; title: string; line: string }> = [
  { icon: HardDrive, title: "교인 정보 로컬 보관", line: "민감한 자료는 교회 컴퓨터에만 둡니다." },
  { icon: FileStack, title: "교단 표준 서식 내장", line: "노회 제출 서식이 처음부터 들어 있습니다." },
  { icon: FileSpreadsheet, title: "엑셀 명부 가져오기", line: "쓰던 명부를 그대로 옮겨 옵니다." },
  { icon: Layers, title: "하나의 앱으로 통합", line: "여러 도구를 오갈 필요가 없습니다." },
];

const PROBLEMS: Array<{ icon: LucideIcon; title: string; line: string }> = [
  { icon: Users, title: "행정 인력의 부족", line: "사무 간사 없이 목회자 혼자 설교 준비와 행정을 함께 떠안는 교회가 대부분입니다." },
  { icon: CircleAlert, title: "매년 돌아오는 노회 검사", line: "해마다 서식을 찾고 자료를 모으느라 검사 철이면 며칠씩 밤을 새웁니다." },
  { icon: Puzzle, title: "파편화된 행정 도구", line: "엑셀, 문서 파일, 수첩에 흩어진 자료는 찾기도 맞추기도 어렵습니다." },
];

function PrivacyDiagram() {
  return (
    <div className="flex flex-col items-center">
      <div className="w-full rounded-2xl border border-ink-line bg-ink-card p-5">
        <p className="flex items-center gap-2 text-sm font-bold text-on-ink">
          <Lock className="size-4" aria-hidden />
          교회 컴퓨터 (로컬)
        </p>
        <div className="mt-3 flex flex-wrap gap-2">
          {["교적부", "헌금 내역", "회의록", "심방 기록"].map((tag) => (
            <span key={tag} className="rounded-lg border border-ink-line px-2.5 py-1 text-xs text-ink-text">
              {tag}
            </span>
          ))}
        </div>
        <p className="mt-3 text-xs text-ink-text">● 이 데이터는 이 상자를 벗어나지 않습니다</p>
      </div>
      <div className="flex items-center gap-3 py-2">
        <span className="relative h-14 w-px bg-ink-line">
          {/* The line is 56 px high; the 8 px dot runs its length. */}
          <RunningDot period={PRIVACY_DOT_PERIOD} distance={48} className="bg-brand" />
        </span>
        <span className="text-xs text-ink-text">공개용 콘텐츠만 선택적으로 발행</span>
      </div>
      <div className="w-full rounded-2xl border border-ink-line bg-ink-card p-5">
        <p className="text-sm font-bold text-on-ink">클라우드 (공개 영역)</p>
        <div className="mt-3 flex flex-wrap gap-2">
          {["교회 홈페이지", "모바일 주보", "설교 영상 링크"].map((tag) => (
            <span key={tag} className="rounded-lg border border-ink-line px-2.5 py-1 text-xs text-ink-text">
              {tag}
            </span>
          ))}
        </div>
      </div>
    </div>
  );
}

export function HomePage() {
  return (
    <>
      <Hero />

      <section className="border-y border-line bg-page-alt px-5 py-10">
        <Stagger className="mx-auto grid max-w-6xl grid-cols-1 gap-6 sm:grid-cols-2 lg:grid-cols-4">
          {POINTS.map(({ icon: Icon, title, line }) => (
            <StaggerItem key={title} className="flex items-start gap-3">
              <span className="flex size-10 shrink-0 items-center justify-center rounded-xl bg-brand-soft text-brand-strong" aria-hidden>
                <Icon className="size-5" />
              </span>
              <span>
                <span className="block text-sm font-bold text-text">{title}</span>
                <span className="mt-0.5 block text-xs leading-relaxed text-text-secondary">{line}</span>
              </span>
            </StaggerItem>
          ))}
        </Stagger>
      </section>

      <section className="px-5 py-24">
        <SectionHeading eyebrow="작은 교회의 현실" title="교회 행정, 늘 마음 한편의 짐이 되진 않으셨나요?">
          말씀을 준비하고 성도를 돌보는 시간보다 서류와 명부에 쓰는 시간이 더 길어지곤 합니다.
        </SectionHeading>
        <Stagger className="mx-auto mt-12 grid max-w-6xl gap-5 md:grid-cols-3">
          {PROBLEMS.map(({ icon: Icon, title, line }) => (
            <StaggerItem key={title} className="card-hover-lift rounded-2xl border border-line bg-card p-6">
              <Icon className="size-6 text-brand" aria-hidden />
              <h3 className="mt-4 text-lg font-bold text-text">{title}</h3>
              <p className="mt-2 text-sm leading-relaxed text-text-secondary">{line}</p>
            </StaggerItem>
          ))}
        </Stagger>
      </section>

      <section id="features" className="scroll-mt-24 bg-page-alt px-5 py-24">
        <SectionHeading eyebrow="올인원 기능" title="교회에 필요한 행정 기능을 하나로">
          주보, 교적, 재정, 노회 서류, 홈페이지와 문자까지. 따로 놀던 일들이 하나의 자료 위에서 이어집니다.
        </SectionHeading>
        <Reveal className="mx-auto mt-12 max-w-6xl">
          <FeatureCarousel />
        </Reveal>
        <div className="mx-auto mt-10 flex max-w-6xl flex-col items-center gap-5">
          <TextLink href="/features">모든 기능 자세히 보기</TextLink>
          <div className="flex flex-wrap items-center justify-center gap-2 text-sm text-text-secondary">
            {["설교 아카이브", "증명서 발급", "엑셀 데이터 이관", "목회 일정 관리"].map((chip) => (
              <span key={chip} className="rounded-full border border-line bg-card px-3 py-1">
                {chip}
              </span>
            ))}
            <span>…까지 함께 제공됩니다</span>
          </div>
        </div>
      </section>

      <section className="ink-glow px-5 py-24">
        <div className="mx-auto grid max-w-6xl items-center gap-12 lg:grid-cols-2">
          <Reveal>
            <span className="inline-flex items-center gap-2 rounded-full border border-ink-line bg-ink-card px-3 py-1 text-xs font-semibold text-ink-text">
              <ShieldCheck className="size-3.5" aria-hidden />
              개인정보 보호 원칙
            </span>
            <h2 className="mt-4 text-3xl font-bold leading-tight tracking-tight text-on-ink md:text-4xl">
              교인 정보는 교회 밖으로
              <br />
              나가지 않습니다
            </h2>
            <p className="mt-4 text-base leading-relaxed text-ink-text">
              교적과 헌금, 회의록과 심방 기록은 교회 컴퓨터의 데이터베이스에만 저장됩니다. 밖으로 내보내는 것은 교회가 공개하기로 고른 내용뿐입니다.
            </p>
            <ul className="mt-6 flex flex-col gap-3">
              {["로컬 우선 저장", "클라우드에는 공개 콘텐츠만", "엑셀 명부 가져오기"].map((point) => (
                <li key={point} className="flex items-center gap-2.5 text-sm font-semibold text-on-ink">
                  <Check className="size-4 text-brand" aria-hidden />
                  {point}
                </li>
              ))}
            </ul>
            <div className="mt-8">
              <TextLink href="/security" tone="ink">
                보안과 데이터 자세히 보기
              </TextLink>
            </div>
          </Reveal>
          <Reveal delay={0.1}>
            <PrivacyDiagram />
          </Reveal>
        </div>
      </section>

      <section className="px-5 py-24">
        <div className="mx-auto grid max-w-6xl items-center gap-12 lg:grid-cols-2">
          <Reveal>
            <span className="eyebrow-pill">교단 규정 엔진</span>
            <h2 className="mt-4 text-3xl font-bold leading-tight tracking-tight text-text md:text-4xl">
              매년 돌아오는 노회 서류,
              <br />
              라수가 미리 챙깁니다
            </h2>
            <p className="mt-4 text-base leading-relaxed text-text-secondary">
              교단이 요구하는 서류 목록과 서식이 들어 있어, 무엇이 준비되었고 무엇이 남았는지 늘 보여 줍니다.
            </p>
            <ul className="mt-6 flex flex-col gap-3">
              {["교단별 표준 서식", "진척도 자동 점검", "클릭 한 번으로 출력"].map((point) => (
                <li key={point} className="flex items-center gap-2.5 text-sm font-semibold text-text">
                  <Check className="size-4 text-brand" aria-hidden />
                  {point}
                </li>
              ))}
            </ul>
          </Reveal>
          <Reveal delay={0.1}>
            <ComplianceProgressCard />
          </Reveal>
        </div>
      </section>

      <section className="bg-page-alt px-5 py-24">
        <SectionHeading eyebrow="기존 방식과의 차이" title="기존 방식과 무엇이 다른가요">
          같은 일을 하더라도 걸리는 시간과 남는 걱정이 다릅니다.
        </SectionHeading>
        <Reveal className="mx-auto mt-12 max-w-5xl overflow-x-auto rounded-2xl border border-line bg-card">
          <table className="w-full min-w-[36rem] text-left text-sm">
            <thead>
              <tr className="border-b border-line text-text-secondary">
                <th scope="col" className="px-5 py-4 font-semibold">
                  비교 기준
                </th>
                <th scope="col" className="px-5 py-4 font-semibold">
                  기존 방식
                </th>
                <th scope="col" className="comparison-highlight px-5 py-4 font-semibold text-brand-strong">
                  라수 <span className="ml-1 rounded-full bg-brand px-2 py-0.5 text-[10px] text-on-brand">추천</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {COMPARISON_ROWS.map((row) => (
                <tr key={row.topic} className="border-b border-line last:border-b-0">
                  <th scope="row" className="px-5 py-4 font-semibold text-text">
                    {row.topic}
                  </th>
                  <td className="px-5 py-4 text-text-secondary">
                    <span className="flex items-center gap-2">
                      <X className="size-4 shrink-0 text-danger" aria-label="아니오" />
                      {row.before}
                    </span>
                  </td>
                  <td className="comparison-highlight px-5 py-4 font-medium text-text">
                    <span className="flex items-center gap-2">
                      <Check className="size-4 shrink-0 text-success" aria-label="예" />
                      {row.rasu}
                    </span>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </Reveal>
      </section>

      <section className="px-5 py-24">
        <SectionHeading eyebrow="라수의 믿음" title="모든 교회가 든든한 행정을 누리도록">
          규모가 작다고 행정이 가벼운 것은 아닙니다. 어느 교회든 같은 도구로 같은 안심을 누리기를 바랍니다.
        </SectionHeading>
        <div className="mt-8 flex justify-center">
          <TextLink href="/about">라수의 이야기 읽기</TextLink>
        </div>
      </section>

      <CallToAction
        title="이번 주 행정부터 라수와 함께하세요"
        desc="설치하고 교회 이름만 적으면 이번 주 주보부터 바로 만들 수 있습니다."
        secondaryHref="/features"
        secondaryLabel="기능 살펴보기"
      />
    </>
  );
}
