// The black-and-white editorial designs with numbered lists: `modern-minimal`
// (two sheets) and `compact` (one sheet: two A5 halves).
import type { CSSProperties, ReactNode } from "react";

import {
  MAGAZINE_DEFAULTS,
  churchMark,
  dateParts,
  isSermonType,
  newsLines,
  orderLineText,
  resolveDesignProps,
  serviceLabel,
  type BulletinDesignProps,
} from "@/lib/bulletin";

import { joinDot } from "./parts";
import { FONTS, LineRow, Sheet, SheetContainer, contactLine } from "./sheet";

const NEWS_LIMIT = 6;

const two = (n: number) => String(n).padStart(2, "0");

// --- modern-minimal ---------------------------------------------------------------

const BLACK = "#111";
const GREY = "#999";
const PAGE: CSSProperties = { padding: "34px 30px" };

function Heading({ children, style }: { children: ReactNode; style?: CSSProperties }) {
  return (
    <div style={{ fontSize: 21, fontWeight: 900, color: BLACK, letterSpacing: -1, borderBottom: `1.5px solid ${BLACK}`, paddingBottom: 12, ...style }}>
      {children}
    </div>
  );
}

function Info({ label, value }: { label: string; value: string }) {
  return (
    <LineRow
      label={label}
      value={value}
      style={{ padding: "7px 0", borderBottom: "1px solid #eee" }}
      labelStyle={{ color: GREY }}
      valueStyle={{ fontWeight: 700, color: BLACK }}
    />
  );
}

