// The 66 books of the Protestant canon in canonical order (1 = 창세기,
// 66 = 요한계시록), each as [full name as printed in 개역한글, customary
// abbreviation]. Both names of a book stand for its number; messages and
// suggestions always use the full name. The table is code, not data: the
// Bible text that ships beside the worker is optional, the names are not.

export const BOOKS: readonly (readonly [name: string, abbreviation: string])[] = [
  ["창세기", "창"], ["출애굽기", "출"], ["레위기", "레"],
  ["민수기", "민"], ["신명기", "신"], ["여호수아", "수"],
  ["사사기", "삿"], ["룻기", "룻"], ["사무엘상", "삼상"],
  ["사무엘하", "삼하"], ["열왕기상", "왕상"], ["열왕기하", "왕하"],
  ["역대상", "대상"], ["역대하", "대하"], ["에스라", "스"],
  ["느헤미야", "느"], ["에스더", "에"], ["욥기", "욥"],
  ["시편", "시"], ["잠언", "잠"], ["전도서", "전"],
  ["아가", "아"], ["이사야", "사"], ["예레미야", "렘"],
  ["예레미야애가", "애"], ["에스겔", "겔"], ["다니엘", "단"],
  ["호세아", "호"], ["요엘", "욜"], ["아모스", "암"],
  ["오바댜", "옵"], ["요나", "욘"], ["미가", "미"],
  ["나훔", "나"], ["하박국", "합"], ["스바냐", "습"],
  ["학개", "학"], ["스가랴", "슥"], ["말라기", "말"],
  ["마태복음", "마"], ["마가복음", "막"], ["누가복음", "눅"],
  ["요한복음", "요"], ["사도행전", "행"], ["로마서", "롬"],
  ["고린도전서", "고전"], ["고린도후서", "고후"], ["갈라디아서", "갈"],
  ["에베소서", "엡"], ["빌립보서", "빌"], ["골로새서", "골"],
  ["데살로니가전서", "살전"], ["데살로니가후서", "살후"], ["디모데전서", "딤전"],
  ["디모데후서", "딤후"], ["디도서", "딛"], ["빌레몬서", "몬"],
  ["히브리서", "히"], ["야고보서", "약"], ["베드로전서", "벧전"],
  ["베드로후서", "벧후"], ["요한일서", "요일"], ["요한이서", "요이"],
  ["요한삼서", "요삼"], ["유다서", "유"], ["요한계시록", "계"],

];

/** Full name of book `n` (1–66). */
export function bookName(n: number): string {
  return BOOKS[n - 1][0];
}

/** Every name (full and abbreviated) with its book number, longest first. */
export const BOOK_NAMES: readonly { name: string; book: number }[] = BOOKS.flatMap(([name, abbr], i) => [
  { name, book: i + 1 },
  { name: abbr, book: i + 1 },
]).sort((a, b) => b.name.length - a.name.length);
