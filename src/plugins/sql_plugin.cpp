// Plugin "sql": the page's bridge to SQLite databases in the application
// configuration folder.
//
//   load    {db: "sqlite:rasu.db"}  -> the db string (a loaded name is reused)
//   execute {db, query, values?}    -> {rowsAffected, lastInsertId}
//   select  {db, query, values?}    -> [{column: value, ...}, ...]
//   close   {db?}                   -> true (no db: closes every database)
//
// execute answers an object rather than a [rowsAffected, lastInsertId] pair;
// the page wrapper accepts both. All page SQL of one database runs on that
// pool's pinned page connection, one call at a time. Values bind by JSON kind:
// null -> NULL, string -> TEXT, number -> REAL, anything else -> its JSON
// text. Statement errors reject with SQLite's own message.
//
// Settings: {"preload": ["sqlite:rasu.db", ...]}, loaded by Init; any failure
// fails Init (and with it the start-up).
#include "core/args.h"
#include "core/core.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

class SqlPlugin : public Plugin {
 public:
  explicit SqlPlugin(Core& core) : core_(core) {}
  std::string name() const override { return "sql"; }

  Status Init(const Json& settings) override {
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
      auto rows = conn.Select(query.value(), *values, BindRule::kPage);
      if (!rows.ok()) return Reply::Err(rows.error());
      return Reply::Ok(rows.take());
    }
    auto done = conn.Execute(query.value(), *values, BindRule::kPage);
    if (!done.ok()) return Reply::Err(done.error());
    return Reply::Ok(Json{{"rowsAffected", done.value().rows_affected}, {"lastInsertId", done.value().last_insert_id}});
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
};

}  // namespace

std::unique_ptr<Plugin> MakeSqlPlugin(Core& core) { return std::make_unique<SqlPlugin>(core); }

}  // namespace rasu
