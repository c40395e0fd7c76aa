// `mono-line` and `one-color-green`: one line-drawn renderer in two skins,
// made for one-colour printing (no coloured areas).
import type { CSSProperties, ReactNode } from "react";

import { MAGAZINE_DEFAULTS, churchMark, resolveDesignProps, serviceLabel, type BulletinDesignProps } from "@/lib/bulletin";

import { guideLines, orderLines, scheduleLines, type Line } from "./parts";
import { FONTS, LineRow, PRE_LINE, Sheet, SheetContainer, contactLine } from "./sheet";

export interface LineSkin {
  font: string;
  ink: string;
  soft: string;
  text: string;
  rowBorder: string;
  panelBorder: string;
  glyph?: string;
  coverMark: string;
}

export const LINE_SKINS: Record<"mono-line" | "one-color-green", LineSkin> = {
  "mono-line": {
    font: FONTS.gothicA1,
    ink: "#111",
    soft: "#888",
    text: "#222",
    rowBorder: "#e6e6e6",
    panelBorder: "1px solid #111",
    glyph: "▶",
    coverMark: "주일예배",
  },
  "one-color-green": {
    font: FONTS.notoSans,
    ink: "#2f6b4f",
    soft: "#7fa28f",
    text: "#243a2e",
    rowBorder: "#e7efe9",
    panelBorder: "1.5px solid #2f6b4f",
    glyph: "✝",
    coverMark: "✝",
  },
};

function SkinTitle({ s, children, style }: { s: LineSkin; children: ReactNode; style?: CSSProperties }) {
  return <div style={{ fontSize: 17, fontWeight: 800, color: s.ink, borderBottom: s.panelBorder, paddingBottom: 10, ...style }}>{children}</div>;
}

function SkinLines({ s, lines, glyph = false }: { s: LineSkin; lines: Line[]; glyph?: boolean }) {
  return (
    <>
      {lines.map((l) => (
        <LineRow
          key={l.key}
          label={glyph && l.sermon ? `${s.glyph ?? "▶"} ${l.label}` : l.label}
          value={l.value}
          style={{ padding: "7px 0", borderBottom: `1px solid ${s.rowBorder}`, color: s.text }}
          labelStyle={l.sermon ? { fontWeight: 800, color: s.ink } : { color: s.text }}
          valueStyle={{ color: l.sermon ? s.ink : s.soft }}
        />
      ))}
    </>
  );
}

