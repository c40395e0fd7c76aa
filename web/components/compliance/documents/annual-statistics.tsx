// The yearly statistics report as a document: ten sections in the order of
// the denominations' standard form (church, ministers and officers, members
// by age band, the year's baptisms and registrations, church school,
// finance, facilities, missions), the figures counted by
// lib/compliance/annual-stats.ts, the rest left as cells to fill in; page
// breaks before sections 3, 6 and 9; signed by the pastor.
import type { ReactNode } from "react";

import { joinLines, NL } from "@/components/common/static-html";
import type { ChurchProfile } from "@/lib/church-profile";
import { ageBandRows, EXPENSE_GROUPS, INCOME_GROUPS, SCHOOL_DEPARTMENTS, type AnnualStatistics } from "@/lib/compliance/annual-stats";
import { bodyNamesFor } from "@/lib/compliance/catalogue";
import { plainText } from "@/lib/compliance/document";
import { groupKo } from "@/lib/format";

const STYLE = `
.stats-report .doc-table td { font-size: 11px; text-align: center; }
.stats-report .doc-table th { background: #f5f5f5; font-weight: 600; text-align: center; font-size: 11px; }
.stats-report .doc-table td.l { text-align: left; }
.stats-report .doc-table td.r { text-align: right; }
.stats-report .doc-table tr.sub td { background: #f5f5f5; font-weight: 700; }
.stats-report .doc-table tr.b td { font-weight: 700; }
.stats-report h4 { font-size: 13px; font-weight: 700; border-bottom: 1px solid #333; padding-bottom: 4px; margin: 18px 0 8px; }
.stats-report .page-break { break-before: page; page-break-before: always; }
`;

type Align = "l" | "r";

function Td({ children, align, colSpan }: { children?: ReactNode; align?: Align; colSpan?: number }) {
  return (
    <td className={align} colSpan={colSpan}>
      {children}
    </td>
  );
}

/** A cell to fill in by hand. */
function Edit({ children, align }: { children?: ReactNode; align?: Align }) {
  return (
    <td className={align} contentEditable suppressContentEditableWarning>
      {children}
    </td>
  );
}

function Th({ children, width, colSpan }: { children?: ReactNode; width?: string; colSpan?: number }) {
  return (
    <th colSpan={colSpan} style={width ? { width } : undefined}>
      {children}
    </th>
  );
}

/** Figures, one cell each. */
function Figures({ values }: { values: readonly (number | string)[] }) {
  return values.map((n, i) => <Td key={i}>{n}</Td>);
}

function Row({ children, kind }: { children: ReactNode; kind?: "sub" | "b" }) {
  return <tr className={kind}>{children}</tr>;
}

/** A table whose rows (no body element, as the form has it) stand each on its own line. */
function Table({ rows, marginBottom }: { rows: readonly ReactNode[]; marginBottom?: string }) {
  return (
    <table className="doc-table" style={marginBottom ? { marginBottom } : undefined}>
      {joinLines(rows)}
    </table>
  );
}

function Section({ n, title, pageBreak = false }: { n: number; title: string; pageBreak?: boolean }) {
  return (
    <>
      {pageBreak ? <div className="page-break"></div> : null}
      <h4>
        {n}. {title}
      </h4>
    </>
  );
}

const orDash = (value: unknown) => plainText(value) || "-";
const money = (n: number) => groupKo(Math.round(n));

function sexHead(key: string) {
  return (
    <Row key={key}>
      <Th>구분</Th>
      <Th>남</Th>
      <Th>여</Th>
      <Th>계</Th>
    </Row>
  );
}

function BasicInformation({ profile, presbytery }: { profile: ChurchProfile; presbytery: string }) {
  const organised = profile.organization_type === "organized";
  const dependent = profile.independence_type === "자립대상";
  const address = plainText(profile.church_address);
  return (
    <Table
      rows={[
        <Row key="1">
          <Th width="80px">{presbytery}</Th>
          <Td align="l">{orDash(profile.presbytery)}</Td>
          <Th width="80px">교회</Th>
          <Td align="l">
            <b>{plainText(profile.church_name)}</b>
          </Td>
        </Row>,
        <Row key="2">
          <Th>지역구분</Th>
          <Td>{plainText(profile.region_type) || "소도시"}</Td>
          <Th>당회조직</Th>
          <Td>{organised ? "조직 ■ / 미조직 □" : "조직 □ / 미조직 ■"}</Td>
        </Row>,
        <Row key="3">
          <Th>자립구분</Th>
          <Td>{dependent ? "자립 □ / 자립대상 ■" : "자립 ■ / 자립대상 □"}</Td>
          <Th>교회창립</Th>
          <Td>{orDash(profile.founding_date)}</Td>
        </Row>,
        <Row key="4">
          <Th>교회주소</Th>
          {address ? <Td align="l">{address}</Td> : <Edit align="l">-</Edit>}
          <Td colSpan={2}></Td>
        </Row>,
        <Row key="5">
          <Th>전화</Th>
          <Td>{orDash(profile.church_phone)}</Td>
          <Th>FAX</Th>
          <Td>{orDash(profile.church_fax)}</Td>
        </Row>,
        <Row key="6">
          <Th>이메일</Th>
          <Td>{orDash(profile.church_email)}</Td>
          <Th>홈페이지</Th>
          <Edit>-</Edit>
        </Row>,
      ]}
    />
  );
}

