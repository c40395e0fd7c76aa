// The Korean refusal of a form field, by its validity and limits.
import assert from "node:assert/strict";
import { test } from "node:test";

import { validityMessage, type FieldLimits, type ValidityFlags } from "../../lib/validity";

const text: FieldLimits = { type: "text", min: "", max: "", minLength: -1, maxLength: -1 };

test("each broken rule gives its Korean message; the first rule the browser checks wins", () => {
  const cases: Array<[string, ValidityFlags, Partial<FieldLimits>, string]> = [
    ["valid", {}, {}, ""],
    ["empty required text", { valueMissing: true }, {}, "이 입력란을 채워 주세요."],
    ["unticked required box", { valueMissing: true }, { type: "checkbox" }, "이 항목을 선택해 주세요."],
    ["no choice in a required select", { valueMissing: true }, { type: "select-one" }, "목록에서 항목을 골라 주세요."],
    ["missing before anything else", { valueMissing: true, patternMismatch: true }, {}, "이 입력란을 채워 주세요."],
    ["half-typed date", { badInput: true }, { type: "date" }, "올바른 날짜를 입력해 주세요."],
    ["letters in a number", { badInput: true }, { type: "number" }, "숫자를 입력해 주세요."],
    ["bad e-mail", { typeMismatch: true }, { type: "email" }, "올바른 이메일 주소를 입력해 주세요."],
    ["pattern", { patternMismatch: true }, {}, "요청한 형식에 맞게 입력해 주세요."],
    ["too short", { tooShort: true }, { minLength: 4 }, "4자 이상 입력해 주세요."],
    ["too long", { tooLong: true }, { maxLength: 10 }, "10자 이하로 입력해 주세요."],
    ["end date before the start", { rangeUnderflow: true }, { type: "date", min: "2026-03-01" }, "2026-03-01 이상인 값을 입력해 주세요."],
    ["over the maximum", { rangeOverflow: true }, { type: "number", max: "12" }, "12 이하인 값을 입력해 주세요."],
    ["step", { stepMismatch: true }, { type: "number" }, "허용된 단위에 맞는 값을 입력해 주세요."],
  ];
  for (const [label, flags, limits, expected] of cases) {
    const message = validityMessage(flags, { ...text, ...limits });
    assert.equal(message, expected, label);
    assert.doesNotMatch(message, /[A-Za-z]{3,}/, `${label}: no English`);
  }
});
