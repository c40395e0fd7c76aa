// "/security": the hero, three principles, where the data stays (two
// panels), the questions with their answers always open, and the closing band.
import { Cloud, FileSpreadsheet, HardDrive, Lock, ShieldCheck, type LucideIcon } from "lucide-react";

import { HERO_DELAYS } from "@/lib/marketing/motion";

import { CallToAction } from "./call-to-action";
import { Reveal, Rise, Stagger, StaggerItem } from "./motion";
import { SectionHeading } from "./section-heading";

const PRINCIPLES: Array<{ icon: LucideIcon; title: string; line: string }> = [
  { icon: HardDrive, title: "로컬 우선 저장", line: "교적과 재정 기록은 교회 컴퓨터의 데이터베이스 한 곳에만 저장됩니다. 인터넷이 끊겨도 그대로 일할 수 있습니다." },
  { icon: Cloud, title: "클라우드에는 공개 콘텐츠만", line: "홈페이지와 모바일 주보처럼 교회가 공개하기로 고른 내용만 밖으로 나갑니다." },
  { icon: FileSpreadsheet, title: "엑셀 명부 가져오기", line: "쓰던 명부는 파일로 가져오며, 어느 서버도 거치지 않고 컴퓨터 안에서 옮겨집니다." },
];

const QUESTIONS: Array<{ q: string; a: string }> = [
  {
    q: "왜 웹 브라우저에서는 교적 관리가 안 되나요?",
    a: "교적과 재정 기록은 교회 컴퓨터에만 두도록 설계했기 때문입니다. 브라우저에서 쓰려면 자료를 외부 서버에 올려야 하므로, 민감한 업무는 데스크톱 앱에서만 합니다.",
  },
  {
    q: "홈페이지와 모바일 주보는 어떤 데이터를 쓰나요?",
    a: "교회가 공개하기로 한 주보, 설교 안내, 교회 소식만 씁니다. 교인의 연락처나 헌금 기록은 쓰지 않습니다.",
  },
  {
    q: "엑셀 명부는 어떻게 가져오나요?",
    a: "명부 파일을 고르면 열을 자동으로 맞춰 보여 줍니다. 한 줄씩 확인하고 고친 뒤 저장하며, 모든 처리는 컴퓨터 안에서 이루어집니다.",
  },
  {
    q: "라수를 그만 쓰면 데이터는 어떻게 되나요?",
    a: "자료는 교회 컴퓨터에 그대로 남습니다. 교적과 재정 자료는 엑셀로 내보내 다른 프로그램에서 계속 쓸 수 있습니다.",
  },
];

function Panel({ icon: Icon, title, subtitle, items, closing, tone }: { icon: LucideIcon; title: string; subtitle: string; items: string[]; closing: string; tone: "local" | "cloud" }) {
  return (
    <div className={`rounded-2xl border p-6 ${tone === "local" ? "border-brand bg-brand-soft" : "border-line bg-card"}`}>
      <div className="flex items-center gap-3">
        <span className={`flex size-10 items-center justify-center rounded-xl ${tone === "local" ? "bg-brand text-on-brand" : "bg-fill text-text-secondary"}`} aria-hidden>
          <Icon className="size-5" />
        </span>
        <div>
          <h3 className="text-lg font-bold text-text">{title}</h3>
          <p className="text-xs text-text-secondary">{subtitle}</p>
        </div>
      </div>
      <ul className="mt-5 flex flex-col gap-2">
        {items.map((item) => (
          <li key={item} className="rounded-lg border border-line bg-card px-3 py-2 text-sm text-text">
            {item}
          </li>
        ))}
      </ul>
      <p className={`mt-4 text-xs font-semibold ${tone === "local" ? "text-brand-strong" : "text-text-secondary"}`}>{closing}</p>
    </div>
  );
}