/** Ministers and officers: every member counts here, the deceased included. */
function MinistersAndOfficers({ profile, s }: { profile: ChurchProfile; s: AnnualStatistics }) {
  const pastor = (
    <Table
      marginBottom="8px"
      rows={[
        <Row key="h">
          <Th colSpan={3}>담임교역자 정보</Th>
        </Row>,
        <Row key="name">
          <Th>성명</Th>
          <Td colSpan={2}>{orDash(profile.pastor_name)}</Td>
        </Row>,
        <Row key="phone">
          <Th>M.P</Th>
          <Td colSpan={2}>{orDash(profile.pastor_phone)}</Td>
        </Row>,
        <Row key="title">
          <Th>구분</Th>
          <Td colSpan={2}>{plainText(profile.pastor_title) || "위임목사(남)"}</Td>
        </Row>,
      ]}
    />
  );
  const ministers = (
    <Table
      rows={[
        <Row key="h">
          <Th colSpan={4}>교역자</Th>
        </Row>,
        sexHead("sex"),
        ...s.ministers.map((m) => (
          <Row key={m.label}>
            <Td>{m.label} 수</Td>
            <Figures values={m.counts} />
          </Row>
        )),
        <Row key="total" kind="b">
          <Td>본교단 교역자 합계</Td>
          <Figures values={s.ministerTotal} />
        </Row>,
      ]}
    />
  );
  const o = s.officers;
  const officers = (
    <Table
      rows={[
        <Row key="h">
          <Th colSpan={4}>제직</Th>
        </Row>,
        sexHead("sex"),
        <Row key="elders">
          <Td>시무 장로</Td>
          <Figures values={o.elders} />
        </Row>,
        <Row key="deaconesses">
          <Td>시무 권사</Td>
          <Td></Td>
          <Figures values={[o.deaconesses, o.deaconesses]} />
        </Row>,
        <Row key="ordained">
          <Td>시무 안수집사</Td>
          <Figures values={[o.ordainedDeacons]} />
          <Td></Td>
          <Figures values={[o.ordainedDeacons]} />
        </Row>,
        <Row key="deacons">
          <Td>집사</Td>
          <Figures values={o.deacons} />
        </Row>,
        <Row key="total" kind="b">
          <Td>제직 합계</Td>
          <Figures values={o.total} />
        </Row>,
      ]}
    />
  );
  return (
    <div style={{ display: "flex", gap: "12px", alignItems: "flex-start" }}>
      <div style={{ flex: 1 }}>
        {pastor}
        {ministers}
      </div>
      <div style={{ flex: 1 }}>{officers}</div>
    </div>
  );
}

/** Living members by age band and baptism, with the subtotals of the band groups. */
function MembersByAge({ s }: { s: AnnualStatistics }) {
  return (
    <Table
      rows={[
        <Row key="h1">
          <th rowSpan={2} style={{ width: "140px" }}>
            구분(연령대)
          </th>
          <Th colSpan={3}>총합계</Th>
          <Th colSpan={3}>
            세례교인
            <br />
            (유아·아동·입교)
          </Th>
          <Th colSpan={3}>원입교인</Th>
        </Row>,
        <Row key="h2">
          {["남", "여", "계", "남", "여", "소계", "남", "여", "합계"].map((l, i) => (
            <Th key={i}>{l}</Th>
          ))}
        </Row>,
        ...ageBandRows(s).map((r) => (
          <Row key={r.label} kind={r.subtotal ? "sub" : undefined}>
            <Td align="l">{r.label}</Td>
            <Figures values={r.figures} />
          </Row>
        )),
        <Row key="total" kind="b">
          <Td align="l">전체 교인수 총계</Td>
          <Figures values={s.living.flat()} />
        </Row>,
        <Row key="households">
          <Td align="l">교인 세대 수</Td>
          <Edit>-</Edit>
          <Td align="l" colSpan={8}>
            세대
          </Td>
        </Row>,
      ]}
    />
  );
}

