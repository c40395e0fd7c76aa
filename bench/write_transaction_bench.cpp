// Writing 10,000 member rows in one transaction, compared like with like:
//
//   whole path   a request read by a fresh process to a committed file: the
//                stdio host (build/rasu-stdio) answering one JSON request line
//                of execute_sqlite_write_transaction, against the sqlite3 shell
//                running the same INSERTs in one transaction (each with its
//                values written as literals, the shell's only way). Both
//                start, read their input from a file, commit to a WAL file and
//                exit.
//   in process   the same bound statements in one process: the command called
//                through the core with its arguments already parsed, against
//                SQLite's C API (one prepared statement, bind, step, commit).
//
// The page-to-disk path (the data service through the transport) is
// bench/page_write_bench.ts. Every run writes a fresh file; best of `runs`.
//
//   write_transaction_bench [rows] [runs]     (defaults 10000 and 3)
//   SQLITE3=/path/to/sqlite3 selects the shell (default: sqlite3 on PATH);
//   RASU_STDIO=/path/to/rasu-stdio the host (default: next to this binary's
//   build folder).
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "core/core.h"
#include "host_stdio/test_ui.h"
#include "plugins/plugins.h"

namespace {

using rasu::Json;
using Clock = std::chrono::steady_clock;

constexpr char kDb[] = "sqlite:rasu.db";
// A simplified `people` table.
constexpr char kCreate[] =
    "CREATE TABLE people (id TEXT PRIMARY KEY, tenant_id TEXT NOT NULL, name TEXT NOT NULL, phone TEXT, "
    "birth_date TEXT, role TEXT, status TEXT, is_deceased INTEGER DEFAULT 0, created_at TEXT)";
constexpr char kInsert[] =
    "INSERT INTO people (id, tenant_id, name, phone, birth_date, role, status, is_deceased, created_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

Json Row(int i) {
  char id[40], phone[20], birth[16];
  std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012d", i, i);
  std::snprintf(phone, sizeof phone, "010-%04d-%04d", (i / 10000) % 10000, i % 10000);
  std::snprintf(birth, sizeof birth, "19%02d-%02d-%02d", 40 + i % 60, 1 + i % 12, 1 + i % 28);
  return Json::array({id, "local", "교인 " + std::to_string(i), phone, birth, i % 7 == 0 ? "집사" : "성도", "재적", 0,
                      "2025-01-01T00:00:00.000Z"});
}

std::string Quote(const Json& v) {
  if (v.is_number()) return v.dump();
  std::string out = "'";
  for (char c : v.get<std::string>()) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

rasu::Reply Call(rasu::Core& core, const std::string& cmd, Json args) {
  std::promise<rasu::Reply> p;
  auto f = p.get_future();
  core.Invoke(cmd, std::move(args), rasu::CallContext{}, [&p](rasu::Reply r) { p.set_value(std::move(r)); });
  return f.get();
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "write_transaction_bench: %s\n", what.c_str());
  std::exit(1);
}

Json Statements(int rows) {
  Json statements = Json::array();
  for (int i = 0; i < rows; ++i) statements.push_back(Json{{"sql", kInsert}, {"values", Row(i)}});
  return statements;
}

void Shell(const std::string& shell, const std::string& db, const std::string& sql) {
  std::string cmd = "'" + shell + "' '" + db + "' '" + sql + "' >/dev/null";
  if (std::system(cmd.c_str()) != 0) Fail("cannot run " + shell);
}

int CountRows(const std::string& shell, const std::string& db) {
  std::string cmd = "'" + shell + "' '" + db + "' 'SELECT COUNT(*) FROM people'";
  FILE* f = popen(cmd.c_str(), "r");
  if (f == nullptr) Fail("cannot run " + shell);
  int n = -1;
  if (std::fscanf(f, "%d", &n) != 1) n = -1;
  pclose(f);
  return n;
}

// --- Whole path -------------------------------------------------------------

// Best of `runs`: rasu-stdio started on a configuration folder whose rasu.db
// holds the empty table, fed one request line from a file, until it exits.
double TimeHostProcess(const std::string& dir, const std::string& host, const std::string& shell, int rows,
                       int runs) {
  const std::string request = dir + "/request.json";
  {
    std::ofstream out(request);
    out << Json{{"id", 1}, {"cmd", "execute_sqlite_write_transaction"}, {"args", {{"statements", Statements(rows)}}}}
               .dump()
        << "\n";
  }
  double best = 0;
  for (int run = 0; run < runs; ++run) {
    const std::string root = dir + "/host-" + std::to_string(run);
    const std::string app = root + "/config/com.rasu.church";
    std::filesystem::create_directories(app);
    std::filesystem::create_directories(root + "/home");
    Shell(shell, app + "/rasu.db", std::string("PRAGMA journal_mode=WAL; ") + kCreate);
    const std::string answer = root + "/answer.json";
    std::string cmd = "HOME='" + root + "/home' XDG_CONFIG_HOME='" + root + "/config' '" + host + "' < '" + request +
                      "' > '" + answer + "'";
    auto start = Clock::now();
    int rc = std::system(cmd.c_str());
    double ms = Ms(Clock::now() - start);
    if (rc != 0) Fail("the stdio host failed");
    std::ifstream in(answer);
    std::string line;
    std::getline(in, line);
    if (line.rfind("{\"id\":1,\"ok\"", 0) != 0) Fail("the stdio host answered: " + line.substr(0, 200));
    if (CountRows(shell, app + "/rasu.db") != rows) Fail("the stdio host did not store every row");
    if (run == 0 || ms < best) best = ms;
  }
  return best;
}

// Best of `runs`: the sqlite3 shell on a file holding the empty table, fed
// the same rows as one transaction of INSERTs, until it exits.
double TimeShellProcess(const std::string& dir, const std::string& shell, int rows, int runs) {
  const std::string script = dir + "/import.sql";
  {
    std::ofstream out(script);
    out << "BEGIN;\n";
    for (int i = 0; i < rows; ++i) {
      Json row = Row(i);
      out << "INSERT INTO people (id, tenant_id, name, phone, birth_date, role, status, is_deceased, created_at) "
             "VALUES (";
      for (std::size_t c = 0; c < row.size(); ++c) out << (c ? ", " : "") << Quote(row[c]);
      out << ");\n";
    }
    out << "COMMIT;\n";
  }
  double best = 0;
  for (int run = 0; run < runs; ++run) {
    const std::string db = dir + "/shell-" + std::to_string(run) + ".db";
    Shell(shell, db, std::string("PRAGMA journal_mode=WAL; ") + kCreate);
    std::string import = "'" + shell + "' '" + db + "' < '" + script + "'";
    auto start = Clock::now();
    int rc = std::system(import.c_str());
    double ms = Ms(Clock::now() - start);
    if (rc != 0) Fail("the sqlite3 shell failed");
    if (CountRows(shell, db) != rows) Fail("the shell did not store every row");
    if (run == 0 || ms < best) best = ms;
  }
  return best;
}

// --- In process ---------------------------------------------------------------

// Best of `runs`: the command through the core, arguments already parsed, each
// run into a fresh table.
double TimeCommand(const std::string& dir, int rows, int runs) {
  rasu::TestUi ui([](const Json&) {});
  rasu::Core core(rasu::Environment{dir, dir + "/config"}, &ui, 4);
  core.Register(rasu::MakeSqlPlugin(core));
  if (auto s = core.InitPlugins(Json{{"sql", {{"preload", {kDb}}}}}); !s.ok()) Fail(s.message());
  auto exec = [&](const std::string& sql) {
    auto r = Call(core, "plugin:sql|execute", Json{{"db", kDb}, {"query", sql}, {"values", Json::array()}});
    if (!r.ok()) Fail(sql + ": " + r.error());
  };
  exec("PRAGMA journal_mode=WAL");
  double best = 0;
  for (int run = 0; run < runs; ++run) {
    exec("DROP TABLE IF EXISTS people");
    exec(kCreate);
    Json args = Json{{"statements", Statements(rows)}};
    auto start = Clock::now();
    rasu::Reply r = Call(core, "execute_sqlite_write_transaction", std::move(args));
    double ms = Ms(Clock::now() - start);
    if (!r.ok()) Fail(r.error());
    if (r.value().size() != static_cast<std::size_t>(rows)) Fail("wrong number of results");
    if (run == 0 || ms < best) best = ms;
  }
  core.Shutdown();
  return best;
}

// Best of `runs`: the same values bound to one prepared statement through
// SQLite's C API, one BEGIN IMMEDIATE … COMMIT, each run into a fresh file.
double TimeCApi(const std::string& dir, int rows, int runs) {
  const Json values = [&] {
    Json all = Json::array();
    for (int i = 0; i < rows; ++i) all.push_back(Row(i));
    return all;
  }();
  double best = 0;
  for (int run = 0; run < runs; ++run) {
    const std::string path = dir + "/capi-" + std::to_string(run) + ".db";
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail("cannot open " + path);
    auto exec = [&](const char* sql) {
      if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db));
    };
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA foreign_keys=ON");
    exec(kCreate);
    auto start = Clock::now();
    exec("BEGIN IMMEDIATE");
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
      Fail(sqlite3_errmsg(db));
    }
    for (const Json& row : values) {
      int index = 0;
      for (const Json& v : row) {
        ++index;
        if (v.is_string()) {
          const auto& text = v.get_ref<const std::string&>();
          sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        } else {
          sqlite3_bind_double(stmt, index, v.get<double>());
        }
      }
      if (sqlite3_step(stmt) != SQLITE_DONE) Fail(sqlite3_errmsg(db));
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    exec("COMMIT");
    double ms = Ms(Clock::now() - start);
    sqlite3_close(db);
    if (run == 0 || ms < best) best = ms;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
  int runs = argc > 2 ? std::atoi(argv[2]) : 3;
  if (rows <= 0 || runs <= 0) Fail("usage: write_transaction_bench [rows] [runs]");
  const char* env_shell = std::getenv("SQLITE3");
  std::string shell = env_shell && *env_shell ? env_shell : "sqlite3";
  const char* env_host = std::getenv("RASU_STDIO");
  std::string host = env_host && *env_host
                         ? env_host
                         : (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "rasu-stdio")
                               .string();
  if (std::system(("command -v '" + shell + "' >/dev/null 2>&1").c_str()) != 0) Fail("sqlite3 shell not found: " + shell);
  if (!std::filesystem::exists(host)) Fail("stdio host not found: " + host + " (set RASU_STDIO)");

  std::string tmpl = (std::filesystem::temp_directory_path() / "rasu-bench-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) Fail("cannot create a temporary folder");
  const std::string dir = tmpl;

  std::printf("%d rows, one transaction, best of %d, WAL\n", rows, runs);
  double host_ms = TimeHostProcess(dir, host, shell, rows, runs);
  double shell_ms = TimeShellProcess(dir, shell, rows, runs);
  std::printf("whole path (process start, request read, commit, exit):\n");
  std::printf("  rasu-stdio, one JSON request line:   %8.1f ms\n", host_ms);
  std::printf("  sqlite3 shell, the same INSERTs:     %8.1f ms\n", shell_ms);
  std::printf("  ratio host / shell:                  %8.2f\n", host_ms / shell_ms);

  double command_ms = TimeCommand(dir, rows, runs);
  double capi_ms = TimeCApi(dir, rows, runs);
  std::printf("in process (the same bound statements):\n");
  std::printf("  execute_sqlite_write_transaction:    %8.1f ms\n", command_ms);
  std::printf("  SQLite C API, one prepared statement: %7.1f ms\n", capi_ms);
  std::printf("  ratio command / C API:               %8.2f\n", command_ms / capi_ms);

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
