// Plugin "sql": the page's bridge to SQLite databases in the application
// configuration folder.
//
//   load    {db: "sqlite:rasu.db"}  -> the db string (a loaded name is reused)
//   execute {db, query, values?}    -> {rowsAffected, lastInsertId}
//   select  {db, query, values?}    -> [{column: value, ...}, ...]
//   close   {db?}                   -> true (no db: closes every database)
//   apply_schema {db, steps, reads?} -> {from, to, applied, repaired, reads?}
//                                       (the schema steps of a file in one
//                                       native transaction: sql/schema_steps.h)
//   export_encrypted {db, target, password}  -> null
//   stage_restore {file, password?, candidate} -> {encrypted}
//   backup_database {db, target}      -> null
//                                       (the encrypted export, the
//                                       restore's incoming copy and the
//                                       automatic copies, on the command
//                                       pool: plugins/sql_backup.h)
//
// apply_schema's `reads` ([{query, values?}, ...]) are selects run on the
// page connection once the file is at the steps' schema, answered in order
// as "reads": [{"rows": [...]} | {"error": "..."}]: the page's first read
// goes out with its opening, so the start needs one round trip instead of
// two (the opening, then the read). They are checked before the file is
// touched, and not run for a file of a newer version (the page refuses it).
//
// execute answers an object rather than a [rowsAffected, lastInsertId] pair;
// the page wrapper accepts both. All page SQL of one database runs on that
// pool's pinned page connection, one call at a time. Values bind by JSON kind:
// null -> NULL, string -> TEXT, number -> REAL, anything else -> its JSON
// text. Statement errors reject with SQLite's own message.
//
// Settings: {"preload": ["sqlite:rasu.db", ...]}, loaded by Init; any failure
// fails Init (and with it the start-up). Before anything opens, Init puts
// right a restore that was cut off half-way (plugins/restore_recovery.h).
//
// select writes its rows straight to JSON text (the same text the JSON tree
// would print: integers, shortest round-trip reals, UTF-8 text with stray
// bytes replaced by U+FFFD, blobs as arrays of bytes), so a register of
// thousands of members costs one pass and no tree of small allocations.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <charconv>
#include <string_view>
#include <unordered_set>

#include "common/args.h"
#include "common/utf8.h"
#include "core/core.h"
#include "plugins/plugins.h"
#include "plugins/restore_recovery.h"
#include "plugins/sql_backup.h"
#include "sql/schema_steps.h"

namespace rasu {
namespace {

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const Utf8Char c = DecodeUtf8At(s, i);
    if (!c.valid) return false;
    i += c.length;
  }
  return true;
}

// Appends valid UTF-8 `s` as a JSON string, escaped as the JSON printer does.
void AppendEscaped(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t plain = 0;  // start of the run not yet copied
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
  }
  out.append(s.data() + plain, s.size() - plain);
  out += '"';
}

// Appends `s` as a JSON string; stray bytes become U+FFFD by the one repair
// every command uses (the same text the JSON printer's replace mode makes).
void AppendJsonString(std::string& out, std::string_view s) {
  if (IsUtf8(s)) return AppendEscaped(out, s);
  AppendEscaped(out, ValidUtf8(std::string(s)));
}

void AppendColumn(std::string& out, sqlite3_stmt* stmt, int col) {
  switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_INTEGER: {
      char buf[24];
      auto end = std::to_chars(buf, buf + sizeof buf, static_cast<std::int64_t>(sqlite3_column_int64(stmt, col))).ptr;
      out.append(buf, end);
      break;
    }
    case SQLITE_FLOAT:
      out += Json(sqlite3_column_double(stmt, col)).dump();
      break;
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
      AppendJsonString(out, std::string_view(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))));
      break;
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, col));
      const int n = sqlite3_column_bytes(stmt, col);
      out += '[';
      for (int i = 0; i < n; ++i) {
        if (i) out += ',';
        out += std::to_string(static_cast<int>(p[i]));
      }
      out += ']';
      break;
    }
    default:
      out += "null";
  }
}

