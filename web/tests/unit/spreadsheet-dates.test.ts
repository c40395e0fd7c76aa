// The one reader of dates in spreadsheet cells, for both imports: the forms
// it reads the same in every engine (never through Date.parse), and what the
// kind of cell changes — a displayed cell's "5/4/26" is the spreadsheet's own
// short form of a date, a stored cell's number is a serial day.
import assert from "node:assert/strict";
import { afterEach, beforeEach, describe, test } from "node:test";

import { readSheetDate, type SheetCells } from "../../lib/spreadsheet/dates";

describe("dates in spreadsheet cells", () => {
  // The engine's free-text parser must never decide: WebKit's refuses
  // "1965.03.15" and "1965. 3. 15." that V8's accepts.
  const realParse = Date.parse;
  beforeEach(() => {
    Date.parse = () => {
      throw new Error("Date.parse used");
    };
  });
  afterEach(() => {
    Date.parse = realParse;
  });

  const D: SheetCells = "displayed";
  const S: SheetCells = "stored";
  const CASES: Array<[string, SheetCells, string | null]> = [
    // Read alike in both kinds of cells.
    ["2026-05-04", D, "2026-05-04"],
    ["1965-03-15", S, "1965-03-15"],
    ["2026-05-04 10:30", D, "2026-05-04"],
    ["1965-03-15 09:30", S, "1965-03-15"],
    ["2026-05-04T10:30:00Z", D, "2026-05-04"],
    ["1965-03-15T00:00:00", S, "1965-03-15"],
    ["2026/5/4", D, "2026-05-04"],
    ["1965/03/15", S, "1965-03-15"],
    ["1965/3/15", S, "1965-03-15"],
    ["1965-3-15", S, "1965-03-15"],
    ["2026.05.04", D, "2026-05-04"],
    [" 1965.03.15 ", S, "1965-03-15"],
    ["1965.3.15", S, "1965-03-15"],
    ["2026. 5. 4.", D, "2026-05-04"],
    ["1965. 3. 15.", S, "1965-03-15"],
    ["2026년 5월 4일", D, "2026-05-04"],
    ["1965년 3월 15일", S, "1965-03-15"],
    ["5/4/2026", D, "2026-05-04"],
    ["3/15/1965", S, "1965-03-15"],
    ["2000.02.29", S, "2000-02-29"],
    // Refused alike: no real date, no date form.
    ["2026-02-30", D, null],
    ["1965.02.30", S, null],
    ["2026-05", D, null],
    ["2026-05/04", D, null],
    ["1965.03/15", S, null],
    ["65.03.15", S, null],
    ["오늘", D, null],
    ["미상", S, null],
    ["March 15, 1965", S, null],
    ["", D, null],
    // A displayed "5/4/26" is the spreadsheet's short display of a date; typed into a stored cell it could be either century.
    ["5/4/26", D, "2026-05-04"],
    ["3/15/65", S, null],
    ["5/4/26", S, null],
    // Stored numbers are serial days (fractions are times) and eight digits a date; displayed numbers stay numbers.
    ["23816", S, "1965-03-15"],
    ["23816.99", S, "1965-03-15"],
    ["23816", D, null],
    ["19650315", S, "1965-03-15"],
    ["20260504", D, null],
    ["9999", S, null],
    ["100000", S, null],
    // Hand-written years up to 1900 are refused in stored cells only.
    ["1900.05.05", S, null],
    ["1900.05.05", D, "1900-05-05"],
  ];

  test("the forms read, the same in every engine", () => {
    for (const [text, cells, expected] of CASES) assert.equal(readSheetDate(text, cells), expected, `${cells} ${JSON.stringify(text)}`);
  });
});
