// "/about": why the product exists, the story, three values and the closing band.
import { HandHeart, KeyRound, ShieldCheck, type LucideIcon } from "lucide-react";

import { HERO_DELAYS } from "@/lib/marketing/motion";

import { CallToAction } from "./call-to-action";
import { Reveal, Rise, Stagger, StaggerItem } from "./motion";
import { SectionHeading } from "./section-heading";

const VALUES: Array<{ icon: LucideIcon; title: string; line: string }> = [
  { icon: HandHeart, title: "사역이 먼저입니다", line: "행정은 사역을 돕는 일입니다. 목회자의 시간을 아껴 드리는 것을 가장 먼저 생각합니다." },
  { icon: ShieldCheck, title: "맡겨진 것을 지킵니다", line: "성도의 정보는 교회에 맡겨진 것입니다. 그 정보가 교회 밖으로 나가지 않도록 지킵니다." },
  { icon: KeyRound, title: "문턱을 낮춥니다", line: "컴퓨터에 익숙하지 않아도 쓸 수 있도록, 작은 교회도 부담 없이 시작할 수 있도록 만듭니다." },
];

export function AboutPage() {
  return (
    <>
      <section className="relative overflow-hidden px-5 pb-16 pt-20 text-center">
        <div className="hero-grid-pattern hero-grid-fade pointer-events-none absolute inset-0" aria-hidden />
        <div className="hero-glow pointer-events-none absolute inset-0" aria-hidden />
        <div className="relative mx-auto max-w-3xl">
          <Rise delay={HERO_DELAYS.badge}>
            <h1 className="text-4xl font-extrabold tracking-tight text-text md:text-5xl">라수가 만들어진 이유</h1>
          </Rise>
          <Rise delay={HERO_DELAYS.heading}>
            <p className="mt-5 text-lg leading-relaxed text-text-secondary">라수는 행정에 지친 작은 교회의 목회자 곁에 서기 위해 만들어졌습니다.</p>
          </Rise>
        </div>
      </section>

      <section className="px-5 pb-24">
        <Reveal className="mx-auto flex max-w-2xl flex-col gap-6 text-lg leading-relaxed text-text-secondary">
          <p>우리나라 교회의 대부분은 성도 백 명이 채 되지 않는 작은 교회입니다. 행정을 맡아 줄 간사가 없어, 목회자가 설교 준비와 심방 사이에 명부와 장부와 서류를 혼자 챙깁니다.</p>
          <p>세상에 나와 있는 도구들은 이런 교회에 맞지 않았습니다. 큰 교회를 위한 프로그램은 비싸고 복잡했고, 사무용 프로그램으로는 교회의 일이 서로 이어지지 않았습니다.</p>
          <p>그래서 라수는 처음부터 한국 교회의 행정을 위해 설계되었습니다. 교적과 헌금, 주보와 노회 서류가 한국 교회가 일하는 방식 그대로 하나의 앱 안에서 이어집니다.</p>
          <p className="font-bold text-text">라수는 목회자 곁에서 함께 일하는 행정 동역자가 되고자 합니다.</p>
        </Reveal>
      </section>

      <section className="bg-page-alt px-5 py-24">
        <SectionHeading eyebrow="라수의 가치" title="라수가 붙잡는 세 가지 가치" />
        <Stagger className="mx-auto mt-12 grid max-w-6xl gap-5 md:grid-cols-3">
          {VALUES.map(({ icon: Icon, title, line }) => (
            <StaggerItem key={title} className="card-hover-lift rounded-2xl border border-line bg-card p-6">
              <Icon className="size-6 text-brand" aria-hidden />
              <h3 className="mt-4 text-lg font-bold text-text">{title}</h3>
              <p className="mt-2 text-sm leading-relaxed text-text-secondary">{line}</p>
            </StaggerItem>
          ))}
        </Stagger>
      </section>

      <CallToAction
        title="라수와 함께 시작하세요"
        desc="목회자 곁의 든든한 행정 동역자, 지금 만나보세요."
        secondaryHref="/features"
        secondaryLabel="기능 살펴보기"
      />
    </>
  );
}
