#include "sql/connection.h"

#include <sqlite3.h>

#include <strings.h>

#include <cctype>
#include <climits>
#include <vector>

#include "platform/confined.h"
#include "sql/link_free_files.h"

namespace rasu {
namespace {

// Leaves a cached statement ready for its next use, whatever happened.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~ResetOnExit() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

int BindNumber(sqlite3_stmt* stmt, int index, const Json& v) {
  // Every JSON number binds as a 64-bit double, integers included.
  double d = 0;
  if (v.is_number_unsigned()) {
    d = static_cast<double>(v.get<std::uint64_t>());
  } else if (v.is_number_integer()) {
    d = static_cast<double>(v.get<std::int64_t>());
  } else {
    d = v.get<double>();
  }
  return sqlite3_bind_double(stmt, index, d);
}

// Binds `values` to the parameters in order. Strings are bound without a
// copy: `values` outlives the statement's run.
Status Bind(sqlite3* db, sqlite3_stmt* stmt, const Json& values, BindRule rule) {
  if (values.is_null()) return Status::Ok();
  if (!values.is_array()) return Status::Error("values must be a list");
  const int params = sqlite3_bind_parameter_count(stmt);
  if (values.size() > static_cast<std::size_t>(params)) {
    return Status::Error("too many values: the statement has " + std::to_string(params) + " parameters, " +
                         std::to_string(values.size()) + " values were given");
  }
  int index = 0;
  for (const Json& v : values) {
    ++index;
    int rc = SQLITE_OK;
    switch (v.type()) {
      case Json::value_t::null:
        rc = sqlite3_bind_null(stmt, index);
        break;
      case Json::value_t::string: {
        const auto& s = v.get_ref<const std::string&>();
        rc = sqlite3_bind_text64(stmt, index, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
        break;
      }
      case Json::value_t::number_integer:
      case Json::value_t::number_unsigned:
      case Json::value_t::number_float:
        rc = BindNumber(stmt, index, v);
        break;
      case Json::value_t::boolean:
        if (rule == BindRule::kWriteTransaction) {
          rc = sqlite3_bind_int(stmt, index, v.get<bool>() ? 1 : 0);
          break;
        }
        [[fallthrough]];
      default: {
        if (rule == BindRule::kWriteTransaction) {
          return Status::Error("bind " + std::to_string(index - 1) + " must be a primitive value");
        }
        std::string text = v.dump(-1, ' ', false, Json::error_handler_t::replace);
        rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
      }
    }
    if (rc != SQLITE_OK) return Status::Error(sqlite3_errmsg(db));
  }
  return Status::Ok();
}

Json ColumnValue(sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER:
      return Json(static_cast<std::int64_t>(sqlite3_column_int64(stmt, col)));
    case SQLITE_FLOAT:
      return Json(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      return Json(std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))));
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, col));
      const int n = sqlite3_column_bytes(stmt, col);
      Json bytes = Json::array();
      for (int i = 0; i < n; ++i) bytes.push_back(static_cast<int>(p[i]));
      return bytes;
    }
    default:
      return Json(nullptr);
  }
}

}  // namespace

bool AttachAllowed(const char* file, const ConnectionOptions& options) {
  if (file == nullptr) return false;
  const std::string_view name(file);
  if (name.empty() || name == ":memory:") return true;
  if (name.size() >= 5) {
    std::string scheme(name.substr(0, 5));
    for (char& ch : scheme) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (scheme == "file:") return false;
  }
  if (name.front() != '/') return false;
  // The name as written must be the file's real location (no link, "." or
  // ".."): SQLite opens exactly that text, link-free, after this check.
  auto real = CanonicalPath(name);
  if (!real.ok() || real.value() != name) return false;
  if (!options.attach_folder.empty() && IsInside(real.value(), options.attach_folder, false)) return true;
  return options.attach_allowed && options.attach_allowed(real.value());
}