function LineSkinBulletin({ props, design }: { props: BulletinDesignProps; design: keyof typeof LINE_SKINS }) {
  const s = LINE_SKINS[design];
  const p = resolveDesignProps(props, MAGAZINE_DEFAULTS);
  const contact = contactLine(p.churchAddress, p.churchPhone);
  const page: CSSProperties = { background: "#fff", border: s.panelBorder, padding: "30px 28px" };
  const back = (
    <>
      <SkinTitle s={s} style={{ marginBottom: 8 }}>섬기는 사람들</SkinTitle>
      <SkinLines s={s} lines={[{ key: "p", label: "담임목사", value: p.preacher, sermon: false }]} />
      <SkinTitle s={s} style={{ marginTop: 18, marginBottom: 8 }}>예배 안내</SkinTitle>
      <SkinLines s={s} lines={guideLines(p)} />
      <div style={{ marginTop: 16, border: s.panelBorder, padding: "13px 15px", textAlign: "center" }}>
        <div style={{ fontSize: 8, color: s.soft }}>헌금 안내</div>
        <div style={{ fontSize: 11, color: s.ink, marginTop: 4 }}>
          {p.offering.bank} {p.offering.account} · {p.offering.name}
        </div>
      </div>
      <div style={{ marginTop: "auto", borderTop: s.panelBorder, paddingTop: 11, textAlign: "center" }}>
        <div style={{ fontSize: 13, fontWeight: 800, color: s.ink }}>{p.churchName}</div>
        {contact && <div style={{ fontSize: 9, color: s.soft }}>{contact}</div>}
      </div>
    </>
  );
  const cover = (
    <>
      <div style={{ display: "flex", justifyContent: "space-between", alignItems: "flex-start" }}>
        <div style={{ width: 40, height: 40, border: s.panelBorder, display: "flex", alignItems: "center", justifyContent: "center", fontSize: 13, fontWeight: 800, color: s.ink, boxSizing: "border-box" }}>
          {churchMark(p.churchName)}
        </div>
        <div style={{ textAlign: "right", fontSize: 9, color: s.soft }}>
          <div>{p.volumeNumber}</div>
          <div>{p.date}</div>
        </div>
      </div>
      <div style={{ marginTop: 52, textAlign: "center", fontSize: 36, fontWeight: 900, color: s.ink }}>{p.churchName}</div>
      <div style={{ marginTop: 28, display: "flex", alignItems: "center", gap: 10 }}>
        <div style={{ flex: 1, borderTop: `1px solid ${s.ink}` }} />
        <span style={{ fontSize: 12, color: s.ink, letterSpacing: 2 }}>{s.coverMark}</span>
        <div style={{ flex: 1, borderTop: `1px solid ${s.ink}` }} />
      </div>
      <div style={{ marginTop: "auto", textAlign: "center" }}>
        <div style={{ fontSize: 9, fontWeight: 700, color: s.soft, letterSpacing: 3 }}>표어</div>
        <div style={{ fontSize: 20, fontWeight: 800, color: s.ink, marginTop: 6 }}>{p.churchMotto}</div>
        {p.bibleVerse !== "" && <div style={{ fontSize: 11, color: s.text, marginTop: 16 }}>{p.bibleVerse}</div>}
        <div style={{ marginTop: 22, borderTop: s.panelBorder, paddingTop: 11, fontSize: 9.5, color: s.soft }}>{serviceLabel(p.mainWorshipCols)}</div>
      </div>
    </>
  );
  const order = (
    <>
      <SkinTitle s={s} style={{ marginBottom: 8 }}>예배 순서</SkinTitle>
      <SkinLines s={s} lines={orderLines(p)} glyph />
      <div style={{ marginTop: 14, border: s.panelBorder, padding: 15 }}>
        <div style={{ fontSize: 8, color: s.soft }}>오늘의 말씀</div>
        <div style={{ fontSize: 16, fontWeight: 800, color: s.ink, marginTop: 4 }}>{p.sermonTitle}</div>
        {p.bibleVerse !== "" && <div style={{ fontSize: 9.5, color: s.text, marginTop: 4 }}>{p.bibleVerse}</div>}
        <div style={{ fontSize: 9.5, color: s.soft, marginTop: 2 }}>설교 · {p.preacher}</div>
      </div>
    </>
  );
  const news = (
    <>
      <SkinTitle s={s}>교회 소식</SkinTitle>
      <div style={{ ...PRE_LINE, marginTop: 14, fontSize: 10.5, lineHeight: 1.6, color: s.text }}>{p.newsText !== "" ? p.newsText : "등록된 교회 소식이 없습니다."}</div>
      <SkinTitle s={s} style={{ marginTop: 18, marginBottom: 8 }}>이번 주 일정</SkinTitle>
      <SkinLines s={s} lines={scheduleLines(p)} />
    </>
  );
  return (
    <SheetContainer design={design} fontFamily={s.font} printBorder>
      <Sheet left={back} right={cover} leftStyle={page} rightStyle={page} />
      <Sheet left={order} right={news} leftStyle={page} rightStyle={page} />
    </SheetContainer>
  );
}

export function MonoLineBulletin(props: BulletinDesignProps) {
  return LineSkinBulletin({ props, design: "mono-line" });
}

export function OneColorGreenBulletin(props: BulletinDesignProps) {
  return LineSkinBulletin({ props, design: "one-color-green" });
}
