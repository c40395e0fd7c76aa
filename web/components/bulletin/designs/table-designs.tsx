// The two table designs in the manner of a traditional printed bulletin: the
// editor's own layout (`legacy`) and `minimal`. They print the persons column
// by column, the volunteer table and the full order of each other service,
// and a fixed block of sample items on the back page.
import type { CSSProperties } from "react";

import {
  TABLE_DEFAULTS,
  resolveDesignProps,
  type BulletinDesignProps,
  type ResolvedDesignProps,
  type WorshipRow,
} from "@/lib/bulletin";

import { FONTS, PRE_LINE, Sheet, SheetContainer } from "./sheet";

type Variant = "legacy" | "minimal";

const ACCENT = "#1e5652";
const ACCENT_RULE = `2px solid ${ACCENT}`;
const Z = {
  100: "#f4f4f5",
  200: "#e4e4e7",
  300: "#d4d4d8",
  400: "#a1a1aa",
  500: "#71717a",
  700: "#3f3f46",
  900: "#18181b",
};
const DARK_RULE = `1px solid ${Z[900]}`;

/** Persons a row prints: one for a shared row (a row without `isShared` counts as shared), else one per column. */
function rowCells(row: WorshipRow, columnCount: number, variant: Variant): { shared: true; person: string } | { shared: false; persons: string[] } {
  if (row.isShared !== false) {
    const first = row.persons?.[0];
    const person = first !== undefined ? first : variant === "legacy" && !row.persons ? (row.person ?? "") : "";
    return { shared: true, person };
  }
  return { shared: false, persons: Array.from({ length: columnCount }, (_, i) => row.persons?.[i] ?? "") };
}