function Finance({ s }: { s: AnnualStatistics }) {
  const incomeTotal = s.income.reduce((a, v) => a + v, 0);
  const expenseTotal = s.expense.reduce((a, v) => a + v, 0);
  const capital = [
    ["차입금", "토지"],
    ["건축헌금", "건물"],
    ["전기이월금", "차입금 반환"],
    ["자산처분수입", "차기이월금"],
  ];
  return joinLines([
    <Table
      key="current"
      marginBottom="8px"
      rows={[
        <Row key="h">
          <Th colSpan={2}>경상 수입</Th>
          <Th colSpan={2}>경상 지출</Th>
        </Row>,
        ...EXPENSE_GROUPS.map((eg, k) => (
          <Row key={eg.label}>
            {k < INCOME_GROUPS.length ? (
              <>
                <Td align="l">{INCOME_GROUPS[k].label}</Td>
                <Td align="r">{money(s.income[k])}</Td>
              </>
            ) : (
              <>
                <Td></Td>
                <Td></Td>
              </>
            )}
            <Td align="l">{eg.label}</Td>
            <Td align="r">{money(s.expense[k])}</Td>
          </Row>
        )),
        <Row key="total" kind="sub">
          <Td>소계</Td>
          <Td align="r">{money(incomeTotal)}</Td>
          <Td>소계</Td>
          <Td align="r">{money(expenseTotal)}</Td>
        </Row>,
      ]}
    />,
    <Table
      key="capital"
      rows={[
        <Row key="h">
          <Th colSpan={2}>자본 수입</Th>
          <Th colSpan={2}>자본 지출</Th>
        </Row>,
        ...capital.map(([i, e]) => (
          <Row key={i}>
            <Td align="l">{i}</Td>
            <Edit align="r" />
            <Td align="l">{e}</Td>
            <Edit align="r" />
          </Row>
        )),
        <Row key="total" kind="sub">
          <Td>소계</Td>
          <Edit align="r" />
          <Td>소계</Td>
          <Edit align="r" />
        </Row>,
      ]}
    />,
  ]);
}

function Missions({ n, columns }: { n: number; columns: readonly string[] }) {
  return (
    <Table
      rows={[
        <Row key="h">
          <Th width="40px">번호</Th>
          {columns.map((c) => (
            <Th key={c}>{c}</Th>
          ))}
        </Row>,
        ...[1, 2, 3, 4, 5].map((k) => (
          <Row key={k}>
            <Td>{k}</Td>
            {Array.from({ length: n }, (_, i) => (
              <Edit key={i} />
            ))}
          </Row>
        )),
      ]}
    />
  );
}

const HAND_ROWS = ["주일장년예배 평균 출석 인원", "장애 교인 수", "외국 교인 수(다문화, 이민자 등)", "1인 가구 수"];