export function SecurityPage() {
  return (
    <>
      <section className="relative overflow-hidden px-5 pb-16 pt-20 text-center">
        <div className="hero-grid-pattern hero-grid-fade pointer-events-none absolute inset-0" aria-hidden />
        <div className="hero-glow pointer-events-none absolute inset-0" aria-hidden />
        <div className="relative mx-auto max-w-3xl">
          <Rise delay={HERO_DELAYS.badge}>
            <span className="eyebrow-pill">
              <ShieldCheck className="size-3.5" aria-hidden />
              보안과 데이터
            </span>
          </Rise>
          <Rise delay={HERO_DELAYS.heading}>
            <h1 className="mt-6 text-4xl font-extrabold leading-[1.25] tracking-tight text-text md:text-5xl">
              교인 정보를 지키는 것이
              <br />
              라수의 첫 번째 설계 원칙입니다
            </h1>
          </Rise>
          <Rise delay={HERO_DELAYS.lead}>
            <p className="mt-6 text-lg leading-relaxed text-text-secondary">
              교인의 이름과 연락처, 헌금 기록은 교회가 맡은 소중한 정보입니다. 라수는 이 정보가 교회 밖으로 나가지 않도록 처음부터 설계되었습니다.
            </p>
          </Rise>
        </div>
      </section>

      <section className="px-5 pb-20">
        <Stagger className="mx-auto grid max-w-6xl gap-5 md:grid-cols-3">
          {PRINCIPLES.map(({ icon: Icon, title, line }) => (
            <StaggerItem key={title} className="card-hover-lift rounded-2xl border border-line bg-card p-6">
              <Icon className="size-6 text-brand" aria-hidden />
              <h2 className="mt-4 text-lg font-bold text-text">{title}</h2>
              <p className="mt-2 text-sm leading-relaxed text-text-secondary">{line}</p>
            </StaggerItem>
          ))}
        </Stagger>
      </section>

      <section className="bg-page-alt px-5 py-24">
        <SectionHeading eyebrow="데이터 분리 설계" title="데이터가 머무는 곳">
          라수는 데이터를 성격에 따라 두 영역으로 엄격히 분리합니다.
        </SectionHeading>
        <Reveal className="mx-auto mt-12 grid max-w-5xl gap-5 md:grid-cols-2">
          <Panel
            icon={Lock}
            tone="local"
            title="교회 컴퓨터 (로컬)"
            subtitle="민감 데이터 전용 영역"
            items={["교적부 · 교인 연락처", "헌금 내역 · 재정 기록", "당회록 등 회의록", "심방 · 양육 기록"]}
            closing="이 데이터는 교회 컴퓨터를 벗어나지 않습니다"
          />
          <Panel
            icon={Cloud}
            tone="cloud"
            title="클라우드 (공개 영역)"
            subtitle="교회가 공개하기로 한 콘텐츠만"
            items={["교회 홈페이지", "모바일 주보", "설교 안내", "교회 소식 · 공지"]}
            closing="교인 개인정보는 이 영역에 저장되지 않습니다"
          />
        </Reveal>
      </section>

      <section className="px-5 py-24">
        <SectionHeading title="자주 묻는 질문" />
        <Stagger className="mx-auto mt-12 grid max-w-5xl gap-4 md:grid-cols-2">
          {QUESTIONS.map(({ q, a }) => (
            <StaggerItem key={q} className="rounded-2xl border border-line bg-card p-6">
              <h3 className="text-base font-bold text-text">{q}</h3>
              <p className="mt-3 text-sm leading-relaxed text-text-secondary">{a}</p>
            </StaggerItem>
          ))}
        </Stagger>
        <Reveal className="mx-auto mt-8 max-w-5xl">
          <p className="rounded-xl bg-brand-soft px-5 py-4 text-center text-sm font-medium text-brand-strong">
            데이터는 언제나 교회의 것 — 교적·재정 데이터는 엑셀로 자유롭게 내보낼 수 있습니다.
          </p>
        </Reveal>
      </section>

      <CallToAction
        title="안심하고 시작하세요"
        desc="교인 정보를 지키는 설계 위에서, 교회 행정을 편하게 시작할 수 있습니다."
        secondaryHref="/features"
        secondaryLabel="기능 살펴보기"
      />
    </>
  );
}
