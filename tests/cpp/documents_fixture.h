// A throw-away profile folder and configuration folder for the document and
// photo command tests, a Core over them, and small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>

#include "support/call.h"
#include "core/core.h"
#include "host_stdio/test_ui.h"

namespace rasu::testing_documents {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& p, std::string_view data) {
  std::ofstream out(p, std::ios::binary);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// Lower-case hex SHA-256 of `data`, as the page stores it.
inline std::string Sha256Hex(std::string_view data) {
  unsigned char d[32];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), d);
  std::string out;
  static const char* hex = "0123456789abcdef";
  for (unsigned char c : d) out += {hex[c >> 4], hex[c & 15]};
  return out;
}

// Standard base64 with padding, for building payloads.
inline std::string Base64(std::string_view bytes) {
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

// Writes fail once a file passes the process's file-size limit, which holds
// for every user, root included.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = {bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit old_;
  sighandler_t old_handler_;
};

class DocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "rasu-documents-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    base = templ;
    home = base / "home";
    config = base / "config" / "com.rasu.church";
    root = home / "라수";
    fs::create_directories(home);
    core = std::make_unique<Core>(Environment{home.string(), config.string()}, &ui, 4);
  }
  void TearDown() override {
    core.reset();
    std::error_code ec;
    fs::remove_all(base, ec);
  }

  Reply Call(const std::string& cmd, Json args = Json::object()) { return CallIn(*core, cmd, std::move(args)); }

  // The same command on a system that reports neither the profile folder
  // nor the configuration folder.
  Reply CallWithoutFolders(const std::string& cmd, Json args = Json::object()) {
    Core bare{Environment{}, &ui, 1};
    return CallIn(bare, cmd, std::move(args));
  }

  static Reply CallIn(Core& c, const std::string& cmd, Json args) {
    return testing_support::CallAndWait(c, cmd, std::move(args));
  }

  fs::path base, home, config, root;
  TestUi ui{[](const Json&) {}};
  std::unique_ptr<Core> core;
};

}  // namespace rasu::testing_documents
