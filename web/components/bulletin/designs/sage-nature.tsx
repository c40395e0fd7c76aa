// `sage-nature`: calm sage green on a soft ground, a striped cover band.
import type { CSSProperties, ReactNode } from "react";

import { MAGAZINE_DEFAULTS, churchMark, resolveDesignProps, serviceLabel, type BulletinDesignProps } from "@/lib/bulletin";

import { guideLines, joinDot, orderLines, scheduleLines, type Line } from "./parts";
import { FONTS, LineRow, PRE_LINE, Sheet, SheetContainer, contactLine } from "./sheet";

const DARK = "#3f4d3a";
const SAGE = "#7e8a6e";
const LIGHT = "#8a9678";
const GROUND = "#f6f5ef";
const LINE = "#e4e6db";
const PAGE: CSSProperties = { background: GROUND, padding: 28 };

function Title({ children }: { children: ReactNode }) {
  return <div style={{ fontSize: 19, fontWeight: 700, color: DARK, marginBottom: 14 }}>{children}</div>;
}

function Lines({ lines }: { lines: Line[] }) {
  return (
    <>
      {lines.map((l) => (
        <LineRow
          key={l.key}
          label={l.label}
          value={l.value}
          style={{ padding: "6.5px 0", borderBottom: `1px solid ${LINE}` }}
          labelStyle={{ color: DARK, fontWeight: l.sermon ? 700 : 400 }}
          valueStyle={l.sermon ? { color: "#5a6450", fontWeight: 500 } : { color: LIGHT }}
        />
      ))}
    </>
  );
}

export function SageNatureBulletin(props: BulletinDesignProps) {
  const p = resolveDesignProps(props, MAGAZINE_DEFAULTS);
  const contact = contactLine(p.churchAddress, p.churchPhone);
  const back = (
    <>
      <Title>섬기는 사람들</Title>
      <Lines lines={[{ key: "p", label: "담임목사", value: p.preacher, sermon: false }]} />
      <div style={{ height: 20 }} />
      <Title>예배 안내</Title>
      <Lines lines={guideLines(p)} />
      <div style={{ marginTop: 18, background: DARK, borderRadius: 10, padding: 13, textAlign: "center" }}>
        <div style={{ fontSize: 8, color: "#aebba0" }}>헌금 안내</div>
        <div style={{ fontSize: 11, color: "#fff", marginTop: 4 }}>
          {p.offering.bank} {p.offering.account} · {p.offering.name}
        </div>
      </div>
      <div style={{ marginTop: "auto", borderTop: `1px solid ${LINE}`, paddingTop: 14, textAlign: "center" }}>
        <div style={{ fontSize: 13, fontWeight: 700, color: DARK }}>{p.churchName}</div>
        {contact && <div style={{ fontSize: 9, color: LIGHT }}>{contact}</div>}
      </div>
    </>
  );
  const cover = (
    <>
      <div style={{ height: 180, flexShrink: 0, background: "repeating-linear-gradient(135deg, #dfe3d4 0 9px, #e8ebe0 9px 18px)" }} />
      <div style={{ padding: "26px 28px", flex: 1, display: "flex", flexDirection: "column" }}>
        <div style={{ display: "flex", alignItems: "center", gap: 11 }}>
          <div style={{ width: 42, height: 42, borderRadius: "50%", border: `1.5px solid ${SAGE}`, display: "flex", alignItems: "center", justifyContent: "center", fontSize: 13, fontWeight: 700, color: DARK, flexShrink: 0 }}>
            {churchMark(p.churchName)}
          </div>
          <div>
            <div style={{ fontSize: 24, fontWeight: 700, color: DARK }}>{p.churchName}</div>
            <div style={{ fontSize: 9, color: LIGHT }}>{joinDot(p.date, p.volumeNumber)}</div>
          </div>
        </div>
        <div style={{ marginTop: "auto" }}>
          <div style={{ width: 34, height: 2, background: SAGE }} />
          <div style={{ fontSize: 8.5, fontWeight: 700, color: SAGE, letterSpacing: 3, marginTop: 10 }}>2026 표어</div>
          <div style={{ fontSize: 21, fontWeight: 700, color: DARK, marginTop: 6 }}>{p.churchMotto}</div>
          {p.bibleVerse !== "" && <div style={{ fontFamily: FONTS.notoSerif, fontSize: 11.5, lineHeight: 1.8, color: "#5a6450", marginTop: 4 }}>{p.bibleVerse}</div>}
        </div>
      </div>
      <div style={{ background: DARK, padding: 12, textAlign: "center", fontSize: 9.5, color: "#dce0d2" }}>{serviceLabel(p.mainWorshipCols)}</div>
    </>
  );
  const order = (
    <>
      <div style={{ display: "flex", alignItems: "baseline", gap: 8, marginBottom: 18 }}>
        <span style={{ fontSize: 19, fontWeight: 700, color: DARK }}>예배 순서</span>
        <span style={{ fontSize: 9, color: LIGHT }}>주일낮예배</span>
      </div>
      <Lines lines={orderLines(p)} />
      <div style={{ marginTop: 16, border: "1px solid #d4d8c8", borderLeft: `4px solid ${SAGE}`, background: "#fbfbf7", padding: 15 }}>
        <div style={{ fontSize: 8, color: SAGE }}>오늘의 말씀</div>
        <div style={{ fontSize: 16, fontWeight: 700, color: DARK, marginTop: 4 }}>{p.sermonTitle}</div>
        <div style={{ fontSize: 9.5, color: "#5a6450", marginTop: 4 }}>{joinDot(p.bibleVerse, p.preacher)}</div>
      </div>
    </>
  );
  const news = (
    <>
      <Title>교회 소식</Title>
      <div style={{ ...PRE_LINE, fontSize: 10.5, lineHeight: 1.6, color: "#46503e" }}>{p.newsText !== "" ? p.newsText : "등록된 교회 소식이 없습니다."}</div>
      <div style={{ height: 22 }} />
      <Title>이번 주 일정</Title>
      <Lines lines={scheduleLines(p)} />
    </>
  );
  return (
    <SheetContainer design="sage-nature" fontFamily={FONTS.notoSans} printBorder>
      <Sheet left={back} right={cover} leftStyle={PAGE} rightStyle={{ background: "#fff" }} />
      <Sheet left={order} right={news} leftStyle={PAGE} rightStyle={PAGE} />
    </SheetContainer>
  );
}
