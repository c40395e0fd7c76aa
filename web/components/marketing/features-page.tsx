// "/features": the hero, seven feature sections (each with its anchor, a
// scroll margin for the fixed bar, three points and a mock screen, sides
// alternating on wide screens), the further features and the closing band.
import { BookOpen, CalendarDays, ClipboardCheck, FileBadge, FileSpreadsheet, Globe, MessageSquareText, Newspaper, Smartphone, Users, Wallet, type LucideIcon } from "lucide-react";
import type { ComponentType } from "react";

import { FEATURE_SECTIONS, type FeatureSection, type FeatureSectionId } from "@/lib/marketing/content";
import { HERO_DELAYS } from "@/lib/marketing/motion";

import { CallToAction } from "./call-to-action";
import { ComplianceProgressCard } from "./compliance-progress-card";
import { BulletinMock, FinanceMock, MessagesMock, MobileAppMock, PeopleMock, WebsiteMock } from "./mocks";
import { Reveal, Rise, Stagger, StaggerItem } from "./motion";
import { ProductWindowFrame } from "./product-window-frame";
import { SectionHeading } from "./section-heading";

const ICONS: Record<FeatureSectionId, LucideIcon> = {
  bulletin: Newspaper,
  people: Users,
  finance: Wallet,
  compliance: ClipboardCheck,
  website: Globe,
  app: Smartphone,
  messages: MessageSquareText,
};

const SCREENS: Record<Exclude<FeatureSectionId, "compliance">, ComponentType> = {
  bulletin: BulletinMock,
  people: PeopleMock,
  finance: FinanceMock,
  website: WebsiteMock,
  app: MobileAppMock,
  messages: MessagesMock,
};

const MORE: Array<{ icon: LucideIcon; title: string; line: string }> = [
  { icon: BookOpen, title: "설교 아카이브", line: "설교 제목과 본문, 영상 링크를 차곡차곡 모읍니다." },
  { icon: FileBadge, title: "증명서 발급", line: "교인 증명서와 세례 증명서를 바로 출력합니다." },
  { icon: FileSpreadsheet, title: "엑셀 내보내기", line: "교적과 재정 자료를 언제든 엑셀로 꺼냅니다." },
  { icon: CalendarDays, title: "목회 일정 관리", line: "예배와 심방, 교회력 절기를 한 달력에서 봅니다." },
];

function Visual({ section }: { section: FeatureSection }) {
  if (section.id === "compliance" || section.windowName === null) return <ComplianceProgressCard />;
  const Screen = SCREENS[section.id];
  return (
    <ProductWindowFrame title={`라수 — ${section.windowName}`}>
      <Screen />
    </ProductWindowFrame>
  );
}

function FeatureBlock({ section, index }: { section: FeatureSection; index: number }) {
  const Icon = ICONS[section.id];
  const textRight = index % 2 === 1;
  return (
    <section id={section.id} className={`scroll-mt-24 px-5 py-20 ${index % 2 === 1 ? "bg-page-alt" : ""}`}>
      <div className="mx-auto grid max-w-6xl items-center gap-12 lg:grid-cols-2">
        <Reveal className={textRight ? "lg:order-2" : ""}>
          <span className="eyebrow-pill">
            <Icon className="size-3.5" aria-hidden />
            {section.eyebrow}
          </span>
          <h2 className="mt-4 text-3xl font-bold leading-tight tracking-tight text-text">{section.heading}</h2>
          <p className="mt-4 text-base leading-relaxed text-text-secondary">{section.body}</p>
          <ul className="mt-6 flex flex-col gap-4">
            {section.points.map((point) => (
              <li key={point.title} className="border-l-2 border-brand pl-4">
                <p className="text-sm font-bold text-text">{point.title}</p>
                <p className="mt-0.5 text-sm text-text-secondary">{point.line}</p>
              </li>
            ))}
          </ul>
        </Reveal>
        <Reveal delay={0.1} className={textRight ? "lg:order-1" : ""}>
          <Visual section={section} />
        </Reveal>
      </div>
    </section>
  );
}

export function FeaturesPage() {
  return (
    <>
      <section className="relative overflow-hidden px-5 pb-16 pt-20 text-center">
        <div className="hero-grid-pattern hero-grid-fade pointer-events-none absolute inset-0" aria-hidden />
        <div className="hero-glow pointer-events-none absolute inset-0" aria-hidden />
        <div className="relative mx-auto max-w-3xl">
          <Rise delay={HERO_DELAYS.badge}>
            <h1 className="text-4xl font-extrabold tracking-tight text-text md:text-5xl">교회 행정의 처음부터 끝까지</h1>
          </Rise>
          <Rise delay={HERO_DELAYS.heading}>
            <p className="mt-5 text-lg leading-relaxed text-text-secondary">주일 준비부터 노회 검사까지, 라수가 담당하는 일들을 소개합니다.</p>
          </Rise>
        </div>
      </section>

      {FEATURE_SECTIONS.map((section, i) => (
        <FeatureBlock key={section.id} section={section} index={i} />
      ))}

      <section className="px-5 py-24">
        <SectionHeading title="이런 기능도 함께 제공됩니다" />
        <Stagger className="mx-auto mt-12 grid max-w-6xl gap-5 sm:grid-cols-2 lg:grid-cols-4">
          {MORE.map(({ icon: Icon, title, line }) => (
            <StaggerItem key={title} className="card-hover-lift rounded-2xl border border-line bg-card p-6">
              <Icon className="size-6 text-brand" aria-hidden />
              <h3 className="mt-4 text-base font-bold text-text">{title}</h3>
              <p className="mt-2 text-sm leading-relaxed text-text-secondary">{line}</p>
            </StaggerItem>
          ))}
        </Stagger>
      </section>

      <CallToAction
        title="직접 사용해 보세요"
        desc="교회 행정의 처음부터 끝까지, 설치 후 바로 시작할 수 있습니다."
        secondaryHref="/security"
        secondaryLabel="보안과 데이터 알아보기"
      />
    </>
  );
}
