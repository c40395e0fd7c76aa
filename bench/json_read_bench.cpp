// Reading a large write message: `statements` member INSERTs of the
// member import's shape, sent as objects {sql, values} (what the page sends)
// and as arrays [sql, values], each read by ParseCommandMessage (the
// channel's reader) best of `runs`. Prints one JSON line
// {statements, object_bytes, array_bytes, object_ms, array_ms, ratio}.
//
//   json_read_bench [statements] [runs]     (defaults 200000 and 5)
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "common/json.h"

namespace {

constexpr char kInsert[] =
    "\"INSERT INTO people (id, tenant_id, name, phone, birth_date, gender, address, role, status, "
    "registered_at, baptism_type, is_deceased, note, created_at, updated_at) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)\"";

std::string Values(int i) {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "[\"%08x-0000-4000-8000-%012d\",\"local\",\"교인 %d\",\"010-%04d-%04d\",\"19%02d-%02d-%02d\","
                "\"%s\",\"서울시 강남구 테헤란로 %d\",\"%s\",\"재적\",\"2020-03-01\",null,0,\"\","
                "\"2025-01-01 00:00:00\",\"2025-01-01 00:00:00\"]",
                i, i, i, (i / 10000) % 10000, i % 10000, 40 + i % 60, 1 + i % 12, 1 + i % 28,
                i % 2 ? "남" : "여", i % 500, i % 7 == 0 ? "집사" : "성도");
  return buf;
}

std::string Message(int count, bool objects) {
  std::string out = R"({"cmd":"execute_sqlite_write_transaction","args":{"statements":[)";
  for (int i = 0; i < count; ++i) {
    if (i > 0) out += ',';
    if (objects) {
      out += std::string("{\"sql\":") + kInsert + ",\"values\":" + Values(i) + "}";
    } else {
      out += std::string("[") + kInsert + "," + Values(i) + "]";
    }
  }
  return out + "]}}";
}

double BestMs(const std::string& text, int runs) {
  double best = 1e18;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    rasu::Result<rasu::CommandMessage> msg = rasu::ParseCommandMessage(text);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (!msg.ok()) {
      std::fprintf(stderr, "not read: %s\n", msg.error().c_str());
      std::exit(1);
    }
    best = std::min(best, took.count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 200000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string objects = Message(count, true);
  const std::string arrays = Message(count, false);
  const double object_ms = BestMs(objects, runs);
  const double array_ms = BestMs(arrays, runs);
  std::printf(
      "{\"statements\":%d,\"object_bytes\":%zu,\"array_bytes\":%zu,\"object_ms\":%.1f,\"array_ms\":%.1f,"
      "\"ratio\":%.2f}\n",
      count, objects.size(), arrays.size(), object_ms, array_ms, object_ms / array_ms);
  return 0;
}
