// Saves a large document the way the app does and compares it with `cp` of
// the same file. The app's path for a large file: the page sends it in
// pieces of 8 MiB to the upload route, each piece is appended to a staging
// file and hashed (SHA-256 and the content hash), then save_document takes
// the staged file into its category folder. Here the pieces are read from
// the fixture file and handed to the same staging code, and save_document
// runs through the core as the page calls it. A file picked in the native
// open dialog skips the page: save_document {sourcePath} copies it natively,
// timed as the "picked file" line (the fixture is registered as picked the
// way the dialog registers it). For reference the older path (the whole
// file as one base64 text, decoded and written) is timed too.
//
//   save_document_bench [megabytes] [runs]     (defaults 100 and 5)
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <random>
#include <string>
#include <vector>

#include "commands/upload_staging.h"
#include "core/core.h"
#include "host_stdio/test_ui.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using rasu::Json;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPiece = 8 * 1024 * 1024;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

rasu::Reply Call(rasu::Core& core, const std::string& cmd, Json args) {
  std::promise<rasu::Reply> done;
  auto answer = done.get_future();
  core.Invoke(cmd, std::move(args), rasu::CallContext{"main", "main", true},
              [&done](rasu::Reply r) { done.set_value(std::move(r)); });
  return answer.get();
}

std::string Base64(const std::string& bytes) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], a[v & 63]};
  }
  if (bytes.size() - i == 1) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += {a[v >> 18], a[(v >> 12) & 63], '=', '='};
  } else if (bytes.size() - i == 2) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {a[v >> 18], a[(v >> 12) & 63], a[(v >> 6) & 63], '='};
  }
  return out;
}

double TimeCp(const fs::path& from, const fs::path& to) {
  const char* argv[] = {"cp", from.c_str(), to.c_str(), nullptr};
  auto start = Clock::now();
  pid_t pid;
  if (posix_spawnp(&pid, "cp", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return (WIFEXITED(status) && WEXITSTATUS(status) == 0) ? Ms(Clock::now() - start) : -1;
}

double TimeStaged(rasu::Core& core, const std::string& config, const fs::path& fixture, int run) {
  char id[33];
  std::snprintf(id, sizeof id, "%032x", 0xbe00 + run);
  auto start = Clock::now();
  int fd = ::open(fixture.c_str(), O_RDONLY | O_CLOEXEC);
  std::uint64_t total = fs::file_size(fixture);
  std::string piece(kPiece, '\0');
  for (std::uint64_t offset = 0;;) {
    ssize_t n = ::pread(fd, piece.data(), piece.size(), static_cast<off_t>(offset));
    if (n < 0) return -1;
    auto r = rasu::staging::AppendPiece(config, id, offset, total, std::string_view(piece.data(), n));
    if (!r.ok()) {
      std::fprintf(stderr, "piece: %s\n", r.error().c_str());
      return -1;
    }
    offset += static_cast<std::uint64_t>(n);
    if (offset >= total) break;
  }
  ::close(fd);
  auto saved = Call(core, "save_document", {{"stagedUpload", id}, {"category", "회의록"}, {"filename", "scan.pdf"}});
  if (!saved.ok()) {
    std::fprintf(stderr, "save: %s\n", saved.error().c_str());
    return -1;
  }
  return Ms(Clock::now() - start);
}

double TimePicked(rasu::Core& core, const fs::path& fixture) {
  auto start = Clock::now();
  auto saved = Call(core, "save_document", {{"sourcePath", fixture.string()}, {"category", "회의록"}});
  if (!saved.ok()) {
    std::fprintf(stderr, "picked: %s\n", saved.error().c_str());
    return -1;
  }
  return Ms(Clock::now() - start);
}

double TimeBase64(rasu::Core& core, const fs::path& fixture) {
  auto start = Clock::now();
  std::ifstream in(fixture, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  auto saved = Call(core, "save_document", {{"base64Data", Base64(bytes)}, {"category", "재정 서류"}, {"filename", "scan.pdf"}});
  if (!saved.ok()) return -1;
  return Ms(Clock::now() - start);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t mib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100;
  int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  std::string templ = (fs::temp_directory_path() / "rasu-save-bench-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) return 1;
  fs::path base = templ, home = base / "home", config = base / "config" / "com.rasu.church";
  fs::create_directories(home);

  // The fixture: incompressible bytes, written once and read from the page cache by every run.
  fs::path fixture = base / "fixture.bin";
  {
    std::mt19937_64 gen(42);
    std::string bytes(mib * 1024 * 1024, '\0');
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t v = gen();
      std::memcpy(&bytes[i], &v, 8);
    }
    std::ofstream(fixture, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  rasu::TestUi ui{[](const Json&) {}};
  rasu::Core core(rasu::Environment{home.string(), config.string()}, &ui, 4);
  core.permissions().AllowPickedPath(fixture.string(), false);
  std::vector<double> cp, staged, picked, whole;
  for (int run = 0; run < runs; ++run) {
    cp.push_back(TimeCp(fixture, base / ("cp-" + std::to_string(run) + ".bin")));
    staged.push_back(TimeStaged(core, config.string(), fixture, run));
    picked.push_back(TimePicked(core, fixture));
    whole.push_back(TimeBase64(core, fixture));
    // Each run writes new files; drop them so the disk holds one set at a time.
    fs::remove(base / ("cp-" + std::to_string(run) + ".bin"));
    fs::remove_all(home / "라수");
  }
  core.Shutdown();
  fs::remove_all(base);

  double c = Median(cp), s = Median(staged), p = Median(picked), w = Median(whole);
  std::printf("document of %zu MiB, median of %d runs\n", mib, runs);
  std::printf("  cp of the same file            %8.1f ms\n", c);
  std::printf("  app path (pieces + save)       %8.1f ms   %.2fx cp\n", s, s / c);
  std::printf("  picked file (sourcePath copy)  %8.1f ms   %.2fx cp\n", p, p / c);
  std::printf("  whole base64 text (old path)   %8.1f ms   %.2fx cp\n", w, w / c);
  return 0;
}
