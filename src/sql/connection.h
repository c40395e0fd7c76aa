// One SQLite connection of a pool: opened with foreign keys on and a busy
// timeout, with a small cache of prepared statements. Not thread-safe: the
// pool hands it to one user at a time.
//
// Files: the database is opened with SQLITE_OPEN_NOFOLLOW, so SQLite refuses
// a path with a symbolic link anywhere in it (the registry passes the real
// location of its folder); ATTACH inherits that. Page SQL reaches other files
// only through ATTACH and VACUUM INTO (which SQLite runs as an ATTACH of its
// target), and an authorizer lets those through only for the files
// AttachAllowed accepts. SQLite then opens every file by a walk that follows
// no link at all (sql/link_free_files.h), so a folder swapped for a link
// after the check fails the open instead of leading outside. Page SQL cannot
// move SQLite's temporary files either (PRAGMA temp_store_directory and
// data_store_directory are refused).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/json.h"
#include "common/status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rasu {

struct ConnectionOptions {
  int busy_timeout_ms = 5000;
  std::size_t statement_cache = 100;  // prepared statements kept per connection
  // Files ATTACH and VACUUM INTO may name: those below this folder (its real
  // location; empty: none) ...
  std::string attach_folder;
  // ... and those this accepts (given the real location; unset: none).
  std::function<bool(const std::string&)> attach_allowed;
  // When set: once it reads true, a running statement stops within a
  // thousand steps of SQLite's machine (SQLITE_INTERRUPT; a write's whole
  // transaction is rolled back), whenever the flag turned. (SQLite's own
  // interrupt is lost when it comes between two statements.)
  const std::atomic<bool>* stop = nullptr;
};

// The authorizer's decision for an ATTACH of `file` (null when the statement
// names it by a parameter or an expression, which is refused: its value is
// not known when the statement is checked). "" (a temporary database, as a
// plain VACUUM attaches) and ":memory:" are always allowed; "file:" URIs and
// relative names never; any other path when it is written as the file's real
// location (absolute, no link, no "." or "..") and lies below attach_folder
// or attach_allowed accepts it.
bool AttachAllowed(const char* file, const ConnectionOptions& options);

// How JSON values become SQL parameters.
enum class BindRule {
  // The page's execute/select: null -> NULL, string -> TEXT, number -> REAL,
  // anything else (booleans, arrays, objects) -> its JSON text.
  kPage,
  // The native write transaction: null -> NULL, booleans -> INTEGER 1/0,
  // number -> REAL, string -> TEXT; arrays and objects are refused.
  kWriteTransaction,
};

struct ExecOutcome {
  std::uint64_t rows_affected = 0;
  std::int64_t last_insert_id = 0;
};

class Connection {
 public:
  static Result<std::unique_ptr<Connection>> Open(const std::string& path, const ConnectionOptions& options);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs one statement to its end with `values` (a JSON array, or null for
  // none) bound in order. rows_affected counts the rows this statement
  // inserted, changed or deleted (0 for anything that is no data change).
  // Errors carry SQLite's own message.
  Result<ExecOutcome> Execute(std::string_view sql, const Json& values, BindRule rule);
  // Runs one query and answers its rows as objects keyed by result column
  // name, in column order.
  Result<Json> Select(std::string_view sql, const Json& values, BindRule rule);

  // Prepares, binds and steps `sql` to its end, calling on_row for each
  // result row. A text without a statement runs nothing. (Public for the sql
  // plugin, which writes a select's rows straight to JSON text.)
  Status Run(std::string_view sql, const Json& values, BindRule rule, const std::function<void(sqlite3_stmt*)>& on_row);

  // True while a transaction is open on this connection.
  bool InTransaction() const;
  // Stops the statement running on this connection now (SQLite's interrupt,
  // safe from another thread while the connection is open); an interrupted
  // write rolls its whole transaction back.
  void Interrupt();
  // Finalizes the cached statements and closes the handle.
  Status Close();
  // Until called again: ATTACH (and so VACUUM INTO) may also name exactly
  // `file`, written as its real location, which the caller has judged
  // itself (a copy's part beside a target the rules allow); "" for none.
  void AllowAttachOf(std::string file) { also_attach_ = std::move(file); }

 private:
  explicit Connection(sqlite3* db, const ConnectionOptions& options) : db_(db), options_(options) {}
  // A cached prepared statement for `sql`, or nullptr for a text that holds
  // no statement at all (only white space or comments).
  Result<sqlite3_stmt*> Prepare(std::string_view sql);
  std::string LastError() const;
  static int Authorize(void* self, int action, const char* a, const char* b, const char* c, const char* d);

  struct Cached {
    sqlite3_stmt* stmt;
    std::uint64_t last_used;
  };
  sqlite3* db_;
  ConnectionOptions options_;
  std::unordered_map<std::string, Cached> cache_;
  std::uint64_t clock_ = 0;
  std::string refused_;  // what the authorizer last refused, for the error text
  std::string also_attach_;
};

}  // namespace rasu
