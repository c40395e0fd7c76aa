// The statement checker of the native write transaction. The input is
// either JSON (read as the command's arguments) or a bare statement text;
// every statement the checker lets through must start with INSERT, UPDATE
// or DELETE and carry no comment marker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/write_statements.h"
#include "common/json.h"

namespace {

bool StartsWithWriteKeyword(std::string_view sql) {
  // The checker trims Unicode white space first; a passing statement's
  // first letters after any leading white space are the keyword.
  std::size_t i = 0;
  while (i < sql.size() && (static_cast<unsigned char>(sql[i]) >= 0x80 || sql[i] == ' ' ||
                            (sql[i] >= 0x09 && sql[i] <= 0x0D))) {
    ++i;
  }
  std::string_view rest = sql.substr(i);
  for (std::string_view keyword : {"INSERT", "UPDATE", "DELETE"}) {
    if (rest.size() < keyword.size()) continue;
    bool same = true;
    for (std::size_t k = 0; k < keyword.size(); ++k) {
      char c = rest[k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != keyword[k]) same = false;
    }
    if (same) return true;
  }
  return false;
}

void CheckPassing(const rasu::SqliteWriteStatement& statement) {
  if (rasu::validate_write_statement(statement, 0)) return;
  std::string_view sql = statement.sql;
  if (sql.find("--") != sql.npos || sql.find("/*") != sql.npos || sql.find("*/") != sql.npos) std::abort();
  if (!StartsWithWriteKeyword(sql)) std::abort();
  for (const auto& v : *statement.values) {
    if (v.is_array() || v.is_object() || v.is_binary()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static const rasu::Json kNoValues = rasu::Json::array();
  CheckPassing({text, &kNoValues});

  rasu::Json parsed = rasu::Json::parse(text.begin(), text.end(), nullptr, false);
  if (parsed.is_discarded()) return 0;
  rasu::Json args = parsed.is_object() ? parsed : rasu::Json{{"statements", parsed}};
  auto statements = rasu::ReadWriteStatements(args);
  if (!statements.ok()) {
    if (statements.error().empty()) std::abort();
    return 0;
  }
  for (const auto& s : statements.value()) {
    if (s.values == nullptr || !s.values->is_array()) std::abort();
    CheckPassing(s);
  }
  return 0;
}
