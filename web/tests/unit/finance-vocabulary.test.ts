import assert from "node:assert/strict";
import { describe, it } from "node:test";

import {
  DONATION_KINDS,
  EXPENSE_DEPARTMENTS,
  PAYMENT_METHODS,
  budgetColor,
  departmentItems,
  donorLabel,
  expenseCategoryTone,
  initialBadge,
  isCompletedAnswer,
  isDonationKind,
  isPaymentMethod,
  isPendingStatus,
  kindOrOther,
  kindTone,
  paymentMethodLabel,
} from "../../lib/finance/vocabulary";

describe("finance vocabulary lists", () => {
  it("lists the 17 donation kinds in selector order", () => {
    assert.deepEqual(
      [...DONATION_KINDS],
      [
        "주일헌금", "십일조", "감사헌금", "건축헌금", "선교헌금", "절기헌금", "부활절헌금", "맥추절헌금", "추수절헌금",
        "성탄절헌금", "신년감사헌금", "생일감사헌금", "구역헌금", "부흥회헌금", "구제헌금", "목적헌금", "기타헌금",
      ],
    );
  });

  it("lists the 4 payment methods, cash first", () => {
    assert.deepEqual([...PAYMENT_METHODS], ["현금", "계좌이체", "카드", "자동이체"]);
  });

  it("lists the 10 departments with their items in order", () => {
    const table = Object.fromEntries(EXPENSE_DEPARTMENTS.map((d) => [d.name, [...d.subItems]]));
    assert.deepEqual(Object.keys(table), ["서무부", "친교부", "전도부", "교육부", "관리부", "음악부", "봉사부", "차량부", "경조부", "재정부"]);
    assert.deepEqual(table["서무부"], [
      "교역자 사례금", "부교역자 사례금", "교육전도사 사례금", "특별사례금", "후생복지비", "목회활동비", "도서비", "총회연금",
      "외래강사비", "인쇄및복사비", "사무용품비",
    ]);
    assert.deepEqual(table["친교부"], ["식자재비", "친목비"]);
    assert.deepEqual(table["전도부"], ["미자립교회보조", "방송선교비", "기타선교비", "전도활동비"]);
    assert.deepEqual(table["교육부"], ["유치부", "아동부", "중고등부", "청년회", "교육비", "상회비"]);
    assert.deepEqual(table["관리부"], ["수리비", "전기수도난방비", "통신비", "비품비", "소모품비"]);
    assert.deepEqual(table["음악부"], ["찬양대운영비", "찬양사례비"]);
    assert.deepEqual(table["봉사부"], ["구제비", "소모품비"]);
    assert.deepEqual(table["차량부"], ["차량운영비", "차량보험료", "주유비"]);
    assert.deepEqual(table["경조부"], ["위문금", "축하금"]);
    assert.deepEqual(table["재정부"], ["부채상환금", "적립금", "총회노회비", "당회운영비", "기관보조비"]);
  });

  it("keeps the lists frozen", () => {
    assert.throws(() => (DONATION_KINDS as unknown as string[]).push("x"));
    assert.throws(() => (EXPENSE_DEPARTMENTS[0].subItems as string[]).push("x"));
  });

  it("finds the shared item 소모품비 under both departments", () => {
    assert.ok(departmentItems("관리부").includes("소모품비"));
    assert.ok(departmentItems("봉사부").includes("소모품비"));
    assert.deepEqual(departmentItems("운영비"), []);
  });
});

describe("finance vocabulary checks and labels", () => {
  const pending: Array<[unknown, boolean]> = [
    ["pending", true],
    ["Pending ", true],
    [" DRAFT", true],
    ["draft", true],
    ["completed", false],
    ["", false],
    [null, false],
    [undefined, false],
    ["pend", false],
  ];
  for (const [status, expected] of pending) {
    it(`isPendingStatus(${JSON.stringify(status)}) = ${expected}`, () => assert.equal(isPendingStatus(status), expected));
  }

  it("recognises kinds and methods exactly", () => {
    assert.equal(isDonationKind("십일조"), true);
    assert.equal(isDonationKind("십일조헌금"), false);
    assert.equal(isDonationKind(" 십일조"), false);
    assert.equal(isPaymentMethod("계좌이체"), true);
    assert.equal(isPaymentMethod("계좌"), false);
  });

  it("reads answered statuses trimmed and in any case", () => {
    assert.equal(isCompletedAnswer(" Completed "), true);
    assert.equal(isCompletedAnswer("pending"), false);
    assert.equal(isCompletedAnswer(null), false);
  });

  it("labels donors, methods and empty kinds", () => {
    assert.equal(donorLabel(null, null), "무기명");
    assert.equal(donorLabel("p1", "김하나"), "김하나");
    assert.equal(paymentMethodLabel(""), "-");
    assert.equal(paymentMethodLabel("카드"), "카드");
    assert.equal(kindOrOther("  "), "기타헌금");
    assert.equal(kindOrOther(" 십일조 "), "십일조");
  });

  const tones: Array<[string | null, string]> = [
    ["십일조", "blue"],
    ["주일헌금", "neutral"],
    ["목적헌금", "neutral"],
    ["기타헌금", "neutral"],
    ["", "neutral"],
    [null, "neutral"],
    ["toString", "neutral"],
    ["생일감사헌금", "green"],
    ["구제헌금", "violet"],
    ["건축헌금", "orange"],
    ["성탄절헌금", "cyan"],
  ];
  for (const [kind, tone] of tones) {
    it(`kind tone of ${JSON.stringify(kind)} is ${tone}`, () => assert.equal(kindTone(kind), tone));
  }

  it("colours expense categories and budget bars", () => {
    assert.equal(expenseCategoryTone("식비"), "red");
    assert.equal(expenseCategoryTone("서무부"), "neutral");
    assert.equal(budgetColor("시설비"), "--chart-amber");
    assert.equal(budgetColor("서무부"), "--text-tertiary");
  });

  it("draws the initial badge from the trimmed name", () => {
    assert.equal(initialBadge("  kim").initial, "K");
    assert.equal(initialBadge("").initial, "?");
    assert.equal(initialBadge(null).initial, "?");
    // "가" is U+AC00 = 44032; 44032 mod 5 = 2 → the green pair.
    assert.deepEqual(initialBadge("가"), { initial: "가", background: "--status-success-soft", text: "--status-success" });
  });
});
