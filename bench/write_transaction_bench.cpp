// Imports 10,000 member rows as one execute_sqlite_write_transaction call
// (through the core, as the page calls it) and the same rows through the
// sqlite3 command-line shell in one transaction, and prints the ratio.
//
//   write_transaction_bench [rows] [runs]     (defaults 10000 and 3)
//   SQLITE3=/path/to/sqlite3 selects the shell (default: sqlite3 on PATH).
#include <stdlib.h>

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

// Best of `runs` imports through the native command, each into a fresh table.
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
    Json statements = Json::array();
    for (int i = 0; i < rows; ++i) statements.push_back(Json{{"sql", kInsert}, {"values", Row(i)}});
    Json args = Json{{"statements", std::move(statements)}};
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

// Best of `runs` imports of the same rows by the sqlite3 shell, process start
// included, each into a fresh database file.
double TimeShell(const std::string& dir, const std::string& shell, int rows, int runs) {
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
    std::string setup = "'" + shell + "' '" + db + "' 'PRAGMA journal_mode=WAL;' '" + kCreate + "' >/dev/null";
    if (std::system(setup.c_str()) != 0) Fail("cannot run " + shell);
    std::string import = "'" + shell + "' '" + db + "' < '" + script + "'";
    auto start = Clock::now();
    int rc = std::system(import.c_str());
    double ms = Ms(Clock::now() - start);
    if (rc != 0) Fail("the sqlite3 shell failed");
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

  std::string tmpl = (std::filesystem::temp_directory_path() / "rasu-bench-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) Fail("cannot create a temporary folder");
  const std::string dir = tmpl;

  double command = TimeCommand(dir, rows, runs);
  std::printf("execute_sqlite_write_transaction: %d rows in %.1f ms (best of %d)\n", rows, command, runs);
  if (std::system(("command -v '" + shell + "' >/dev/null 2>&1").c_str()) != 0) {
    std::printf("sqlite3 shell not found (%s): no comparison\n", shell.c_str());
  } else {
    double cli = TimeShell(dir, shell, rows, runs);
    std::printf("sqlite3 shell, one transaction: %d rows in %.1f ms (best of %d, process start included)\n", rows, cli,
                runs);
    std::printf("ratio command / shell: %.2f\n", command / cli);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
