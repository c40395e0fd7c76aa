// The native half of a page's large select: plugin:sql|select of `rows`
// member rows through the core, plus the reply's JSON text, best of `runs`.
// Prints one JSON line {rows, bytes, query_ms, text_ms, ms}; bench/channel.ts
// sets it against the same select made by the page in the real window.
//
//   select_bench [rows] [runs]     (defaults 10000 and 7)
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "core/core.h"
#include "host_stdio/test_ui.h"
#include "plugins/plugins.h"

namespace {

using rasu::Json;
using Clock = std::chrono::steady_clock;

constexpr char kDb[] = "sqlite:rasu.db";
// The fixture of bench/channel.ts: a simplified `people` table.
constexpr char kCreate[] =
    "CREATE TABLE bench_people (id TEXT PRIMARY KEY, tenant_id TEXT NOT NULL, name TEXT NOT NULL, phone TEXT, "
    "birth_date TEXT, role TEXT, status TEXT, is_deceased INTEGER DEFAULT 0, created_at TEXT)";
std::string FillSql(int rows) {
  return "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows - 1) +
         ") INSERT INTO bench_people SELECT printf('%08x-0000-4000-8000-%012d', i, i), 'local', '교인 ' || i, "
         "printf('010-%04d-%04d', (i / 10000) % 10000, i % 10000), "
         "printf('19%02d-%02d-%02d', 40 + i % 60, 1 + i % 12, 1 + i % 28), "
         "CASE WHEN i % 7 = 0 THEN '집사' ELSE '성도' END, '재적', 0, '2025-01-01T00:00:00.000Z' FROM n";
}
constexpr char kSelect[] = "SELECT * FROM bench_people ORDER BY id";

rasu::Reply Call(rasu::Core& core, const std::string& cmd, Json args) {
  std::promise<rasu::Reply> p;
  auto f = p.get_future();
  core.Invoke(cmd, std::move(args), rasu::CallContext{}, [&p](rasu::Reply r) { p.set_value(std::move(r)); });
  return f.get();
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "select_bench: %s\n", what.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
  int runs = argc > 2 ? std::atoi(argv[2]) : 7;
  if (rows <= 0 || runs <= 0) Fail("usage: select_bench [rows] [runs]");
  std::string tmpl = (std::filesystem::temp_directory_path() / "rasu-bench-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) Fail("cannot create a temporary folder");
  const std::string dir = tmpl;

  double query_best = 0, text_best = 0, total_best = 0;
  std::size_t bytes = 0;
  {
    rasu::TestUi ui([](const Json&) {});
    rasu::Core core(rasu::Environment{dir, dir + "/config"}, &ui, 4);
    core.Register(rasu::MakeSqlPlugin(core));
    if (auto s = core.InitPlugins(Json{{"sql", {{"preload", {kDb}}}}}); !s.ok()) Fail(s.message());
    for (const std::string& sql : {std::string(kCreate), FillSql(rows)}) {
      auto r = Call(core, "plugin:sql|execute", Json{{"db", kDb}, {"query", sql}, {"values", Json::array()}});
      if (!r.ok()) Fail(r.error());
    }
    for (int run = 0; run < runs; ++run) {
      auto start = Clock::now();
      rasu::Reply r = Call(core, "plugin:sql|select", Json{{"db", kDb}, {"query", kSelect}, {"values", Json::array()}});
      auto queried = Clock::now();
      if (!r.ok()) Fail(r.error());
      // The channel's reply text: "o" + the JSON of the rows.
      // (The select answers text already; the tree is printed only for an
      // answer that has none.)
      std::string text = r.json_text() ? r.take_json_text() : r.value().dump(-1, ' ', false, Json::error_handler_t::replace);
      text.insert(text.begin(), 'o');
      auto written = Clock::now();
      if (run == 0 && Json::parse(text.substr(1)).size() != static_cast<std::size_t>(rows)) Fail("wrong number of rows");
      bytes = text.size() - 1;
      double q = Ms(queried - start), t = Ms(written - queried), all = Ms(written - start);
      if (run == 0 || q < query_best) query_best = q;
      if (run == 0 || t < text_best) text_best = t;
      if (run == 0 || all < total_best) total_best = all;
    }
    core.Shutdown();
  }
  std::filesystem::remove_all(dir);
  std::printf("{\"rows\":%d,\"bytes\":%zu,\"query_ms\":%.1f,\"text_ms\":%.1f,\"ms\":%.1f}\n", rows, bytes, query_best,
              text_best, total_best);
  return 0;
}
