// execute_sqlite_write_transaction: runs a list of INSERT/UPDATE/DELETE
// statements on the local database as one transaction begun with
// "BEGIN IMMEDIATE", on a connection borrowed from the SQL bridge's pool.
// SQLite's own error text stays inside: the page gets the messages below.
// When the app closes during the transaction (Pool::Interrupt), the running
// statement stops and the whole transaction is rolled back.
#include <span>

#include "commands/commands.h"
#include "commands/write_statements.h"
#include "core/core.h"

namespace rasu {
namespace {

constexpr char kLocalDatabase[] = "sqlite:rasu.db";

std::string StatementFailed(std::size_t i, bool rollback_failed) {
  std::string out = "SQLite write statement " + std::to_string(i) + " failed";
  if (rollback_failed) out += " and rollback failed";
  return out;
}

Reply RunTransaction(Pool& pool, std::span<const SqliteWriteStatement> statements) {
  auto lease = pool.Acquire();
  if (!lease.ok()) return Reply::Err("Failed to begin local SQLite write transaction");
  Connection& conn = lease.value().conn();
  if (!conn.Execute("BEGIN IMMEDIATE", nullptr, BindRule::kPage).ok()) {
    return Reply::Err("Failed to begin local SQLite write transaction");
  }

  Json results = Json::array();
  for (std::size_t i = 0; i < statements.size(); ++i) {
    // The app is closing: nothing of this transaction is kept.
    if (pool.Interrupted()) {
      if (!conn.Execute("ROLLBACK", nullptr, BindRule::kPage).ok() || conn.InTransaction()) lease.value().Discard();
      return Reply::Err(StatementFailed(i, false));
    }
    auto done = conn.Execute(statements[i].sql, *statements[i].values, BindRule::kWriteTransaction);
    if (done.ok()) {
      results.push_back(
          Json{{"rowsAffected", done.value().rows_affected}, {"lastInsertId", done.value().last_insert_id}});
      continue;
    }
    // Some failures (an ON CONFLICT ROLLBACK clause, a full disk) have
    // already rolled the transaction back; that is a successful rollback.
    bool rolled_back = !conn.InTransaction();
    if (!rolled_back) rolled_back = conn.Execute("ROLLBACK", nullptr, BindRule::kPage).ok() && !conn.InTransaction();
    if (!rolled_back) lease.value().Discard();
    return Reply::Err(StatementFailed(i, !rolled_back));
  }

  // A failed COMMIT can leave the transaction open; the lease rolls it back
  // (or closes the connection) when it is returned.
  if (!conn.Execute("COMMIT", nullptr, BindRule::kPage).ok()) {
    return Reply::Err("Failed to commit local SQLite write transaction");
  }
  return Reply::Ok(std::move(results));
}

}  // namespace

Reply execute_sqlite_write_transaction(const Json& args, Core& core) {
  auto statements = ReadWriteStatements(args);
  if (!statements.ok()) return Reply::Err(statements.error());
  if (statements.value().empty()) return Reply::Err("SQLite write transaction requires at least one statement");
  for (std::size_t i = 0; i < statements.value().size(); ++i) {
    if (auto problem = validate_write_statement(statements.value()[i], i)) return Reply::Err(*problem);
  }
  // The registry's lock is held only inside Find; the pool handle keeps the
  // pool alive for the whole transaction.
  std::shared_ptr<Pool> pool = core.databases().Find(kLocalDatabase);
  if (pool == nullptr) return Reply::Err("Local SQLite database is not loaded");
  return RunTransaction(*pool, statements.value());
}

}  // namespace rasu