export function ModernMinimalBulletin(props: BulletinDesignProps) {
  const p = resolveDesignProps(props, MAGAZINE_DEFAULTS);
  const contact = contactLine(p.churchAddress, p.churchPhone);
  const { yearMonth, day } = dateParts(p.date);
  const news = newsLines(p.newsText).slice(0, NEWS_LIMIT);
  const back = (
    <>
      <Heading>섬기는 사람들</Heading>
      <div style={{ marginTop: 14 }}>
        <Info label="담임목사" value={p.preacher} />
      </div>
      <div style={{ marginTop: 22, fontSize: 14, fontWeight: 900 }}>예배 안내</div>
      <div style={{ marginTop: 10 }}>
        {p.mainWorshipCols.map((c, i) => (
          <Info key={`c${i}`} label={c.name} value={c.leader} />
        ))}
        {p.otherServices.map((s, i) => (
          <Info key={`o${i}`} label={s.name} value={s.leader} />
        ))}
      </div>
      <div style={{ marginTop: 20, border: `1.5px solid ${BLACK}`, padding: "13px 15px", textAlign: "center" }}>
        <div style={{ fontSize: 8, fontWeight: 800, color: GREY, letterSpacing: 2 }}>OFFERING</div>
        <div style={{ fontSize: 11, fontWeight: 700, color: BLACK, marginTop: 4 }}>
          {p.offering.bank} {p.offering.account} · {p.offering.name}
        </div>
      </div>
      <div style={{ marginTop: "auto", borderTop: `1.5px solid ${BLACK}`, paddingTop: 12, display: "flex", justifyContent: "space-between", alignItems: "baseline", gap: 12 }}>
        <span style={{ fontSize: 15, fontWeight: 900 }}>{p.churchName}</span>
        {contact && <span style={{ fontSize: 8.5, color: GREY, textAlign: "right" }}>{contact}</span>}
      </div>
    </>
  );
  const cover = (
    <>
      <div style={{ position: "absolute", top: 0, left: 0, right: 0, height: 6, background: BLACK }} />
      <div style={{ display: "flex", justifyContent: "space-between", alignItems: "flex-start" }}>
        <div style={{ width: 38, height: 38, border: `1.5px solid ${BLACK}`, display: "flex", alignItems: "center", justifyContent: "center", fontSize: 11, fontWeight: 800, boxSizing: "border-box" }}>
          {churchMark(p.churchName, "")}
        </div>
        <div style={{ textAlign: "right", fontSize: 9, color: GREY }}>
          <div>{p.volumeNumber}</div>
          <div>{p.churchName}</div>
        </div>
      </div>
      <div style={{ marginTop: 38 }}>
        <div style={{ fontSize: 13, color: GREY }}>{yearMonth}</div>
        {day !== null && <div style={{ fontSize: 82, fontWeight: 900, lineHeight: 0.95, letterSpacing: -3 }}>{day}</div>}
        <div style={{ fontSize: 13, fontWeight: 700, letterSpacing: 2, marginTop: 6 }}>SUNDAY · 주일예배</div>
      </div>
      <div style={{ borderTop: `1.5px solid ${BLACK}`, margin: "30px 0" }} />
      <div style={{ marginTop: "auto" }}>
        <div style={{ fontSize: 9, fontWeight: 700, color: GREY, letterSpacing: 3 }}>2026 표어</div>
        <div style={{ fontSize: 23, fontWeight: 900, marginTop: 6 }}>{p.churchMotto}</div>
        {p.bibleVerse !== "" && <div style={{ fontSize: 10, color: "#666", lineHeight: 1.6, marginTop: 4 }}>{p.bibleVerse}</div>}
      </div>
    </>
  );
  const order = (
    <>
      <Heading>예배 순서</Heading>
      <div style={{ marginTop: 14 }}>
        {p.mainWorshipRows.map((r, i) => {
          const sermon = isSermonType(r.type);
          return (
            <div
              key={`${r.id}-${i}`}
              data-sermon-band={sermon ? "true" : undefined}
              style={{
                display: "flex",
                alignItems: "baseline",
                gap: 8,
                fontSize: 10.5,
                padding: sermon ? 8 : "8px 0",
                background: sermon ? BLACK : undefined,
                borderBottom: sermon ? undefined : "1px solid #eee",
              }}
            >
              <span style={{ width: 16, flexShrink: 0, fontSize: 8, fontWeight: 800, color: sermon ? "#666" : "#bbb" }}>{two(i + 1)}</span>
              <span style={{ flex: 1, fontWeight: sermon ? 800 : 700, color: sermon ? "#fff" : BLACK }}>{r.type}</span>
              <span style={{ color: sermon ? "#ccc" : "#888", textAlign: "right" }}>{orderLineText(r)}</span>
            </div>
          );
        })}
      </div>
      <div style={{ marginTop: 14, border: `1.5px solid ${BLACK}`, padding: 16 }}>
        <div style={{ fontSize: 8, fontWeight: 800, color: GREY }}>MESSAGE</div>
        <div style={{ fontSize: 18, fontWeight: 900, marginTop: 4 }}>{p.sermonTitle}</div>
        <div style={{ fontSize: 10, color: "#666", marginTop: 4 }}>{joinDot(p.bibleVerse, p.preacher)}</div>
      </div>
    </>
  );
  const newsPage = (
    <>
      <Heading>교회 소식</Heading>
      <div style={{ marginTop: 18, display: "flex", flexDirection: "column", gap: 16 }}>
        {news.length === 0 ? (
          <div style={{ fontSize: 10.5, color: "#666" }}>등록된 교회 소식이 없습니다.</div>
        ) : (
          news.map((line, i) => (
            <div key={i} style={{ display: "flex", alignItems: "baseline" }}>
              <span style={{ width: 20, flexShrink: 0, fontSize: 16, fontWeight: 900 }}>{two(i + 1)}</span>
              <span style={{ fontSize: 10.5, lineHeight: 1.55, color: "#333", marginLeft: 6 }}>{line}</span>
            </div>
          ))
        )}
      </div>
      <div style={{ marginTop: "auto" }}>
        <div style={{ fontSize: 14, fontWeight: 900 }}>이번 주 일정</div>
        <div style={{ marginTop: 10 }}>
          {p.otherServices.map((s, i) => (
            <LineRow key={i} label={s.name} value={s.leader} style={{ padding: "7px 0", borderBottom: "1px solid #eee" }} labelStyle={{ fontWeight: 700, color: BLACK }} valueStyle={{ color: "#888" }} />
          ))}
        </div>
      </div>
    </>
  );
  return (
    <SheetContainer design="modern-minimal" fontFamily={FONTS.gothicA1} printBorder>
      <Sheet left={back} right={cover} leftStyle={PAGE} rightStyle={PAGE} />
      <Sheet left={order} right={newsPage} leftStyle={PAGE} rightStyle={PAGE} />
    </SheetContainer>
  );
}

// --- compact ----------------------------------------------------------------------

const BROWN = "#5a4636";
const MUTED = "#a08e76";
const DARK = "#2a2017";
const RULE = "#ddd3c2";
const BODY = "#3a3024";
const FRAME = "1px solid #c9bba6";
const HALF: CSSProperties = { padding: "34px 32px" };

function FillHeading({ children, style }: { children: ReactNode; style?: CSSProperties }) {
  return (
    <div style={{ display: "flex", alignItems: "center", gap: 10, ...style }}>
      <span style={{ fontSize: 15, fontWeight: 800, color: BROWN, flexShrink: 0 }}>{children}</span>
      <span style={{ flex: 1, borderTop: `1px solid ${RULE}` }} />
    </div>
  );
}

const SMALL_HEAD: CSSProperties = { fontSize: 13, fontWeight: 800, color: BROWN, borderBottom: `1px solid ${RULE}`, paddingBottom: 7, marginBottom: 4 };

