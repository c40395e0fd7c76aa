// Bringing a database file to the page's schema: every step, and the schema
// version it reaches, in one native transaction.
//
// The page sends the whole list it knows, in ascending version order: step 1
// is the schema script of a new file, the later steps are the migrations.
// `creates` names the tables, indexes and triggers a step brings (each name
// under the last step that creates it), so a file at version v must hold the
// objects of every step up to v.
//
//   apply_schema {db, steps: [{version, creates?: [name, ...],
//                              statements: [entry, ...]}, ...]}
//     entry: "SQL" | {sql, values?} | {addColumn: [table, column, declaration]}
//   -> {from, to, applied: [version, ...], repaired}
//
// Why one transaction: a schema script run statement by statement and
// interrupted (the window closed during the first start) left files with a
// few tables for good, and a later opening skipped the script as soon as one
// table existed. Here a file is either at its old state or at the latest one,
// and an opening finishes a file an older build left incomplete.
//
// The decision (see PlanSchema): the stored version is `_meta.schema_version`
// (a whole number above 0; anything else, or none, is 0). When an object of a
// step at or below the stored version is missing, the file is repaired: every
// step runs again from the first, so each step must be safe to run on a file
// that already has it (CREATE … IF NOT EXISTS, addColumn, updates that match
// only old values). Otherwise the steps above the stored version run. A file of a newer version
// than the last step is left untouched and answered as it is (from > to of
// the page's list), for the page to refuse.
//
// Journal mode WAL is set first, outside the transaction (SQLite cannot change
// it inside one; it is a no-op once the file is in WAL mode). When there is
// nothing to do no write lock is taken; otherwise the plan is made again
// inside "BEGIN IMMEDIATE", so two windows opening one file apply it once.
//
// Statement checks (CheckSchemaStatement): one statement per entry (the
// connection refuses a second one), starting with CREATE, ALTER, DROP, INSERT,
// UPDATE, DELETE or REPLACE, so no transaction control, ATTACH, VACUUM or
// PRAGMA can run inside; no comments; values primitive. The page's own SQL
// keeps its own rules: this is a separate path, not a wider execute.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json.h"
#include "common/status.h"
#include "sql/pool.h"

namespace rasu {

inline constexpr char kApplySchemaCommand[] = "apply_schema";

// One entry of a step: a statement with its values, or "add this column when
// the table lacks it". Views into the call's argument object.
struct SchemaStatement {
  std::string_view sql;
  const Json* values = nullptr;  // a JSON array, or null for none
  bool add_column = false;
  std::string_view table;
  std::string_view column;
  std::string_view declaration;
};

struct SchemaStep {
  std::int64_t version = 0;
  std::vector<std::string_view> creates;
  std::vector<SchemaStatement> statements;
};

struct SchemaRequest {
  std::vector<SchemaStep> steps;
};

// Reads and checks the whole request before the database is touched: names
// are plain, versions whole numbers from 1 in ascending order, every entry
// passes CheckSchemaStatement. Answers the first problem.
Result<SchemaRequest> ReadSchemaRequest(const Json& args);

// The text checks of one entry; the first failing check's message, or nothing.
std::optional<std::string> CheckSchemaStatement(const SchemaStatement& statement);

// What a file holds, as PlanSchema needs it.
struct SchemaState {
  std::int64_t stored_version = 0;
  // Objects of the steps at or below the stored version that are missing.
  std::size_t missing_objects = 0;
};

struct SchemaPlan {
  bool newer = false;           // stored version above the last step: touch nothing
  bool repair = false;          // expected objects missing: every step runs again
  std::int64_t start_after = 0; // steps with a version above this run
  bool nothing_to_do = true;
};

// The pure decision; see the file comment.
SchemaPlan PlanSchema(const SchemaState& state, const std::vector<SchemaStep>& steps);

struct SchemaOutcome {
  std::int64_t from = 0;
  std::int64_t to = 0;
  std::vector<std::int64_t> applied;
  bool repaired = false;
};

// Runs the plan on a connection borrowed from `pool`. On any failure the
// transaction is rolled back and the file is as it was.
Result<SchemaOutcome> ApplySchema(Pool& pool, const SchemaRequest& request);

Json SchemaOutcomeJson(const SchemaOutcome& outcome);

}  // namespace rasu