function SampleBlocks({ variant }: { variant: Variant }) {
  const legacy = variant === "legacy";
  const cell: CSSProperties = legacy
    ? { border: `1px solid ${Z[700]}`, padding: "3px 4px", textAlign: "center" }
    : { borderBottom: `1px solid ${Z[200]}`, padding: "4px", textAlign: "center" };
  const head: CSSProperties = legacy ? { ...cell, background: Z[100], fontWeight: 700 } : { ...cell, borderTop: DARK_RULE, borderBottom: DARK_RULE, fontWeight: 700 };
  const narrow = legacy ? 48 : 40;
  const dash = legacy ? "-" : "—";
  return (
    <div style={{ display: "flex", flexDirection: "column", gap: 20 }}>
      <div>
        {!legacy && <div style={{ fontSize: 11, fontWeight: 700, marginBottom: 6 }}>새가족</div>}
        <table style={{ width: "100%", borderCollapse: "collapse", fontSize: legacy ? 11 : 10 }}>
          <thead>
            {legacy && (
              <tr>
                <th colSpan={4} style={{ ...cell, fontWeight: 700, color: ACCENT }}>
                  ♣ 2026년 새가족 ♣
                </th>
              </tr>
            )}
            <tr>
              <th style={{ ...head, width: narrow }}>번호</th>
              <th style={head}>성명</th>
              <th style={head}>인도자</th>
              <th style={{ ...head, width: narrow }}>구역</th>
            </tr>
          </thead>
          <tbody>
            <tr>
              <td style={cell}>7</td>
              <td style={cell}>한새롬</td>
              <td style={cell}>윤다정</td>
              <td style={cell}>303</td>
            </tr>
          </tbody>
        </table>
      </div>
      <div style={{ fontSize: 11 }}>
        {legacy ? (
          <div style={{ background: Z[200], padding: "3px 6px", fontWeight: 700, marginBottom: 6 }}>
            <span style={{ display: "inline-block", width: 7, height: 7, background: Z[900] }} /> 모임
          </div>
        ) : (
          <div style={{ fontWeight: 700, marginBottom: 6 }}>모임</div>
        )}
        <div>① 제1남선교회 월례회 {dash} 오늘 오후1시30분</div>
        <div>② 제1여전도회 월례회 {dash} 오늘 오후1시20분</div>
      </div>
      <div>
        <div
          style={
            legacy
              ? { fontSize: 10, fontWeight: 700, color: ACCENT, borderTop: ACCENT_RULE, paddingTop: 4, marginBottom: 4 }
              : { fontSize: 11, fontWeight: 700, marginBottom: 6 }
          }
        >
          {legacy ? "우리교회가 후원하는 교회와 선교지" : "후원 교회와 선교지"}
        </div>
        <table style={{ width: "100%", borderCollapse: "collapse", fontSize: 10 }}>
          <tbody>
            {[
              ["국내선교", "새빛교회 소망의교회 기쁨나눔선교회 들꽃복지회"],
              ["해외선교", "선교사A(필리핀) 선교사B(브라질)"],
            ].map(([kind, names]) => (
              <tr key={kind} style={{ borderBottom: `1px solid ${Z[200]}` }}>
                <td
                  style={{
                    width: legacy ? 64 : 56,
                    padding: "4px",
                    fontWeight: 700,
                    color: legacy ? Z[500] : Z[700],
                    background: legacy ? Z[100] : undefined,
                  }}
                >
                  {kind}
                </td>
                <td style={{ padding: "4px" }}>{names}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </div>
  );
}

function BackPage({ p, variant }: { p: ResolvedDesignProps; variant: Variant }) {
  const legacy = variant === "legacy";
  return (
    <>
      {legacy ? (
        <div style={{ display: "flex", alignItems: "baseline", gap: 12, borderBottom: ACCENT_RULE, paddingBottom: 6, marginBottom: 16 }}>
          <span style={{ fontSize: 22, fontWeight: 700, color: ACCENT }}>교회소식</span>
          <span style={{ fontSize: 12, color: Z[500] }}>{p.churchMotto}</span>
        </div>
      ) : (
        <div style={{ fontSize: 16, fontWeight: 700, color: Z[900], letterSpacing: "0.1em", borderBottom: `1px solid ${Z[900]}`, paddingBottom: 6, marginBottom: 24 }}>
          교회소식
        </div>
      )}
      <div style={{ display: "grid", gridTemplateColumns: "1fr 1fr", gap: legacy ? 24 : 32, flex: 1, minHeight: 0 }}>
        <div style={{ ...PRE_LINE, fontSize: legacy ? 12 : 11, lineHeight: legacy ? 1.65 : 1.8, color: legacy ? Z[900] : Z[700] }}>{p.newsText}</div>
        <SampleBlocks variant={variant} />
      </div>
    </>
  );
}

function Cover({ p, variant }: { p: ResolvedDesignProps; variant: Variant }) {
  if (variant === "legacy") {
    return (
      <div style={{ flex: 1, display: "flex", flexDirection: "column", alignItems: "center", justifyContent: "center", textAlign: "center" }}>
        <div style={{ fontSize: 40, fontWeight: 900, color: ACCENT }}>{p.churchName}</div>
        <div style={{ marginTop: 16, fontSize: 14, fontWeight: 700, color: Z[500], letterSpacing: "0.1em" }}>
          {p.date} / {p.volumeNumber}
        </div>
      </div>
    );
  }
  return (
    <div style={{ flex: 1, display: "flex", flexDirection: "column", alignItems: "center", textAlign: "center" }}>
      <div style={{ flex: 1 }} />
      <div style={{ fontSize: 44, fontWeight: 900, color: Z[900] }}>{p.churchName}</div>
      <div style={{ fontSize: 12, color: Z[400], letterSpacing: "0.2em", marginTop: 12 }}>{p.date}</div>
      <div style={{ fontSize: 10, color: Z[300], marginTop: 6 }}>{p.volumeNumber}</div>
      <div style={{ flex: 1, display: "flex", flexDirection: "column", alignItems: "center", justifyContent: "center" }}>
        <div style={{ width: 64, borderTop: `1px solid ${Z[200]}` }} />
        <div style={{ marginTop: 24, fontSize: 11, color: Z[500], maxWidth: 200 }}>{p.churchMotto}</div>
      </div>
    </div>
  );
}

function MainOrder({ p, variant }: { p: ResolvedDesignProps; variant: Variant }) {
  const legacy = variant === "legacy";
  const typeWidth = legacy ? 64 : 56;
  const cols = p.mainWorshipCols;
  return (
    <>
      {legacy ? (
        <div style={{ display: "flex", alignItems: "baseline", gap: 10, borderBottom: ACCENT_RULE, paddingBottom: 6 }}>
          <span style={{ fontSize: 18, fontWeight: 700, color: ACCENT }}>주일 예배 1·2·3부</span>
          <span style={{ fontSize: 10, color: Z[500] }}>하나님은 영이시니 예배하는 자가 영과 진리로 예배할지니라.</span>
        </div>
      ) : (
        <div style={{ marginBottom: 8 }}>
          <div style={{ fontSize: 16, fontWeight: 700 }}>주일 예배 1·2·3부</div>
          <div style={{ fontSize: 9, color: Z[400] }}>하나님은 영이시니 예배하는 자가 영과 진리로 예배할지니라.</div>
        </div>
      )}
      <div
        style={{
          display: "flex",
          fontSize: legacy ? 11 : 10,
          fontWeight: legacy ? 700 : 400,
          color: legacy ? Z[900] : Z[500],
          textAlign: "center",
          borderBottom: legacy ? `1px solid ${Z[300]}` : DARK_RULE,
          borderTop: legacy ? undefined : DARK_RULE,
          padding: "4px 0",
        }}
      >
        <div style={{ width: typeWidth, flexShrink: 0 }}>인 도</div>
        {cols.map((c, i) => (
          <div key={i} style={{ flex: 1, minWidth: 0, borderLeft: `1px solid ${Z[200]}` }}>
            <div style={{ color: Z[400], fontSize: legacy ? 11 : 9 }}>{c.name}</div>
            <div style={{ fontSize: legacy ? 12 : 10 }}>{c.leader}</div>
          </div>
        ))}
      </div>
      {p.mainWorshipRows.map((row, i) => {
        const cells = rowCells(row, cols.length, variant);
        return (
          <div
            key={`${row.id}-${i}`}
            style={{
              display: "flex",
              alignItems: "center",
              minHeight: legacy ? 28 : 24,
              padding: legacy ? "6px 0" : "5px 0",
              fontSize: legacy ? 12 : 11,
              fontWeight: legacy ? 500 : 400,
              borderBottom: legacy ? `1px dotted ${Z[300]}` : undefined,
              boxSizing: "border-box",
            }}
          >
            <div style={{ width: typeWidth, flexShrink: 0, letterSpacing: "0.1em", fontSize: legacy ? 12 : 10, color: legacy ? Z[900] : Z[500] }}>
              {row.type}
            </div>
            {cells.shared ? (
              <>
                <div style={{ flex: 1, textAlign: "center", fontWeight: 700 }}>{row.title}</div>
                <div style={{ width: 64, flexShrink: 0, textAlign: "right", fontSize: legacy ? 12 : 10, color: legacy ? Z[900] : Z[500] }}>
                  {cells.person}
                </div>
              </>
            ) : (
              cells.persons.map((person, j) => (
                <div key={j} style={{ flex: 1, minWidth: 0, textAlign: "center", borderLeft: legacy ? `1px dashed ${Z[300]}` : undefined }}>
                  {person}
                </div>
              ))
            )}
          </div>
        );
      })}
      <div style={{ fontSize: legacy ? 13 : 11, fontWeight: 700, color: legacy ? ACCENT : Z[900], marginTop: legacy ? 16 : 12, marginBottom: 4 }}>예배위원</div>
      <table
        style={{
          width: "100%",
          borderCollapse: "collapse",
          fontSize: 10,
          textAlign: "center",
          borderTop: legacy ? ACCENT_RULE : DARK_RULE,
          borderBottom: legacy ? undefined : DARK_RULE,
        }}
      >
        <thead>
          <tr style={{ background: legacy ? Z[100] : undefined, borderBottom: legacy ? `1px solid ${Z[200]}` : DARK_RULE }}>
            <th style={{ padding: 3 }}>구분</th>
            {p.volunteerCols.map((c, i) => (
              <th key={i} style={{ padding: 3 }}>
                {c}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {p.volunteerRows.map((r, i) => (
            <tr key={`${r.id}-${i}`} style={{ borderBottom: `1px solid ${Z[200]}` }}>
              <td style={{ padding: 3, fontWeight: 700, background: legacy ? Z[100] : undefined }}>{r.type}</td>
              {r.persons.map((person, j) => (
                <td key={j} style={{ padding: 3, ...PRE_LINE }}>
                  {person}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </>
  );
}

function OtherServices({ p, variant }: { p: ResolvedDesignProps; variant: Variant }) {
  const legacy = variant === "legacy";
  return (
    <div style={{ display: "flex", flexDirection: "column", gap: legacy ? 24 : 32 }}>
      {p.otherServices.map((s, i) => (
        <div key={`${s.id}-${i}`}>
          <div
            style={{
              display: "flex",
              justifyContent: legacy ? "space-between" : "flex-start",
              alignItems: "baseline",
              gap: 10,
              borderBottom: legacy ? ACCENT_RULE : `1px solid ${Z[900]}`,
              paddingBottom: 4,
            }}
          >
            <span style={{ fontSize: legacy ? 14 : 13, fontWeight: 700, color: legacy ? ACCENT : Z[900] }}>{s.name}</span>
            {s.leader !== "" && (
              <span style={{ fontSize: legacy ? 11 : 10, fontWeight: legacy ? 700 : 400, color: legacy ? Z[900] : Z[400] }}>인도: {s.leader}</span>
            )}
          </div>
          {s.rows.map((r, j) =>
            legacy ? (
              <div key={`${r.id}-${j}`} className="worship-grid" style={{ display: "grid", gridTemplateColumns: "2fr 3fr 1fr", gap: 4, alignItems: "center", minHeight: 28, fontSize: 12, fontWeight: 500, borderBottom: `1px dotted ${Z[300]}` }}>
                <span style={{ letterSpacing: "0.1em" }}>{r.type}</span>
                <span style={{ fontWeight: 700, textAlign: "center" }}>{r.title}</span>
                <span style={{ textAlign: "right" }}>{r.person}</span>
              </div>
            ) : (
              <div key={`${r.id}-${j}`} style={{ display: "flex", alignItems: "center", fontSize: 11, padding: "5px 0" }}>
                <span style={{ width: 80, flexShrink: 0, fontSize: 10, color: Z[500] }}>{r.type}</span>
                <span style={{ flex: 1, textAlign: "center", fontWeight: 500 }}>{r.title}</span>
                <span style={{ width: 96, flexShrink: 0, textAlign: "right", fontSize: 10, color: Z[500] }}>{r.person}</span>
              </div>
            ),
          )}
          {!legacy && <div style={{ borderTop: `1px solid ${Z[200]}` }} />}
        </div>
      ))}
    </div>
  );
}

function TableBulletin({ props, variant }: { props: BulletinDesignProps; variant: Variant }) {
  const p = resolveDesignProps(props, TABLE_DEFAULTS);
  const pad = variant === "legacy" ? 40 : 48;
  const inner = variant === "legacy" ? 16 : 24;
  const page: CSSProperties = { padding: pad };
  return (
    <SheetContainer design={variant} fontFamily={FONTS.pageSans} printBorder={false} tableGap>
      <Sheet left={<BackPage p={p} variant={variant} />} right={<Cover p={p} variant={variant} />} leftStyle={page} rightStyle={page} />
      <Sheet
        clip={false}
        left={<MainOrder p={p} variant={variant} />}
        right={<OtherServices p={p} variant={variant} />}
        leftStyle={page}
        rightStyle={{ padding: pad, paddingLeft: inner }}
      />
    </SheetContainer>
  );
}

export function LegacyBulletinLayout(props: BulletinDesignProps) {
  return TableBulletin({ props, variant: "legacy" });
}

export function MinimalBulletin(props: BulletinDesignProps) {
  return TableBulletin({ props, variant: "minimal" });
}
