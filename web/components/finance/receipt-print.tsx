"use client";
// The printed donation receipt on the statutory form, kept out of sight on
// the page and printed on its own A4 sheet by printElement (which copies
// this element's markup and styles into the document it prints). Every member and
// church text is React text, so it reaches the printed document escaped,
// never as markup. The resident number is shown here and nowhere else.
import type { ReceiptPrintFields } from "@/lib/finance/receipts";

export const RECEIPT_PRINT_ID = "donation-receipt-print";

const STYLE = `
.dr-sheet { box-sizing: border-box; width: 210mm; padding: 18mm 16mm; background: var(--paper); color: var(--paper-ink);
  font-family: 'Malgun Gothic', 'Batang', serif; font-size: 10.5pt; line-height: 1.45; word-break: keep-all; }
.dr-title { margin: 0; padding-bottom: 3mm; border-bottom: 2.5pt solid var(--paper-ink); text-align: center; font-size: 22pt; font-weight: 700; letter-spacing: 0.2em; }
.dr-form { margin: 1.5mm 0 6mm; text-align: right; font-size: 8.5pt; }
.dr-table { width: 100%; border-collapse: collapse; table-layout: fixed; margin-bottom: 5mm; }
.dr-table th, .dr-table td { border: 0.75pt solid var(--paper-ink); padding: 2mm 2.5mm; vertical-align: middle; }
.dr-table th { font-weight: 600; white-space: nowrap; text-align: center; }
.dr-side { width: 14mm; text-align: center; font-weight: 700; }
.dr-label { width: 28mm; }
.dr-heading { margin: 6mm 0 2mm; font-size: 11.5pt; font-weight: 700; }
.dr-center { text-align: center; }
.dr-nowrap { white-space: nowrap; }
.dr-amount { text-align: right; white-space: nowrap; }
.dr-statement { margin: 8mm 0 6mm; }
.dr-date { margin: 6mm 0; text-align: center; }
.dr-sign { display: flex; justify-content: flex-end; align-items: center; gap: 4mm; margin: 3mm 0; }
.dr-rule { margin: 8mm 0 6mm; border: 0; border-top: 0.75pt solid var(--paper-ink); }
.dr-seal { display: inline-flex; align-items: center; justify-content: center; width: 16mm; height: 16mm; border: 1.5pt solid var(--color-danger);
  border-radius: 50%; color: var(--color-danger); font-weight: 700; transform: rotate(-8deg); }
`;

export function ReceiptPrint({ fields }: { fields: ReceiptPrintFields }) {
  const { church } = fields;
  return (
    <div id={RECEIPT_PRINT_ID} className="hidden" aria-hidden data-receipt-print>
      <style>{STYLE}</style>
      <div className="dr-sheet">
        <h1 className="dr-title">기 부 금 영 수 증</h1>
        <div className="dr-form">소득세법 시행규칙 [별지 제45호의2서식]</div>

        <table className="dr-table">
          <tbody>
            <tr>
              <th rowSpan={2} className="dr-side">기부자</th>
              <th className="dr-label">① 성 명</th>
              <td data-field="donor-name">{fields.donorName}</td>
              <th className="dr-label">② 주민등록번호</th>
              <td data-field="resident-number">{fields.residentNumber}</td>
            </tr>
            <tr>
              <th className="dr-label">③ 주 소</th>
              <td colSpan={3} data-field="donor-address">{fields.address}</td>
            </tr>
          </tbody>
        </table>

        <table className="dr-table">
          <tbody>
            <tr>
              <th rowSpan={2} className="dr-side">
                기부금
                <br />
                단체
              </th>
              <th className="dr-label">④ 단 체 명</th>
              <td data-field="church-name">{church.name}</td>
              <th className="dr-label">⑤ 고유번호</th>
              <td data-field="registration-number">{church.registrationNumber}</td>
            </tr>
            <tr>
              <th className="dr-label">⑥ 소 재 지</th>
              <td colSpan={3} data-field="church-address">{church.address}</td>
            </tr>
          </tbody>
        </table>

        <div className="dr-heading">기부금 명세</div>
        <table className="dr-table">
          <colgroup>
            <col style={{ width: "30mm" }} />
            <col style={{ width: "16mm" }} />
            <col style={{ width: "46mm" }} />
            <col style={{ width: "28mm" }} />
            <col />
          </colgroup>
          <thead>
            <tr>
              <th>⑦ 유형</th>
              <th>⑧ 코드</th>
              <th>⑨ 연월일</th>
              <th>⑩ 내용</th>
              <th>⑪ 금 액</th>
            </tr>
          </thead>
          <tbody>
            <tr>
              <td className="dr-center">
                종교단체
                <br />
                지정기부금
              </td>
              <td className="dr-center">41</td>
              <td className="dr-center dr-nowrap" data-field="period">
                {fields.periodFrom}
                <br />
                {fields.periodTo}
              </td>
              <td className="dr-center">금전 기부</td>
              <td className="dr-amount" data-field="amount">{fields.amountText}</td>
            </tr>
            <tr>
              <th colSpan={4}>합 계</th>
              <td className="dr-amount" data-field="total">{fields.amountText}</td>
            </tr>
          </tbody>
        </table>

        <p className="dr-statement">
          「소득세법」 제34조, 「조세특례제한법」 제76조·제88조의4 및 「법인세법」 제24조에 따른 기부금을 위와 같이 기부하였음을 증명하여 주시기 바랍니다.
        </p>
        <div className="dr-date" data-field="issue-date">{fields.issueDate}</div>
        <div className="dr-sign">
          <span>신청인 :</span>
          <span data-field="applicant">{fields.donorName}</span>
          <span>(서명 또는 인)</span>
        </div>

        <hr className="dr-rule" />
        <p>위와 같이 기부금을 영수하였음을 증명합니다.</p>
        <div className="dr-sign">
          <span>기부금 수령인 :</span>
          <span data-field="recipient">{church.name}</span>
          <span data-field="representative">대표자 {church.representative}</span>
          <span className="dr-seal">직인</span>
        </div>
      </div>
    </div>
  );
}
