// The blank forms as documents: each is the common header, a body of
// tables and write-in boxes, and the common footer without a person count.
// Titles, legal bases and the budget's items come from lib/compliance/forms.ts.
import type { ReactNode } from "react";

import { joinLines } from "@/components/common/static-html";
import type { ChurchProfile } from "@/lib/church-profile";
import { BUDGET_EXPENSE_ITEMS, BUDGET_INCOME_ITEMS, blankFormHeading, type BlankFormKey } from "@/lib/compliance/forms";

import { DocumentFrame } from "./frame";
import { Box, DocTable, EditCell, EditCells, Heading, LabelCell, Note, NumberedRows, Seal, Th, TotalRow } from "./parts";

function BudgetTable({ items, total }: { items: readonly string[]; total: string }) {
  const head = (
    <>
      <Th label="항 목" />
      <Th label="예산액 (원)" width="25%" />
      <Th label="결산액 (원)" width="25%" />
      <Th label="비 고" width="20%" />
    </>
  );
  return (
    <DocTable head={head}>
      {joinLines([
        ...items.map((name) => (
          <tr key={name}>
            <EditCell>{name}</EditCell>
            <EditCells n={3} />
          </tr>
        )),
        <TotalRow key="total">
          <td>{total}</td>
          <EditCells n={2} />
          <td></td>
        </TotalRow>,
      ])}
    </DocTable>
  );
}

function Budget({ year }: { year: number }) {
  return joinLines([
    <Heading key="h1" label="【 수입 부문 】" />,
    <BudgetTable key="income" items={BUDGET_INCOME_ITEMS} total="수입 합계" />,
    <Heading key="h2" label="【 지출 부문 】" />,
    <BudgetTable key="expense" items={BUDGET_EXPENSE_ITEMS} total="지출 합계" />,
    <p key="end" style={{ textAlign: "center", marginTop: "16px" }}>
      위와 같이 {year}년도 예산(결산)을 보고합니다.
    </p>,
  ]);
}

function DonationLedger() {
  const head = (
    <>
      <Th label="번호" width="40px" />
      <Th label="기부자명" />
      <Th label="주민등록번호" />
      <Th label="기부일자" />
      <Th label="기부금액 (원)" />
      <Th label="기부금 유형" width="60px" />
      <Th label="영수증 발급일" />
      <Th label="비고" />
    </>
  );
  return joinLines([
    <Note key="duty" colour="#dc2626">
      ※ 본 대장은 소득세법 제160조의3에 의거 5년간 보존 의무가 있으며, 미비 시 발급액의 2% 가산세가 부과됩니다.
    </Note>,
    <DocTable key="table" head={head}>
      {joinLines([
        <NumberedRows key="rows" count={15} editable={7} />,
        <TotalRow key="total">
          <td colSpan={4} style={{ textAlign: "center" }}>
            합 계
          </td>
          <EditCell />
          <td colSpan={3}></td>
        </TotalRow>,
      ])}
    </DocTable>,
    <Note key="kinds">기부금 유형: 법정(소득세법 제34조 제1항) / 지정(소득세법 제34조 제2항)</Note>,
  ]);
}

function Cashbook() {
  const head = (
    <>
      <Th label="일 자" width="90px" />
      <Th label="적 요 (내역)" />
      <Th label="수입 (원)" width="100px" />
      <Th label="지출 (원)" width="100px" />
      <Th label="잔액 (원)" width="100px" />
      <Th label="비 고" width="80px" />
    </>
  );
  return (
    <DocTable head={head}>
      {joinLines([
        <tr key="carried" style={{ background: "#f5f5f5" }}>
          <td></td>
          <td>전월이월</td>
          <td></td>
          <td></td>
          <EditCell />
          <td></td>
        </tr>,
        ...Array.from({ length: 20 }, (_, i) => (
          <tr key={i}>
            <EditCells n={6} />
          </tr>
        )),
        <TotalRow key="total">
          <td colSpan={2} style={{ textAlign: "center" }}>
            합 계
          </td>
          <EditCells n={3} />
          <td></td>
        </TotalRow>,
      ])}
    </DocTable>
  );
}

