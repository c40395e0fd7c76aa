// `warm-cream`: rounded white cards on a cream ground, rounded type.
import type { CSSProperties, ReactNode } from "react";

import { MAGAZINE_DEFAULTS, churchMark, resolveDesignProps, serviceLabel, type BulletinDesignProps } from "@/lib/bulletin";

import { guideLines, joinDot, orderLines, scheduleLines, type Line } from "./parts";
import { FONTS, LineRow, PRE_LINE, Sheet, SheetContainer, contactLine } from "./sheet";

const BROWN = "#5a4a36";
const ACCENT = "#b07b54";
const MUTED = "#a4926f";
const TAN = "#c8a878";
const HEAD = FONTS.gowunBatang;
const CARD: CSSProperties = { background: "#fff", borderRadius: 14, padding: "8px 16px" };
const PAGE: CSSProperties = { background: "#f4ecdf", padding: 24 };

function Title({ children, style }: { children: ReactNode; style?: CSSProperties }) {
  return <div style={{ fontFamily: HEAD, fontSize: 18, fontWeight: 700, color: BROWN, marginBottom: 12, ...style }}>{children}</div>;
}

function Lines({ lines, last = true }: { lines: Line[]; last?: boolean }) {
  return (
    <>
      {lines.map((l, i) => (
        <LineRow
          key={l.key}
          label={l.label}
          value={l.value}
          style={{ padding: "6.5px 0", borderBottom: last || i < lines.length - 1 ? "1px solid #f0e8da" : undefined }}
          labelStyle={l.sermon ? { color: ACCENT, fontWeight: 700 } : { color: BROWN }}
          valueStyle={l.sermon ? { color: ACCENT, fontWeight: 700 } : { color: MUTED }}
        />
      ))}
    </>
  );
}

export function WarmCreamBulletin(props: BulletinDesignProps) {
  const p = resolveDesignProps(props, MAGAZINE_DEFAULTS);
  const contact = contactLine(p.churchAddress, p.churchPhone);
  const back = (
    <>
      <Title>섬기는 사람들</Title>
      <div style={{ ...CARD, marginBottom: 16 }}>
        <Lines lines={[{ key: "p", label: "담임목사", value: p.preacher, sermon: false }]} last={false} />
      </div>
      <Title>예배 안내</Title>
      <div style={CARD}>
        <Lines lines={guideLines(p)} last={false} />
      </div>
      <div style={{ marginTop: 16, background: TAN, borderRadius: 14, padding: 13, textAlign: "center" }}>
        <div style={{ fontSize: 8, color: "rgba(255,255,255,0.85)" }}>헌금 안내</div>
        <div style={{ fontSize: 11, color: "#fff", marginTop: 4 }}>
          {p.offering.bank} {p.offering.account} · {p.offering.name}
        </div>
      </div>
      <div style={{ marginTop: "auto", textAlign: "center" }}>
        <div style={{ fontFamily: HEAD, fontSize: 13, fontWeight: 700, color: BROWN }}>{p.churchName}</div>
        {contact && <div style={{ fontSize: 9, color: MUTED }}>{contact}</div>}
      </div>
    </>
  );
  const cover = (
    <>
      <div style={{ marginTop: 30, display: "flex", flexDirection: "column", alignItems: "center", textAlign: "center" }}>
        <div style={{ width: 46, height: 46, borderRadius: "50%", background: "#fff", border: "1px solid #ddcdb3", display: "flex", alignItems: "center", justifyContent: "center", fontFamily: HEAD, fontWeight: 700, fontSize: 15, color: BROWN }}>
          {churchMark(p.churchName)}
        </div>
        <div style={{ fontFamily: HEAD, fontSize: 32, fontWeight: 700, color: BROWN, marginTop: 10 }}>{p.churchName}</div>
        <div style={{ fontSize: 9, color: MUTED, letterSpacing: 3, marginTop: 6 }}>{joinDot(p.date, p.volumeNumber)}</div>
        <div style={{ width: 46, height: 2, background: TAN, marginTop: 20 }} />
      </div>
      <div style={{ marginTop: "auto", textAlign: "center" }}>
        <div style={{ fontSize: 9, fontWeight: 700, color: ACCENT }}>2026 표어</div>
        <div style={{ fontFamily: HEAD, fontSize: 19, fontWeight: 700, color: BROWN, marginTop: 6 }}>{p.churchMotto}</div>
        {p.bibleVerse !== "" && <div style={{ fontSize: 11, lineHeight: 1.8, color: "#7a6a52", marginTop: 4 }}>{p.bibleVerse}</div>}
        <div style={{ background: "#fff", borderRadius: 12, padding: 11, marginTop: 22, fontSize: 9.5, color: "#7a6a52" }}>{serviceLabel(p.mainWorshipCols)}</div>
      </div>
    </>
  );
  const order = (
    <>
      <div style={{ textAlign: "center", marginBottom: 12 }}>
        <div style={{ fontFamily: HEAD, fontSize: 20, fontWeight: 700, color: BROWN }}>예배 순서</div>
        <div style={{ fontSize: 9, color: MUTED }}>주일낮예배</div>
      </div>
      <div style={{ ...CARD, flex: 1, display: "flex", flexDirection: "column", justifyContent: "center" }}>
        <Lines lines={orderLines(p)} last={false} />
      </div>
      <div style={{ marginTop: 16, background: BROWN, borderRadius: 14, padding: 15, textAlign: "center" }}>
        <div style={{ fontSize: 8, color: "#cdb894" }}>오늘의 말씀</div>
        <div style={{ fontFamily: HEAD, fontSize: 16, fontWeight: 700, color: "#fff", marginTop: 4 }}>{p.sermonTitle}</div>
        <div style={{ fontSize: 9.5, color: "#cdb894", marginTop: 4 }}>{joinDot(p.bibleVerse, p.preacher)}</div>
      </div>
    </>
  );
  const news = (
    <>
      <Title style={{ marginBottom: 14 }}>교회 소식</Title>
      <div style={{ ...CARD, padding: 16, ...PRE_LINE, fontSize: 10.5, lineHeight: 1.6, color: BROWN }}>
        {p.newsText !== "" ? p.newsText : "등록된 교회 소식이 없습니다."}
      </div>
      <Title style={{ marginTop: 20 }}>이번 주 일정</Title>
      {scheduleLines(p).map((l) => (
        <LineRow key={l.key} label={l.label} value={l.value} style={{ padding: "6.5px 2px", borderBottom: "1px solid #e6dac6" }} labelStyle={{ color: MUTED }} valueStyle={{ color: BROWN }} />
      ))}
    </>
  );
  return (
    <SheetContainer design="warm-cream" fontFamily={FONTS.gowunDodum} printBorder>
      <Sheet left={back} right={cover} leftStyle={PAGE} rightStyle={PAGE} />
      <Sheet left={order} right={news} leftStyle={PAGE} rightStyle={PAGE} />
    </SheetContainer>
  );
}