int Connection::Authorize(void* self, int action, const char* a, const char* b, const char*, const char*) {
  auto* conn = static_cast<Connection*>(self);
  if (action == SQLITE_PRAGMA && a != nullptr && b != nullptr &&
      (strcasecmp(a, "temp_store_directory") == 0 || strcasecmp(a, "data_store_directory") == 0)) {
    conn->refused_ = "PRAGMA " + std::string(a) + " cannot be set: SQLite keeps its files where it chooses";
    return SQLITE_DENY;
  }
  if (action != SQLITE_ATTACH) return SQLITE_OK;
  if (a != nullptr && !conn->also_attach_.empty() && conn->also_attach_ == a) return SQLITE_OK;
  if (AttachAllowed(a, conn->options_)) return SQLITE_OK;
  conn->refused_ = a == nullptr ? "ATTACH needs the file name written as text in the statement"
                                : "a database outside the application folder cannot be attached or written: " +
                                      std::string(a);
  return SQLITE_DENY;
}

Result<std::unique_ptr<Connection>> Connection::Open(const std::string& path, const ConnectionOptions& options) {
  using R = Result<std::unique_ptr<Connection>>;
  UseLinkFreeSqliteFiles();
  sqlite3* db = nullptr;
  // The pool lends a connection to one user at a time, so SQLite's own
  // per-connection mutex is not needed.
  int rc = sqlite3_open_v2(path.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                           nullptr);
  if (rc != SQLITE_OK) {
    std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return R::Error(message);
  }
  sqlite3_busy_timeout(db, options.busy_timeout_ms);
  // A file may come from a backup the user chose for a restore. Defensive mode
  // refuses the statements that can corrupt a file on purpose (writable_schema
  // and the like), and an untrusted schema may not call functions with side
  // effects from its triggers, views, defaults or indexes.
  if (sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) != SQLITE_OK ||
      sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK) {
    std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    return R::Error(message);
  }
  std::unique_ptr<Connection> conn(new Connection(db, options));
  sqlite3_set_authorizer(db, &Connection::Authorize, conn.get());
  if (options.stop != nullptr) {
    sqlite3_progress_handler(
        db, 1000,
        [](void* stop) -> int { return static_cast<const std::atomic<bool>*>(stop)->load(std::memory_order_acquire) ? 1 : 0; },
        const_cast<std::atomic<bool>*>(options.stop));
  }
  auto fk = conn->Execute("PRAGMA foreign_keys = ON", nullptr, BindRule::kPage);
  if (!fk.ok()) return R::Error(fk.error());
  return R(std::move(conn));
}

Connection::~Connection() { (void)Close(); }

std::string Connection::LastError() const {
  // A refusal of the authorizer reads "not authorized"; say what and why.
  if (!refused_.empty() && sqlite3_errcode(db_) == SQLITE_AUTH) return refused_;
  return sqlite3_errmsg(db_);
}

bool Connection::InTransaction() const { return db_ != nullptr && sqlite3_get_autocommit(db_) == 0; }

void Connection::Interrupt() {
  if (db_ != nullptr) sqlite3_interrupt(db_);
}

Status Connection::Close() {
  if (db_ == nullptr) return Status::Ok();
  for (auto& [sql, cached] : cache_) sqlite3_finalize(cached.stmt);
  cache_.clear();
  Status out = Status::Ok();
  if (sqlite3_close(db_) != SQLITE_OK) {
    out = Status::Error(LastError());
    // Something still holds the handle; let SQLite close it once released.
    sqlite3_close_v2(db_);
  }
  db_ = nullptr;
  return out;
}