/** The report of the statistics' year (the state at its 31 December), signed in the year after. */
export function AnnualStatisticsDocument({ profile, s }: { profile: ChurchProfile; s: AnnualStatistics }) {
  const Y = s.year;
  const presbytery = bodyNamesFor(String(profile.denomination ?? "")).presbytery;
  const church = plainText(profile.church_name);
  const b = s.baptisms;
  const parts: ReactNode[] = [
    <div key="title" style={{ textAlign: "center", borderBottom: "2px solid #111", paddingBottom: "10px", marginBottom: "12px" }}>
      {NL}
      <h2 style={{ fontSize: "18px", fontWeight: 800 }}>{church} 교회 교세 통계보고표</h2>
      {NL}
      <div style={{ fontSize: "12px" }}>— {Y}년 12월 31일 현재 —</div>
    </div>,
    <Section key="s1" n={1} title="교회 기본정보" />,
    <BasicInformation key="t1" profile={profile} presbytery={presbytery} />,
    <Section key="s2" n={2} title="교역자 및 제직 현황" />,
    <MinistersAndOfficers key="t2" profile={profile} s={s} />,
    <Section key="s3" n={3} title="교인수 및 신급 현황" pageBreak />,
    <MembersByAge key="t3" s={s} />,
    <Section key="s4" n={4} title={`${Y}년도 신급변동 현황`} />,
    <Table
      key="t4"
      rows={[
        <Row key="h">
          <Th>구분</Th>
          <Th>남</Th>
          <Th>여</Th>
          <Th>합계</Th>
        </Row>,
        <Row key="infant">
          <Td>유아 세례</Td>
          <Figures values={b.infant} />
        </Row>,
        <Row key="child">
          <Td>아동 세례</Td>
          <Figures values={b.child} />
        </Row>,
        <Row key="adult">
          <Td>세례(입교)</Td>
          <Figures values={b.adult} />
        </Row>,
        <Row key="total" kind="b">
          <Td>합계</Td>
          <Figures values={b.total} />
        </Row>,
      ]}
    />,
    <Section key="s5" n={5} title={`${Y}년도 등록 현황`} />,
    <Table
      key="t5"
      rows={[
        sexHead("sex"),
        <Row key="newcomers">
          <Td>초신자(새신자) 등록 수</Td>
          <Figures values={s.registrations.newcomers} />
        </Row>,
        <Row key="transfers">
          <Td>타 교인(및 이명) 등록 수</Td>
          <Figures values={s.registrations.transfers} />
        </Row>,
        ...HAND_ROWS.map((label) => (
          <Row key={label}>
            <Td>{label}</Td>
            <Edit />
            <Edit />
            <Edit />
          </Row>
        )),
      ]}
    />,
    <Section key="s6" n={6} title="교회학교" pageBreak />,
    <Table
      key="t6"
      rows={[
        <Row key="h1">
          <Th width="180px">구분</Th>
          <Th colSpan={2}>교회학교 설치</Th>
          <Th colSpan={3}>교사수</Th>
        </Row>,
        <Row key="h2">
          <Th></Th>
          <Th>있음</Th>
          <Th>없음</Th>
          <Th>남</Th>
          <Th>여</Th>
          <Th>계</Th>
        </Row>,
        ...SCHOOL_DEPARTMENTS.map((label, i) => {
          const c = s.departments[i];
          return (
            <Row key={label}>
              <Td align="l">{label}</Td>
              {c[2] > 0 ? (
                <>
                  <Td>■</Td>
                  <Td>□</Td>
                  <Figures values={c} />
                </>
              ) : (
                <>
                  <Td>□</Td>
                  <Td>■</Td>
                  <Figures values={[0, 0, 0]} />
                </>
              )}
            </Row>
          );
        }),
      ]}
    />,
    <Section key="s7" n={7} title="재정결산" />,
    <Finance key="t7" s={s} />,
    <Section key="s8" n={8} title="시설현황 및 교회부동산" />,
    <Table
      key="t8"
      rows={[
        <Row key="h1">
          <Th colSpan={3}>교회 부동산</Th>
        </Row>,
        <Row key="h2">
          <Th>구분</Th>
          <Th>기초면적 (㎡)</Th>
          <Th>연면적 (㎡)</Th>
        </Row>,
        ...["교회본당", "부속건물", "대지"].map((l) => (
          <Row key={l}>
            <Td>{l}</Td>
            <Edit />
            <Edit />
          </Row>
        )),
      ]}
    />,
    <p key="pioneer" style={{ fontSize: "12px", marginTop: "8px" }}>
      개척교회 :{" "}
      <span contentEditable suppressContentEditableWarning style={{ display: "inline-block", minWidth: "120px", borderBottom: "1px solid #333" }}>
        입력값 없음
      </span>
    </p>,
    <Section key="s9" n={9} title="국내선교 지원현황" pageBreak />,
    <Missions key="t9" n={4} columns={["분류", "사역자", "사역지", "금액"]} />,
    <Section key="s10" n={10} title="해외선교 지원현황" />,
    <Missions key="t10" n={3} columns={["선교국", "선교사(기관)", "금액"]} />,
    <div key="sign" style={{ textAlign: "right", fontSize: "12px", lineHeight: 2, marginTop: "24px" }}>
      {NL}
      <div>{Y + 1}년 ____월 ____일</div>
      {NL}
      <div>{church}</div>
      {NL}
      <div>
        담임목사 {plainText(profile.pastor_name) || "_______________"}{" "}
        <span style={{ display: "inline-block", border: "1px solid #333", padding: "0 6px" }}>인</span>
      </div>
      {NL}
    </div>,
  ];
  if (profile.denomination === "kehc" || profile.denomination === "foursquare") {
    parts.push(
      <p key="note" style={{ textAlign: "center", color: "#888", fontSize: "11px", marginTop: "12px" }}>
        본 양식은 예장 표준 교세통계 양식 기반이며 {presbytery} 제출 전 양식 확인이 필요합니다.
      </p>,
    );
  }
  return (
    <>
      <style>{STYLE}</style>
      {NL}
      <div className="stats-report">
        {NL}
        {joinLines(parts)}
        {NL}
      </div>
    </>
  );
}
