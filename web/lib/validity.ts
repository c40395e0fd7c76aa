// The Korean text of a form field's refusal. The web view's own validation
// bubbles speak the system's language ("Fill out this field" on an English
// desktop); every required field and input rule of the app speaks Korean, so
// the page gives each refused field its message from the field's validity
// and its limits. One message per field: the first broken rule, in the order
// the browser itself checks them.

/** The parts of a ValidityState that decide the message. */
export interface ValidityFlags {
  valueMissing?: boolean;
  typeMismatch?: boolean;
  badInput?: boolean;
  patternMismatch?: boolean;
  tooShort?: boolean;
  tooLong?: boolean;
  rangeUnderflow?: boolean;
  rangeOverflow?: boolean;
  stepMismatch?: boolean;
}

/** The field's kind and limits, as its attributes give them ("" when absent). */
export interface FieldLimits {
  type: string;
  min: string;
  max: string;
  minLength: number;
  maxLength: number;
  multiple?: boolean;
}

const TYPE_TEXT: Readonly<Record<string, string>> = {
  email: "올바른 이메일 주소를 입력해 주세요.",
  url: "올바른 주소(URL)를 입력해 주세요.",
};

const BAD_INPUT: Readonly<Record<string, string>> = {
  number: "숫자를 입력해 주세요.",
  date: "올바른 날짜를 입력해 주세요.",
  time: "올바른 시각을 입력해 주세요.",
  "datetime-local": "올바른 날짜와 시각을 입력해 주세요.",
  month: "올바른 달을 입력해 주세요.",
};

const MISSING: Readonly<Record<string, string>> = {
  checkbox: "이 항목을 선택해 주세요.",
  radio: "항목 중 하나를 선택해 주세요.",
  file: "파일을 선택해 주세요.",
  "select-one": "목록에서 항목을 골라 주세요.",
  "select-multiple": "목록에서 항목을 골라 주세요.",
};

/** The Korean message for a field's validity, or "" when the field is valid. */
export function validityMessage(v: ValidityFlags, f: FieldLimits): string {
  if (v.valueMissing) return MISSING[f.type] ?? "이 입력란을 채워 주세요.";
  if (v.badInput) return BAD_INPUT[f.type] ?? "올바른 값을 입력해 주세요.";
  if (v.typeMismatch) return TYPE_TEXT[f.type] ?? "올바른 형식으로 입력해 주세요.";
  if (v.patternMismatch) return "요청한 형식에 맞게 입력해 주세요.";
  if (v.tooShort) return `${f.minLength}자 이상 입력해 주세요.`;
  if (v.tooLong) return `${f.maxLength}자 이하로 입력해 주세요.`;
  if (v.rangeUnderflow) return f.min ? `${f.min} 이상인 값을 입력해 주세요.` : "더 큰 값을 입력해 주세요.";
  if (v.rangeOverflow) return f.max ? `${f.max} 이하인 값을 입력해 주세요.` : "더 작은 값을 입력해 주세요.";
  if (v.stepMismatch) return "허용된 단위에 맞는 값을 입력해 주세요.";
  return "";
}