Result<sqlite3_stmt*> Connection::Prepare(std::string_view sql) {
  using R = Result<sqlite3_stmt*>;
  if (db_ == nullptr) return R::Error("database connection is closed");
  // SQLite would stop reading at a NUL and silently drop what follows.
  if (sql.find('\0') != std::string_view::npos) return R::Error("SQL text must not contain NUL characters");
  if (sql.size() > static_cast<std::size_t>(INT_MAX)) return R::Error("SQL text is too long");
  std::string key(sql);
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.last_used = ++clock_;
    return R(it->second.stmt);
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) return R::Error(LastError());
  if (stmt == nullptr) return R(static_cast<sqlite3_stmt*>(nullptr));
  // One statement per call: whatever follows it may only be white space or
  // comments, never a second statement that would be silently skipped.
  const auto rest = static_cast<int>(sql.data() + sql.size() - tail);
  if (rest > 0) {
    sqlite3_stmt* extra = nullptr;
    rc = sqlite3_prepare_v2(db_, tail, rest, &extra, nullptr);
    std::string problem;
    if (rc != SQLITE_OK) {
      problem = LastError();
    } else if (extra != nullptr) {
      problem = "SQL text must hold exactly one statement";
    }
    sqlite3_finalize(extra);
    if (!problem.empty()) {
      sqlite3_finalize(stmt);
      return R::Error(problem);
    }
  }
  if (options_.statement_cache == 0) options_.statement_cache = 1;
  if (cache_.size() >= options_.statement_cache) {
    auto oldest = cache_.begin();
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (it->second.last_used < oldest->second.last_used) oldest = it;
    }
    sqlite3_finalize(oldest->second.stmt);
    cache_.erase(oldest);
  }
  cache_.emplace(std::move(key), Cached{stmt, ++clock_});
  return R(stmt);
}

Status Connection::Run(std::string_view sql, const Json& values, BindRule rule,
                       const std::function<void(sqlite3_stmt*)>& on_row) {
  auto prepared = Prepare(sql);
  if (!prepared.ok()) return Status::Error(prepared.error());
  sqlite3_stmt* stmt = prepared.value();
  if (stmt == nullptr) {
    if (!values.is_null() && !values.empty()) return Status::Error("values given for an empty statement");
    return Status::Ok();
  }
  ResetOnExit reset(stmt);
  if (Status s = Bind(db_, stmt, values, rule); !s.ok()) return s;
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (on_row) on_row(stmt);
  }
  if (rc != SQLITE_DONE) return Status::Error(LastError());
  return Status::Ok();
}

Result<ExecOutcome> Connection::Execute(std::string_view sql, const Json& values, BindRule rule) {
  const sqlite3_int64 total_before = db_ != nullptr ? sqlite3_total_changes64(db_) : 0;
  if (Status s = Run(sql, values, rule, nullptr); !s.ok()) return Result<ExecOutcome>::Error(s.message());
  ExecOutcome out;
  // sqlite3_changes64 keeps the count of the last data change, so a
  // statement that changed nothing (DDL, PRAGMA, a no-match UPDATE) would
  // report a stale count; the connection's running total tells them apart.
  if (sqlite3_total_changes64(db_) != total_before)
    out.rows_affected = static_cast<std::uint64_t>(sqlite3_changes64(db_));
  out.last_insert_id = sqlite3_last_insert_rowid(db_);
  return Result<ExecOutcome>(out);
}

Result<Json> Connection::Select(std::string_view sql, const Json& values, BindRule rule) {
  Json rows = Json::array();
  std::vector<std::string> names;
  Status s = Run(sql, values, rule, [&](sqlite3_stmt* stmt) {
    const int cols = sqlite3_column_count(stmt);
    if (names.empty()) {
      for (int c = 0; c < cols; ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        names.emplace_back(name ? name : "");
      }
    }
    Json row = Json::object();
    // A repeated column name keeps its first place and the later value.
    for (int c = 0; c < cols; ++c) row[names[static_cast<std::size_t>(c)]] = ColumnValue(stmt, c);
    rows.push_back(std::move(row));
  });
  if (!s.ok()) return Result<Json>::Error(s.message());
  return Result<Json>(std::move(rows));
}

}  // namespace rasu
