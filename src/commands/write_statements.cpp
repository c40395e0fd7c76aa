/*
 * Turns the `statements` argument into a list of light records and checks the SQL text and bound
 * values of one record at a time. ReadWriteStatements hands every record to ReadRecord together
 * with those already read, so that a record can reuse an earlier text, and stops at the first
 * error. The results hold views and pointers into the argument JSON rather than copies, so that
 * JSON must stay alive and unchanged while they are used. validate_write_statement works on the
 * text alone, without parsing SQL, and expects `values` to point to an array.
 */
#include "commands/write_statements.h"

#include <cstdint>
#include <span>

#include "common/args.h"

namespace rasu {
namespace {

constexpr char kStatementsKey[] = "statements";

// Byte length of the Unicode White_Space character encoded at p (at most
// `avail` bytes available), or 0 when there is none.
std::size_t SpaceLen(const unsigned char* p, std::size_t avail) {
  // The length checks come before each byte access, so a sequence cut off at the end counts as no
  // space. Zero-width characters such as U+200B are not white space here and yield 0.
  if (avail >= 1 && ((p[0] >= 0x09 && p[0] <= 0x0D) || p[0] == 0x20)) return 1;
  if (avail >= 2 && p[0] == 0xC2 && (p[1] == 0x85 || p[1] == 0xA0)) return 2;  // U+0085, U+00A0
  if (avail >= 3) {
    if (p[0] == 0xE1 && p[1] == 0x9A && p[2] == 0x80) return 3;  // U+1680
    if (p[0] == 0xE2 && p[1] == 0x80 &&
        ((p[2] >= 0x80 && p[2] <= 0x8A) || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF)) {
      return 3;  // U+2000..U+200A, U+2028, U+2029, U+202F
    }
    if (p[0] == 0xE2 && p[1] == 0x81 && p[2] == 0x9F) return 3;  // U+205F
    if (p[0] == 0xE3 && p[1] == 0x80 && p[2] == 0x80) return 3;  // U+3000
  }
  return 0;
}

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

std::string_view TrimStart(std::string_view s) {
  while (std::size_t n = SpaceLen(Bytes(s), s.size())) s.remove_prefix(n);
  return s;
}

// Text is UTF-8, so a white-space encoding that ends at the end of `s` starts
// at a character boundary: no lead byte of these encodings is a continuation.
std::string_view TrimEnd(std::string_view s) {
  for (;;) {
    std::size_t n = 0;
    // Tries the last 1, 2 and 3 bytes, and a match must fill the suffix exactly. For "x" followed
    // by C2 A0, the lone A0 gives 0 and the pair gives 2, so both bytes go. Without the comparison
    // with k, a suffix such as " x" would match through its leading space.
    for (std::size_t k = 1; k <= 3 && k <= s.size(); ++k) {
      if (SpaceLen(Bytes(s) + s.size() - k, k) == k) {
        n = k;
        break;
      }
    }
    if (n == 0) return s;
    s.remove_suffix(n);
  }
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Only `a` is folded, so `upper` must already be in capitals.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view upper) {
  if (a.size() != upper.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

std::string StatementMessage(std::size_t position, std::string_view rest) {
  std::string out = "SQLite write statement ";
  out += std::to_string(position);
  out += ' ';
  out += rest;
  return out;
}

std::string InvalidStatements(std::string_view reason) {
  return InvalidArgs(kWriteTransactionCommand, kStatementsKey, reason);
}

const Json& NoValues() {
  // Lives until the program ends, so a record without values still has a valid array to point to
  // and validation needs no null check.
  static const Json empty = Json::array();
  return empty;
}

// One record, in the order the JSON reader visits it; `earlier` are the
// records read before it, whose texts an object record's `sql` may name.
Result<SqliteWriteStatement> ReadRecord(const Json& record, std::span<const SqliteWriteStatement> earlier) {
  using R = Result<SqliteWriteStatement>;
  SqliteWriteStatement out{std::string_view(), &NoValues()};
  if (record.is_object()) {
    bool have_sql = false;
    for (auto it = record.begin(); it != record.end(); ++it) {
      const Json& v = it.value();
      if (it.key() == "sql") {
        // Negative and fractional numbers are not unsigned, so they fall through to the type error
        // below.
        if (v.is_number_unsigned()) {
          auto position = v.get<std::uint64_t>();
          // `earlier` holds only the records before this one: the record at position 3 may name 0
          // to 2, and neither itself nor a later one.
          if (position >= earlier.size()) {
            return R::Error(InvalidStatements("invalid value: integer `" + std::to_string(position) +
                                              "`, expected the position of an earlier statement"));
          }
          // The earlier record's own reference is already resolved, so a chain of positions ends
          // at the original text in one step.
          out.sql = earlier[position].sql;
        } else if (v.is_string()) {
          out.sql = v.get_ref<const std::string&>();
        } else {
          return R::Error(InvalidStatements(TypeMismatch(v, "a string")));
        }
        have_sql = true;
      } else if (it.key() == "values") {
        // Leaving `values` out means no values, but an explicit null is refused because it is not
        // an array.
        if (!v.is_array()) return R::Error(InvalidStatements(TypeMismatch(v, "a sequence")));
        out.values = &v;
      }
    }
    if (!have_sql) return R::Error(InvalidStatements("missing field `sql`"));
    return R(out);
  }
  if (record.is_array()) {
    if (record.empty()) {
      return R::Error(InvalidStatements("invalid length 0, expected struct SqliteWriteStatement with 2 elements"));
    }
    const Json& sql = record[0];
    // The array form takes no position, only the text itself.
    if (!sql.is_string()) return R::Error(InvalidStatements(TypeMismatch(sql, "a string")));
    out.sql = sql.get_ref<const std::string&>();
    if (record.size() >= 2) {
      const Json& values = record[1];
      if (!values.is_array()) return R::Error(InvalidStatements(TypeMismatch(values, "a sequence")));
      out.values = &values;
    }
    // Checked last, so a wrong type in the first two elements is reported before a surplus
    // element: [1, [], 0] complains about the number.
    if (record.size() > 2) {
      return R::Error(
          InvalidStatements("invalid length " + std::to_string(record.size()) + ", expected fewer elements in array"));
    }
    return R(out);
  }
  return R::Error(InvalidStatements(TypeMismatch(record, "struct SqliteWriteStatement")));
}

}  // namespace

Result<std::vector<SqliteWriteStatement>> ReadWriteStatements(const Json& args) {
  using R = Result<std::vector<SqliteWriteStatement>>;
  // find is called on an object only; for anything else, or a missing key, ReadArg is called just
  // to supply the error text.
  auto found = args.is_object() ? args.find(kStatementsKey) : args.end();
  if (!args.is_object() || found == args.end()) {
    return R::Error(ReadArg(args, kWriteTransactionCommand, kStatementsKey).error());
  }
  const Json& list = *found;
  if (!list.is_array()) return R::Error(InvalidStatements(TypeMismatch(list, "a sequence")));
  std::vector<SqliteWriteStatement> out;
  out.reserve(list.size());
  for (const Json& record : list) {
    // The list built so far serves as the earlier records, so positions in the input and in `out`
    // must match; skipping a record would shift later references.
    auto read = ReadRecord(record, out);
    if (!read.ok()) return R::Error(read.error());
    out.push_back(read.value());
  }
  return R(std::move(out));
}

std::optional<std::string> validate_write_statement(const SqliteWriteStatement& statement, std::size_t position) {
  std::string_view text = TrimEnd(TrimStart(statement.sql));
  if (text.empty()) return StatementMessage(position, "must not be empty");

  // Refused everywhere, quoted literals included: values go in as parameters.
  if (text.find("--") != std::string_view::npos || text.find("/*") != std::string_view::npos ||
      text.find("*/") != std::string_view::npos) {
    return StatementMessage(position, "must not contain comments");
  }

  // Removes one semicolon and the space before it: "DELETE FROM t ;" passes, while ";;" leaves one
  // behind and ";" leaves nothing, so both are refused. The search is plain text, so a semicolon
  // inside a quoted literal is refused too.
  if (text.back() == ';') text = TrimEnd(text.substr(0, text.size() - 1));
  if (text.empty() || text.find(';') != std::string_view::npos) {
    return StatementMessage(position, "must contain exactly one statement");
  }

  // The whole run of letters is compared, so "INSERTED" does not pass as INSERT, and a statement
  // opening with WITH or REPLACE is refused.
  std::size_t run = 0;
  while (run < text.size() && IsAsciiLetter(text[run])) ++run;
  std::string_view keyword = text.substr(0, run);
  if (!EqualsIgnoringAsciiCase(keyword, "INSERT") && !EqualsIgnoringAsciiCase(keyword, "UPDATE") &&
      !EqualsIgnoringAsciiCase(keyword, "DELETE")) {
    return StatementMessage(position, "must start with INSERT, UPDATE, or DELETE");
  }

  // Counted from 0 like the statement position: for the values [1, []] the message names bind 1.
  std::size_t index = 0;
  for (const Json& v : *statement.values) {
    if (v.is_array() || v.is_object()) {
      return StatementMessage(position, "bind " + std::to_string(index) + " must be a primitive value");
    }
    ++index;
  }
  return std::nullopt;
}

}  // namespace rasu