function Audit({ year }: { year: number }) {
  const period = (
    <table className="doc-table">
      <tbody>
        {joinLines([
          "",
          <tr key="year">
            <LabelCell label="감사 대상 연도" width="140px" />
            <EditCell>{`${year}년도`}</EditCell>
          </tr>,
          <tr key="period">
            <LabelCell label="감사 대상 기간" />
            <EditCell>{`${year}년   월   일 ~ ${year}년   월   일`}</EditCell>
          </tr>,
          "",
        ])}
      </tbody>
    </table>
  );
  const auditors = (
    <DocTable
      head={
        <>
          <Th label="구분" width="60px" />
          <Th label="성명" />
          <Th label="서명/날인" width="100px" />
        </>
      }
    >
      {joinLines(
        ["감사 1", "감사 2"].map((who) => (
          <tr key={who}>
            <td style={{ textAlign: "center" }}>{who}</td>
            <EditCell />
            <td style={{ textAlign: "center" }}>
              <Seal />
            </td>
          </tr>
        )),
      )}
    </DocTable>
  );
  const attachments = (
    <DocTable
      head={
        <>
          <Th label="번호" width="40px" />
          <Th label="첨부 서류" />
          <Th label="첨부 여부" width="60px" />
          <Th label="비고" />
        </>
      }
    >
      {joinLines(
        ["예산서", "결산서", "금전출납 기록"].map((name, i) => (
          <tr key={name}>
            <td style={{ textAlign: "center" }}>{i + 1}</td>
            <td>{name}</td>
            <EditCells n={2} />
          </tr>
        )),
      )}
    </DocTable>
  );
  return joinLines([
    period,
    <Heading key="h1" label="【 감사인 】" />,
    auditors,
    <Heading key="h2" label="【 감사 의견 】" />,
    <Box key="opinion" minHeight={100} />,
    <Heading key="h3" label="【 첨부 목록 】" />,
    attachments,
  ]);
}

function Equipment() {
  const head = (
    <>
      <Th label="번호" width="40px" />
      <Th label="품 명" />
      <Th label="수량" width="50px" />
      <Th label="취득일" width="80px" />
      <Th label="취득가액 (원)" width="90px" />
      <Th label="설치장소" />
      <Th label="현재상태" width="60px" />
      <Th label="비 고" />
    </>
  );
  return joinLines([
    <DocTable key="table" head={head}>
      <NumberedRows count={15} editable={7} />
    </DocTable>,
    <Note key="state">현재상태: 양호 / 보통 / 수리필요 / 폐기</Note>,
  ]);
}

function Property() {
  const head = (
    <>
      <Th label="번호" width="35px" />
      <Th label="소재지" />
      <Th label="지목/용도" width="70px" />
      <Th label="면적 (㎡)" width="70px" />
      <Th label="취득일" width="80px" />
      <Th label="취득가액 (원)" width="90px" />
      <Th label="등기여부" width="60px" />
      <Th label="소유형태" width="70px" />
      <Th label="비 고" />
    </>
  );
  return joinLines([
    <DocTable key="table" head={head}>
      <NumberedRows count={8} editable={8} />
    </DocTable>,
    <Note key="owner">소유형태: 교회 직접소유 / 재단법인 소유 / 개인명의(신탁) 등 기재</Note>,
  ]);
}

function formBody(key: BlankFormKey, year: number): ReactNode {
  switch (key) {
    case "finance_budget":
      return <Budget year={year} />;
    case "finance_donation_ledger":
      return <DonationLedger />;
    case "finance_cashbook":
      return <Cashbook />;
    case "finance_audit":
      return <Audit year={year} />;
    case "ledger_equipment":
      return <Equipment />;
    case "ledger_realestate":
    case "ledger_property":
      return <Property />;
  }
}

/** A blank form of the year of `now`, with the church's header and the unsigned footer. */
export function BlankFormDocument({ formKey, profile, docNumber, now }: { formKey: BlankFormKey; profile: ChurchProfile; docNumber: string; now: Date }) {
  const year = now.getFullYear();
  const { title, basis } = blankFormHeading(formKey, profile.denomination, year);
  return (
    <DocumentFrame profile={profile} title={title} legalBasis={basis} docNumber={docNumber} now={now}>
      {formBody(formKey, year)}
    </DocumentFrame>
  );
}