// The rows of `sql` as the JSON text of [{column: value, ...}, ...].
Result<std::string> SelectJsonText(Connection& conn, std::string_view sql, const Json& values) {
  std::string out = "[";
  std::vector<std::string> keys;  // "\"name\":" per column; empty when a name repeats
  bool repeated = false;
  Status s = conn.Run(sql, values, BindRule::kPage, [&](sqlite3_stmt* stmt) {
    const int cols = sqlite3_column_count(stmt);
    if (out.size() == 1) {
      std::unordered_set<std::string> seen;
      for (int c = 0; c < cols; ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        std::string key;
        AppendJsonString(key, name ? name : "");
        key += ':';
        repeated = repeated || !seen.insert(key).second;
        keys.push_back(std::move(key));
      }
    } else {
      out += ',';
    }
    if (repeated) {
      // A repeated column name keeps its first place and the later value,
      // as in Connection::Select: the row goes through a JSON object.
      Json row = Json::object();
      for (int c = 0; c < cols; ++c) {
        const char* name = sqlite3_column_name(stmt, c);
        std::string cell;
        AppendColumn(cell, stmt, c);
        row[name ? name : ""] = Json::parse(cell);
      }
      out += row.dump(-1, ' ', false, Json::error_handler_t::replace);
      return;
    }
    out += '{';
    for (int c = 0; c < cols; ++c) {
      if (c) out += ',';
      out += keys[static_cast<std::size_t>(c)];
      AppendColumn(out, stmt, c);
    }
    out += '}';
  });
  if (!s.ok()) return Result<std::string>::Error(s.message());
  out += ']';
  return out;
}

class SqlPlugin : public Plugin {
 public:
  explicit SqlPlugin(Core& core) : core_(core) {}
  std::string name() const override { return "sql"; }

  Status Init(const Json& settings) override {
    if (!core_.databases().folder().empty()) {
      std::error_code ec;
      std::filesystem::create_directories(core_.databases().folder(), ec);
      if (!ec) {
        Status recovered = instance_.AcquireAndRecover(core_.databases().folder());
        if (!recovered.ok()) return recovered;
      }
    }
    if (!settings.is_object() || !settings.contains("preload")) return Status::Ok();
    const Json& preload = settings["preload"];
    if (!preload.is_array()) return Status::Error("sql plugin: preload must be a list of connection strings");
    for (const Json& conn : preload) {
      if (!conn.is_string()) return Status::Error("sql plugin: preload must be a list of connection strings");
      Status s = core_.databases().Load(conn.get<std::string>());
      if (!s.ok()) return Status::Error("sql plugin: cannot load " + conn.get<std::string>() + ": " + s.message());
    }
    return Status::Ok();
  }

  void Handle(const std::string& op, const Json& args, const CallContext&, ReplyFn reply) override {
    if (op == "load") {
      reply(Load(args));
    } else if (op == "execute" || op == "select") {
      reply(Run(op, args));
    } else if (op == "close") {
      reply(Close(args));
    } else if (op == kApplySchemaCommand) {
      reply(ApplySchemaSteps(args));
    } else if (op == kExportEncryptedCommand || op == kStageRestoreCommand) {
      RunBackupFile(op, args, std::move(reply));
    } else if (op == kBackupDatabaseCommand) {
      core_.pool().Post([this, args = Json(args), reply = std::move(reply)]() mutable {
        Result<Json> out = BackupDatabase(core_, args);
        reply(out.ok() ? Reply::Ok(out.take()) : Reply::Err(out.error()));
      });
    } else {
      reply(Reply::Err("Command plugin:sql|" + op + " not found"));
    }
  }

 private:
  Reply Load(const Json& args) {
    auto db = ReadStringArg(args, "load", "db");
    if (!db.ok()) return Reply::Err(db.error());
    Status s = core_.databases().Load(db.value());
    if (!s.ok()) return Reply::Err(s.message());
    return Reply::Ok(db.value());
  }

  Reply Run(const std::string& op, const Json& args) {
    auto db = ReadStringArg(args, op, "db");
    if (!db.ok()) return Reply::Err(db.error());
    auto query = ReadStringArg(args, op, "query");
    if (!query.ok()) return Reply::Err(query.error());
    // The values are bound from the message itself, not from a copy.
    static const Json kNoValues = nullptr;
    const Json* values = &kNoValues;
    if (auto it = args.find("values"); it != args.end() && !it->is_null()) {
      if (!it->is_array()) return Reply::Err(InvalidArgs(op, "values", TypeMismatch(*it, "a sequence")));
      values = &*it;
    }
    std::shared_ptr<Pool> pool = core_.databases().Find(db.value());
    if (pool == nullptr) return Reply::Err("database " + db.value() + " not loaded");
    auto page = pool->Page();
    if (!page.ok()) return Reply::Err(page.error());
    Connection& conn = *page.value();
    if (op == "select") {
      auto rows = SelectJsonText(conn, query.value(), *values);
      if (!rows.ok()) return Reply::Err(rows.error());
      return Reply::OkJsonText(rows.take());
    }
    auto done = conn.Execute(query.value(), *values, BindRule::kPage);
    if (!done.ok()) return Reply::Err(done.error());
    return Reply::Ok(Json{{"rowsAffected", done.value().rows_affected}, {"lastInsertId", done.value().last_insert_id}});
  }

