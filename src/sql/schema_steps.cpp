/*
 * Brings a database up to the latest of a list of numbered schema steps, in one transaction.
 * ReadSchemaRequest turns the JSON arguments into steps and has CheckSchemaStatement vet every
 * statement, so ApplySchema can run them without checking again. ApplySchema reads the stored
 * version and the existing objects with ReadState, lets PlanSchema decide where to start, and runs
 * the statements through RunEntry. State is read twice, once cheaply without a write lock and once
 * under it, and only the second reading decides what runs.
 */
#include "sql/schema_steps.h"

#include <set>

#include "common/args.h"

namespace rasu {
namespace {

constexpr char kCreateMeta[] = "CREATE TABLE IF NOT EXISTS _meta (key TEXT PRIMARY KEY, value TEXT)";
constexpr char kWriteVersion[] = "INSERT OR REPLACE INTO _meta (key, value) VALUES ('schema_version', ?)";

std::string Invalid(std::string_view key, std::string_view reason) {
  return InvalidArgs(std::string("plugin:sql|") + kApplySchemaCommand, key, reason);
}

// The range from tab to carriage return also covers newline, vertical tab and form feed, whatever
// the locale.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

// A plain SQL name: a letter or "_", then letters, digits or "_".
bool IsPlainName(std::string_view s) {
  // These names are pasted unquoted into ALTER TABLE, so nothing that would need quoting may pass.
  if (s.empty() || s.size() > 128) return false;
  if (!IsAsciiLetter(s[0]) && s[0] != '_') return false;
  for (char c : s) {
    if (!IsAsciiLetter(c) && c != '_' && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Searches the raw text without parsing SQL, so a marker inside a quoted string, as in 'a--b',
// counts as a comment too.
bool HasComment(std::string_view s) {
  return s.find("--") != std::string_view::npos || s.find("/*") != std::string_view::npos ||
         s.find("*/") != std::string_view::npos;
}

// Static, so that the pointer ReadEntry stores in a statement stays valid after it returns.
const Json& NoValues() {
  static const Json empty = Json::array();
  return empty;
}

// Accepts three forms: a bare SQL string, an object with addColumn, or an object with sql and
// optional values. When an object has both addColumn and sql, addColumn wins and sql is ignored.
Result<SchemaStatement> ReadEntry(const Json& entry) {
  using R = Result<SchemaStatement>;
  SchemaStatement out;
  out.values = &NoValues();
  if (entry.is_string()) {
    out.sql = entry.get_ref<const std::string&>();
    return R(out);
  }
  if (!entry.is_object()) return R::Error(Invalid("steps", TypeMismatch(entry, "a statement")));
  if (auto it = entry.find("addColumn"); it != entry.end()) {
    const Json& a = *it;
    if (!a.is_array() || a.size() != 3 || !a[0].is_string() || !a[1].is_string() || !a[2].is_string()) {
      return R::Error(Invalid("steps", "addColumn must be [table, column, declaration]"));
    }
    out.add_column = true;
    out.table = a[0].get_ref<const std::string&>();
    out.column = a[1].get_ref<const std::string&>();
    out.declaration = a[2].get_ref<const std::string&>();
    return R(out);
  }
  auto sql = entry.find("sql");
  if (sql == entry.end() || !sql->is_string()) return R::Error(Invalid("steps", "missing field `sql`"));
  out.sql = sql->get_ref<const std::string&>();
  if (auto v = entry.find("values"); v != entry.end() && !v->is_null()) {
    if (!v->is_array()) return R::Error(Invalid("steps", TypeMismatch(*v, "a sequence")));
    // Points into the caller's JSON rather than copying it, so the arguments must outlive the
    // request.
    out.values = &*v;
  }
  return R(out);
}

// Reads the stored version and counts the missing objects it implies.
Result<SchemaState> ReadState(Connection& conn, const std::vector<SchemaStep>& steps) {
  using R = Result<SchemaState>;
  auto names = conn.Select("SELECT name FROM sqlite_master", nullptr, BindRule::kPage);
  if (!names.ok()) return R::Error(names.error());
  std::set<std::string, std::less<>> present;
  for (const Json& row : names.value()) {
    if (const auto it = row.find("name"); it != row.end() && it->is_string()) present.insert(it->get<std::string>());
  }
  SchemaState state;
  // A database without _meta has never been through these steps; the state goes back untouched,
  // with no object counted as missing.
  if (present.find("_meta") == present.end()) return R(state);
  auto version = conn.Select("SELECT value FROM _meta WHERE key = 'schema_version'", nullptr, BindRule::kPage);
  if (!version.ok()) return R::Error(version.error());
  if (version.value().empty()) return R(state);
  const Json& value = version.value()[0]["value"];
  std::int64_t n = 0;
  if (value.is_number_integer()) {
    n = value.get<std::int64_t>();
  } else if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    // 18 digits always fit a 64-bit integer, whose maximum has 19, so stoll cannot throw. Text
    // such as "12a" or "-3" leaves n at 0.
    bool digits = !text.empty() && text.size() <= 18;
    for (char c : text) digits = digits && c >= '0' && c <= '9';
    if (digits) n = std::stoll(text);
  }
  state.stored_version = n > 0 ? n : 0;
  for (const SchemaStep& step : steps) {
    // Versions ascend, so the first one above the stored version ends the check: with 2 stored and
    // steps 1, 2 and 3, only the objects of 1 and 2 are expected to exist.
    if (step.version > state.stored_version) break;
    for (std::string_view name : step.creates) {
      if (present.find(name) == present.end()) ++state.missing_objects;
    }
  }
  return R(state);
}

// Runs one statement inside the transaction ApplySchema has opened. An added column is looked up
// first and skipped when present, because ALTER TABLE ADD COLUMN has no IF NOT EXISTS and a repair
// runs old steps again.
Status RunEntry(Connection& conn, const SchemaStatement& s) {
  if (!s.add_column) {
    auto done = conn.Execute(s.sql, *s.values, BindRule::kWriteTransaction);
    return done.ok() ? Status::Ok() : Status::Error(done.error());
  }
  // The names passed IsPlainName, so they can stand in the statement text.
  auto found = conn.Select("SELECT 1 FROM pragma_table_info(?) WHERE name = ?",
                           Json::array({std::string(s.table), std::string(s.column)}), BindRule::kWriteTransaction);
  if (!found.ok()) return Status::Error(found.error());
  if (!found.value().empty()) return Status::Ok();
  // When the table does not exist the lookup above finds no rows either, and this statement then
  // fails with SQLite's own message.
  std::string sql = "ALTER TABLE " + std::string(s.table) + " ADD COLUMN " + std::string(s.column) + " " +
                    std::string(s.declaration);
  auto done = conn.Execute(sql, nullptr, BindRule::kWriteTransaction);
  return done.ok() ? Status::Ok() : Status::Error(done.error());
}

std::string StepFailed(std::int64_t version, std::size_t i, const std::string& why, bool rollback_failed) {
  std::string out = "schema step " + std::to_string(version) + " statement " + std::to_string(i) + " failed: " + why;
  if (rollback_failed) out += " (and rollback failed)";
  return out;
}

}  // namespace

// Answers the reason for a refusal, or nullopt when the statement may run.
std::optional<std::string> CheckSchemaStatement(const SchemaStatement& statement) {
  if (statement.add_column) {
    if (!IsPlainName(statement.table)) return "addColumn table must be a plain name";
    if (!IsPlainName(statement.column)) return "addColumn column must be a plain name";
    std::string_view decl = Trim(statement.declaration);
    if (decl.empty()) return "addColumn declaration must not be empty";
    if (HasComment(decl)) return "addColumn declaration must not contain comments";
    // The declaration ends up at the end of the ALTER TABLE text, where a semicolon would begin a
    // second statement. One inside a quoted default is refused as well.
    if (decl.find(';') != std::string_view::npos) return "addColumn declaration must not contain ';'";
    return std::nullopt;
  }
  std::string_view text = Trim(statement.sql);
  if (text.empty()) return "statement must not be empty";
  if (HasComment(text)) return "statement must not contain comments";
  std::size_t run = 0;
  while (run < text.size() && IsAsciiLetter(text[run])) ++run;
  static const std::set<std::string, std::less<>> kAllowed = {"CREATE", "ALTER",  "DROP",   "INSERT",
                                                               "UPDATE", "DELETE", "REPLACE"};
  // Only the leading letters are compared, in upper case: "insert into t" gives INSERT. BEGIN,
  // COMMIT and ROLLBACK are not in the set, as a step starting with one would interfere with the
  // transaction around all steps.
  if (kAllowed.find(Upper(text.substr(0, run))) == kAllowed.end()) {
    return "statement must start with CREATE, ALTER, DROP, INSERT, UPDATE, DELETE or REPLACE";
  }
  if (statement.values != nullptr) {
    for (const Json& v : *statement.values) {
      // The binding rule RunEntry uses refuses arrays and objects; finding them here rejects the
      // request before anything has run.
      if (v.is_array() || v.is_object()) return "values must be primitive";
    }
  }
  return std::nullopt;
}

Result<SchemaRequest> ReadSchemaRequest(const Json& args) {
  using R = Result<SchemaRequest>;
  if (!args.is_object()) return R::Error(Invalid("steps", TypeMismatch(args, "an object")));
  SchemaRequest out;
  auto steps = args.find("steps");
  if (steps == args.end()) return R::Error(Invalid("steps", "missing field `steps`"));
  if (!steps->is_array() || steps->empty()) return R::Error(Invalid("steps", "must be a non-empty sequence"));
  std::int64_t previous = 0;
  for (const Json& step : *steps) {
    if (!step.is_object()) return R::Error(Invalid("steps", TypeMismatch(step, "a step")));
    auto version = step.find("version");
    // Starting from previous = 0 makes 1 the lowest version. Gaps are fine, repeats are not: 1, 2,
    // 5 passes and 1, 1 fails.
    if (version == step.end() || !version->is_number_integer() || version->get<std::int64_t>() <= previous) {
      return R::Error(Invalid("steps", "versions must be whole numbers from 1, in ascending order"));
    }
    SchemaStep read;
    read.version = previous = version->get<std::int64_t>();
    if (auto creates = step.find("creates"); creates != step.end() && !creates->is_null()) {
      if (!creates->is_array()) return R::Error(Invalid("steps", TypeMismatch(*creates, "a sequence")));
      for (const Json& name : *creates) {
        if (!name.is_string() || !IsPlainName(name.get_ref<const std::string&>())) {
          return R::Error(Invalid("steps", "every created object must be a plain name"));
        }
        read.creates.emplace_back(name.get_ref<const std::string&>());
      }
    }
    auto statements = step.find("statements");
    // The list may be empty; such a step only records its version.
    if (statements == step.end() || !statements->is_array()) {
      return R::Error(Invalid("steps", "step " + std::to_string(read.version) + " needs a statements list"));
    }
    for (const Json& entry : *statements) {
      auto s = ReadEntry(entry);
      if (!s.ok()) return R::Error(s.error());
      if (auto problem = CheckSchemaStatement(s.value())) {
        // The number of statements read so far is the zero-based index of this one, the same
        // numbering StepFailed uses at run time.
        return R::Error(Invalid("steps", "step " + std::to_string(read.version) + " statement " +
                                             std::to_string(read.statements.size()) + ": " + *problem));
      }
      read.statements.push_back(s.value());
    }
    out.steps.push_back(std::move(read));
  }
  return R(std::move(out));
}

// With steps 1 to 3: stored 2 runs step 3; stored 3 with everything present runs nothing; stored 3
// with an object missing is a repair and runs all three; stored 5 is newer and is left alone.
// Since a repair repeats every step, the statements must tolerate objects that already exist.
SchemaPlan PlanSchema(const SchemaState& state, const std::vector<SchemaStep>& steps) {
  SchemaPlan plan;
  const std::int64_t latest = steps.empty() ? 0 : steps.back().version;
  if (state.stored_version > latest) {
    plan.newer = true;
    return plan;
  }
  plan.repair = state.missing_objects > 0;
  plan.start_after = plan.repair ? 0 : state.stored_version;
  plan.nothing_to_do = plan.start_after >= latest;
  return plan;
}

Result<SchemaOutcome> ApplySchema(Pool& pool, const SchemaRequest& request) {
  using R = Result<SchemaOutcome>;
  auto lease = pool.Acquire();
  if (!lease.ok()) return R::Error(lease.error());
  Connection& conn = lease.value().conn();
  // Set before BEGIN, because SQLite cannot switch to WAL inside a transaction.
  if (auto wal = conn.Execute("PRAGMA journal_mode=WAL", nullptr, BindRule::kPage); !wal.ok()) {
    return R::Error(wal.error());
  }

  auto before = ReadState(conn, request.steps);
  if (!before.ok()) return R::Error(before.error());
  SchemaPlan plan = PlanSchema(before.value(), request.steps);
  SchemaOutcome outcome;
  outcome.from = outcome.to = before.value().stored_version;
  if (plan.newer || plan.nothing_to_do) return R(outcome);

  // IMMEDIATE takes the write lock now rather than at the first write, so no other connection can
  // change the schema between the reading below and the steps.
  if (auto begun = conn.Execute("BEGIN IMMEDIATE", nullptr, BindRule::kPage); !begun.ok()) {
    return R::Error("cannot begin the schema transaction: " + begun.error());
  }
  // Some failures (a full disk) have rolled the transaction back already;
  // a connection that cannot be rolled back is closed, not reused.
  auto rollback = [&]() {
    bool rolled_back = !conn.InTransaction();
    if (!rolled_back) rolled_back = conn.Execute("ROLLBACK", nullptr, BindRule::kPage).ok() && !conn.InTransaction();
    // The lease then closes the connection instead of putting it back among the idle ones.
    if (!rolled_back) lease.value().Discard();
    return rolled_back;
  };
  auto fail = [&](std::int64_t version, std::size_t i, const std::string& why) {
    bool rolled_back = rollback();
    return R::Error(StepFailed(version, i, why, !rolled_back));
  };

  // Made again under the write lock: another connection may have applied it.
  auto inside = ReadState(conn, request.steps);
  if (!inside.ok()) {
    rollback();
    return R::Error("cannot read the schema state: " + inside.error());
  }
  plan = PlanSchema(inside.value(), request.steps);
  // The first reading may be out of date by now, so the reported versions are taken from this one.
  outcome.from = outcome.to = inside.value().stored_version;
  outcome.repaired = plan.repair;
  if (plan.newer || plan.nothing_to_do) {
    rollback();
    outcome.repaired = false;
    return R(outcome);
  }

  // Needed before the first version is written, and part of the transaction: a failed step takes a
  // newly created _meta away again.
  if (auto meta = conn.Execute(kCreateMeta, nullptr, BindRule::kPage); !meta.ok()) {
    rollback();
    return R::Error("cannot create _meta: " + meta.error());
  }
  for (const SchemaStep& step : request.steps) {
    if (step.version <= plan.start_after) continue;
    for (std::size_t i = 0; i < step.statements.size(); ++i) {
      if (Status s = RunEntry(conn, step.statements[i]); !s.ok()) return fail(step.version, i, s.message());
    }
    // Written after each step but visible to others only at COMMIT, so a failure leaves the old
    // version in place. A repair cannot end below the stored version, because PlanSchema has ruled
    // out a stored version above the last step.
    auto written = conn.Execute(kWriteVersion, Json::array({std::to_string(step.version)}), BindRule::kPage);
    // An index one past the last statement stands for the version write: in a step with two
    // statements, numbered 0 and 1, it is reported as statement 2.
    if (!written.ok()) return fail(step.version, step.statements.size(), written.error());
    outcome.applied.push_back(step.version);
    outcome.to = step.version;
  }
  // A failed COMMIT can leave the transaction open; the lease rolls it back
  // (or closes the connection) when it is returned.
  if (auto committed = conn.Execute("COMMIT", nullptr, BindRule::kPage); !committed.ok()) {
    return R::Error("cannot commit the schema transaction: " + committed.error());
  }
  return R(std::move(outcome));
}

// Going from version 1 through steps 2 and 3 gives from 1, to 3, applied [2, 3] and repaired
// false; when nothing ran, from equals to.
Json SchemaOutcomeJson(const SchemaOutcome& outcome) {
  return Json{{"from", outcome.from}, {"to", outcome.to}, {"applied", outcome.applied}, {"repaired", outcome.repaired}};
}

}  // namespace rasu
