// The statements of a native write transaction: reading the `statements`
// argument and the text checks every statement passes before the database is
// touched.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/status.h"

namespace rasu {

inline constexpr char kWriteTransactionCommand[] = "execute_sqlite_write_transaction";

// One statement: views into the call's argument object, which outlives them.
struct SqliteWriteStatement {
  std::string_view sql;
  const Json* values;  // a JSON array, empty when the record had none
};

// Reads `statements` from the call's arguments. Each record is an object
// {sql, values?} (other members ignored) or an array [sql] / [sql, values].
// An object's `sql` may also be the position (from 0) of an earlier record
// of the same list, whose text it then shares: a write of 100,000 rows of
// one form sends its statement text once, not 100,000 times, which halves
// the message the page serialises and this side parses. A shared text is
// checked again at every position, as if it had been written out.
// A wrong form answers the shell's argument error, naming the first bad
// record's problem in the JSON reader's words.
//
// A member written twice in an object record cannot be seen here: the
// arguments arrive parsed, and the parser keeps the last occurrence.
Result<std::vector<SqliteWriteStatement>> ReadWriteStatements(const Json& args);

// The checks, in order: not empty after trimming white space; no "--", "/*"
// or "*/" anywhere; exactly one statement (one trailing ";" allowed);
// starts with INSERT, UPDATE or DELETE in any letter case; every value
// null, boolean, number or string. Answers the first failing check's
// message with `position` (counted from 0), or nothing.
std::optional<std::string> validate_write_statement(const SqliteWriteStatement& statement, std::size_t position);

}  // namespace rasu
