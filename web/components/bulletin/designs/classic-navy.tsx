// `classic-navy`: a four-page magazine booklet, serif headings, navy accents.
import type { CSSProperties, ReactNode } from "react";

import { MAGAZINE_DEFAULTS, churchMark, resolveDesignProps, serviceLabel, type BulletinDesignProps } from "@/lib/bulletin";

import { guideLines, orderLines, scheduleLines, type Line } from "./parts";
import { FONTS, LineRow, PRE_LINE, Sheet, SheetContainer } from "./sheet";

const NAVY = "#20304f";
const GREY = "#7a828f";
const SERIF = FONTS.notoSerif;

function Title({ children }: { children: ReactNode }) {
  return (
    <div style={{ display: "flex", alignItems: "center", gap: 8, marginBottom: 12 }}>
      <span style={{ width: 4, height: 16, background: NAVY }} />
      <span style={{ fontFamily: SERIF, fontSize: 16, fontWeight: 600, color: NAVY }}>{children}</span>
    </div>
  );
}

const ROW: CSSProperties = { padding: "7px 0", color: "#2a2f3a" };

function InfoLines({ lines }: { lines: Line[] }) {
  return (
    <>
      {lines.map((l) => (
        <LineRow key={l.key} className="navy-order-row" label={l.label} value={l.value} style={{ ...ROW, borderBottom: "1px solid #eef0f4" }} labelStyle={{ color: GREY }} valueStyle={{ color: "#2a2f3a" }} />
      ))}
    </>
  );
}

export function ClassicNavyBulletin(props: BulletinDesignProps) {
  const p = resolveDesignProps(props, MAGAZINE_DEFAULTS);
  const back = (
    <>
      <Title>섬기는 사람들</Title>
      <InfoLines lines={[{ key: "p", label: "담임목사", value: p.preacher, sermon: false }]} />
      <div style={{ height: 24 }} />
      <Title>예배 안내</Title>
      <InfoLines lines={guideLines(p)} />
      <div style={{ marginTop: 18, background: NAVY, padding: "13px 15px", textAlign: "center" }}>
        <div style={{ fontSize: 8, letterSpacing: 2, color: "#a9b4c9" }}>헌금 안내</div>
        <div style={{ fontSize: 11, color: "#fff", marginTop: 4 }}>
          {p.offering.bank} {p.offering.account}
        </div>
        <div style={{ fontSize: 9, color: "#a9b4c9", marginTop: 2 }}>예금주 · {p.offering.name}</div>
      </div>
      <div style={{ marginTop: "auto", borderTop: "1px solid #dfe3ea", paddingTop: 12, textAlign: "center" }}>
        <div style={{ fontFamily: SERIF, fontSize: 13, fontWeight: 600, color: NAVY }}>{p.churchName}</div>
        {p.churchAddress !== undefined && p.churchAddress !== "" && <div style={{ fontSize: 9, color: "#828a96" }}>{p.churchAddress}</div>}
        {p.churchPhone !== undefined && p.churchPhone !== "" && <div style={{ fontSize: 9, color: "#828a96" }}>{p.churchPhone}</div>}
      </div>
    </>
  );
  const cover = (
    <>
      <div style={{ borderTop: `2px solid ${NAVY}`, borderBottom: `1px solid ${NAVY}`, height: 4 }} />
      <div style={{ marginTop: 26, display: "flex", flexDirection: "column", alignItems: "center", textAlign: "center" }}>
        <div style={{ width: 52, height: 52, borderRadius: "50%", border: "1px solid #e2e7ee", display: "flex", alignItems: "center", justifyContent: "center", fontFamily: SERIF, fontSize: 16, fontWeight: 700, color: NAVY }}>
          {churchMark(p.churchName)}
        </div>
        <div style={{ fontFamily: SERIF, fontSize: 33, fontWeight: 700, color: NAVY, letterSpacing: 1, marginTop: 10 }}>{p.churchName}</div>
        <div style={{ display: "flex", gap: 9, fontSize: 9.5, color: GREY, marginTop: 6 }}>
          <span>{p.volumeNumber}</span>
          <span style={{ color: "#c4cad4" }}>|</span>
          <span>{p.date}</span>
        </div>
      </div>
      <div style={{ borderTop: "1px solid #dfe3ea", margin: "18px 0" }} />
      <div style={{ background: NAVY, padding: 14, textAlign: "center" }}>
        <div style={{ fontSize: 8, letterSpacing: 3, color: "#a9b4c9" }}>표어</div>
        <div style={{ fontFamily: SERIF, fontSize: 17, fontWeight: 600, color: "#fff", marginTop: 4 }}>{p.churchMotto}</div>
      </div>
      <div style={{ marginTop: "auto", textAlign: "center" }}>
        {p.bibleVerse !== "" && <div style={{ fontFamily: SERIF, fontStyle: "italic", fontSize: 12, color: NAVY }}>{p.bibleVerse}</div>}
        <div style={{ marginTop: 14, borderTop: "1px solid #dfe3ea", paddingTop: 11, fontSize: 9, color: GREY }}>{serviceLabel(p.mainWorshipCols)}</div>
      </div>
    </>
  );
  const order = (
    <>
      <div style={{ background: NAVY, padding: "14px 26px", display: "flex", justifyContent: "space-between", alignItems: "baseline" }}>
        <span style={{ fontFamily: SERIF, fontSize: 18, fontWeight: 600, color: "#fff" }}>예배 순서</span>
        <span style={{ fontSize: 9, color: "#a9b4c9" }}>주일예배</span>
      </div>
      <div style={{ padding: "20px 28px", flex: 1, display: "flex", flexDirection: "column" }}>
        {orderLines(p).map((l) => (
          <LineRow
            key={l.key}
            className="navy-order-row"
            label={l.label}
            value={l.value}
            style={{ ...ROW, borderBottom: "1px dotted #d8dee7" }}
            labelStyle={l.sermon ? { fontWeight: 700, color: NAVY } : { fontWeight: 500, color: "#2a2f3a" }}
            valueStyle={{ color: l.sermon ? NAVY : "#828a96" }}
          />
        ))}
        <div style={{ marginTop: "auto", border: "1px solid #dbe0e8", background: "#f7f9fb", padding: 15 }}>
          <div style={{ fontSize: 8, color: NAVY }}>오늘의 말씀</div>
          <div style={{ fontFamily: SERIF, fontSize: 16, fontWeight: 600, color: "#222", marginTop: 4 }}>{p.sermonTitle}</div>
          {p.bibleVerse !== "" && <div style={{ fontSize: 10, color: "#4a505b", marginTop: 4 }}>{p.bibleVerse}</div>}
          <div style={{ fontSize: 9.5, color: "#828a96", marginTop: 2 }}>설교 · {p.preacher}</div>
        </div>
      </div>
    </>
  );
  const news = (
    <>
      <Title>교회 소식</Title>
      <div style={{ ...PRE_LINE, fontSize: 10.5, lineHeight: 1.6, color: "#3a3f48" }}>{p.newsText !== "" ? p.newsText : "등록된 교회 소식이 없습니다."}</div>
      <div style={{ height: 20 }} />
      <Title>이번 주 일정</Title>
      <InfoLines lines={scheduleLines(p)} />
    </>
  );
  return (
    <SheetContainer design="classic-navy" fontFamily={FONTS.notoSans} printBorder={false}>
      <Sheet left={back} right={cover} leftStyle={{ padding: 36 }} rightStyle={{ padding: 32 }} />
      <Sheet left={order} right={news} rightStyle={{ padding: 28 }} />
    </SheetContainer>
  );
}