export function CompactBulletin(props: BulletinDesignProps) {
  const p = resolveDesignProps(props, MAGAZINE_DEFAULTS);
  const contact = contactLine(p.churchAddress, p.churchPhone);
  const news = newsLines(p.newsText).slice(0, NEWS_LIMIT);
  const left = (
    <>
      <div style={{ position: "absolute", top: 0, left: 0, right: 0, height: 4, background: BROWN }} />
      <div style={{ display: "flex", justifyContent: "space-between", alignItems: "flex-start" }}>
        <div>
          <div style={{ fontSize: 28, fontWeight: 900, color: DARK }}>{p.churchName}</div>
          <div style={{ fontSize: 9, color: MUTED, letterSpacing: 3 }}>주보 · {p.volumeNumber}</div>
        </div>
        <div style={{ width: 38, height: 38, border: FRAME, display: "flex", alignItems: "center", justifyContent: "center", fontSize: 11, fontWeight: 800, color: BROWN, boxSizing: "border-box", flexShrink: 0 }}>
          {churchMark(p.churchName, "")}
        </div>
      </div>
      <div style={{ marginTop: 6, display: "flex", justifyContent: "space-between", fontSize: 9.5, color: "#8a7c66" }}>
        <span>{p.date}</span>
        <span>{serviceLabel(p.mainWorshipCols)}</span>
      </div>
      <div style={{ borderTop: `1px solid ${RULE}`, margin: "16px 0" }} />
      <div style={{ border: FRAME, padding: "12px 14px", textAlign: "center" }}>
        <div style={{ fontSize: 8, color: MUTED }}>2026 표어</div>
        <div style={{ fontSize: 16, fontWeight: 800, color: BROWN, marginTop: 4 }}>{p.churchMotto}</div>
      </div>
      <FillHeading style={{ marginTop: 18, marginBottom: 8 }}>예배 순서</FillHeading>
      <div style={{ columnCount: 2, columnGap: 22 }}>
        {p.mainWorshipRows.map((r, i) => {
          const sermon = isSermonType(r.type);
          return (
            <div key={`${r.id}-${i}`} style={{ breakInside: "avoid", display: "flex", justifyContent: "space-between", gap: 6, padding: "5px 0", fontSize: 10, color: BODY }}>
              <span style={{ fontWeight: sermon ? 800 : 400, flexShrink: 0 }}>{r.type}</span>
              <span style={{ color: sermon ? BROWN : MUTED, textAlign: "right" }}>{orderLineText(r)}</span>
            </div>
          );
        })}
      </div>
      <div style={{ marginTop: "auto", border: FRAME, borderLeft: `4px solid ${BROWN}`, padding: "12px 14px" }}>
        <div style={{ fontSize: 8, color: MUTED }}>오늘의 말씀</div>
        <div style={{ fontSize: 15, fontWeight: 800, color: DARK, marginTop: 4 }}>{p.sermonTitle}</div>
        <div style={{ fontSize: 9.5, color: "#6a5c48", marginTop: 4 }}>{joinDot(p.bibleVerse, p.preacher)}</div>
      </div>
    </>
  );
  const right = (
    <>
      <FillHeading style={{ marginBottom: 10 }}>교회 소식</FillHeading>
      <div style={{ display: "flex", flexDirection: "column", gap: 9 }}>
        {news.length === 0 ? (
          <div style={{ fontSize: 10, color: "#6a5c48" }}>등록된 교회 소식이 없습니다.</div>
        ) : (
          news.map((line, i) => (
            <div key={i} style={{ display: "flex", gap: 6, fontSize: 10, lineHeight: 1.5, color: BODY }}>
              <span style={{ color: BROWN }}>·</span>
              <span>{line}</span>
            </div>
          ))
        )}
      </div>
      <div style={{ marginTop: 18, display: "grid", gridTemplateColumns: "1fr 1fr", gap: 18 }}>
        <div>
          <div style={SMALL_HEAD}>이번 주 일정</div>
          {p.otherServices.map((s, i) => (
            <div key={i} style={{ fontSize: 9.5, lineHeight: 1.9, color: BODY }}>
              {s.name}
            </div>
          ))}
        </div>
        <div>
          <div style={SMALL_HEAD}>섬기는 이</div>
          <div style={{ fontSize: 9.5, lineHeight: 1.9, color: BODY }}>담임 · {p.preacher}</div>
        </div>
      </div>
      <div style={{ marginTop: "auto", borderTop: `2px solid ${BROWN}`, paddingTop: 12, display: "flex", justifyContent: "space-between", gap: 12 }}>
        <div>
          <div style={{ fontSize: 14, fontWeight: 900, color: DARK }}>{p.churchName}</div>
          {contact && <div style={{ fontSize: 8.5, color: MUTED }}>{contact}</div>}
        </div>
        <div style={{ textAlign: "right", fontSize: 8.5, color: "#6a5c48" }}>
          <div>헌금 안내</div>
          <div style={{ fontWeight: 700, color: DARK }}>
            {p.offering.bank} {p.offering.account}
          </div>
        </div>
      </div>
    </>
  );
  return (
    <SheetContainer design="compact" fontFamily={FONTS.gothicA1} printBorder>
      <Sheet left={left} right={right} leftStyle={HALF} rightStyle={HALF} />
    </SheetContainer>
  );
}