  Reply ApplySchemaSteps(const Json& args) {
    auto db = ReadStringArg(args, kApplySchemaCommand, "db");
    if (!db.ok()) return Reply::Err(db.error());
    auto request = ReadSchemaRequest(args);
    if (!request.ok()) return Reply::Err(request.error());
    auto reads = ReadFirstReads(args);
    if (!reads.ok()) return Reply::Err(reads.error());
    std::shared_ptr<Pool> pool = core_.databases().Find(db.value());
    if (pool == nullptr) return Reply::Err("database " + db.value() + " not loaded");
    auto outcome = ApplySchema(*pool, request.value());
    if (!outcome.ok()) return Reply::Err(outcome.error());
    std::string text = SchemaOutcomeJson(outcome.value()).dump(-1, ' ', false, Json::error_handler_t::replace);
    const bool newer = outcome.value().from > request.value().steps.back().version;
    if (reads.value().empty() || newer) return Reply::OkJsonText(std::move(text));
    auto page = pool->Page();
    if (!page.ok()) return Reply::Err(page.error());
    text.pop_back();  // the object's closing brace
    text += ",\"reads\":[";
    bool first = true;
    for (const Json* read : reads.value()) {
      if (!first) text += ',';
      first = false;
      static const Json kNoValues = nullptr;
      auto values = read->find("values");
      auto rows = SelectJsonText(*page.value(), read->at("query").get_ref<const std::string&>(),
                                 values == read->end() ? kNoValues : *values);
      if (rows.ok()) {
        text += "{\"rows\":" + rows.take() + "}";
      } else {
        text += "{\"error\":";
        AppendJsonString(text, rows.error());
        text += "}";
      }
    }
    text += "]}";
    return Reply::OkJsonText(std::move(text));
  }

  // apply_schema's optional `reads`: each an object with a string `query`
  // and `values` null, absent or a sequence.
  static Result<std::vector<const Json*>> ReadFirstReads(const Json& args) {
    using R = Result<std::vector<const Json*>>;
    std::vector<const Json*> out;
    auto it = args.find("reads");
    if (it == args.end() || it->is_null()) return out;
    if (!it->is_array()) return R::Error(InvalidArgs(kApplySchemaCommand, "reads", TypeMismatch(*it, "a sequence")));
    for (const Json& read : *it) {
      auto query = read.is_object() ? read.find("query") : read.end();
      if (!read.is_object() || query == read.end() || !query->is_string()) {
        return R::Error(InvalidArgs(kApplySchemaCommand, "reads", "every read must be an object with a string `query`"));
      }
      auto values = read.find("values");
      if (values != read.end() && !values->is_null() && !values->is_array()) {
        return R::Error(InvalidArgs(kApplySchemaCommand, "reads", TypeMismatch(*values, "a sequence")));
      }
      out.push_back(&read);
    }
    return out;
  }

  // The key derivation and the cipher take seconds: they run on the command
  // pool, off the plugin threads, and report progress as events.
  void RunBackupFile(const std::string& op, const Json& args, ReplyFn reply) {
    const bool is_export = op == kExportEncryptedCommand;
    core_.pool().Post([this, is_export, args = Json(args), reply = std::move(reply)]() mutable {
      using Clock = std::chrono::steady_clock;
      std::string last_phase;
      Clock::time_point last_at{};
      UiBackend* ui = core_.ui();
      BackupProgressFn progress = [&](std::string_view phase, std::uint64_t done, std::uint64_t total) {
        const auto now = Clock::now();
        if (ui == nullptr || (phase == last_phase && done < total && now - last_at < std::chrono::milliseconds(100))) {
          return;
        }
        last_phase = phase;
        last_at = now;
        ui->EmitToPage(kBackupProgressEvent, Json{{"op", is_export ? "export" : "restore"},
                                                  {"phase", std::string(phase)},
                                                  {"done", done},
                                                  {"total", total}});
      };
      Result<Json> out = is_export ? ExportEncrypted(core_, args, progress) : StageRestore(core_, args, progress);
      reply(out.ok() ? Reply::Ok(out.take()) : Reply::Err(out.error()));
    });
  }

  Reply Close(const Json& args) {
    auto it = args.is_object() ? args.find("db") : args.end();
    if (!args.is_object() || it == args.end() || it->is_null()) {
      Status s = core_.databases().CloseAll();
      if (!s.ok()) return Reply::Err(s.message());
      return Reply::Ok(true);
    }
    if (!it->is_string()) return Reply::Err(InvalidArgs("close", "db", TypeMismatch(*it, "a string")));
    Status s = core_.databases().Close(it->get<std::string>());
    if (!s.ok()) return Reply::Err(s.message());
    return Reply::Ok(true);
  }

  Core& core_;
  InstanceLock instance_;
};

}  // namespace

std::unique_ptr<Plugin> MakeSqlPlugin(Core& core) { return std::make_unique<SqlPlugin>(core); }

}  // namespace rasu
