// A stand-in for the desktop's opener: while a FakeOpener lives, a script
// named xdg-open in `dir` comes first on PATH, so everything that opens a
// folder or an address runs it instead of the desktop's handler. Without a
// body no xdg-open exists there and PATH holds only `dir`: the opener cannot
// be started at all. PATH is restored when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace rasu::testing_support {

class FakeOpener {
 public:
  FakeOpener(const std::filesystem::path& dir, const std::optional<std::string>& body) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    const char* old = std::getenv("PATH");
    saved_ = old ? std::optional<std::string>(old) : std::nullopt;
    std::string path = dir.string();
    if (body) {
      fs::path script = dir / "xdg-open";
      std::ofstream(script, std::ios::trunc) << "#!/bin/sh\n" << *body << "\n";
      fs::permissions(script, fs::perms::owner_all);
      if (saved_) path += ":" + *saved_;
    } else {
      fs::remove(dir / "xdg-open");
    }
    ::setenv("PATH", path.c_str(), 1);
  }
  ~FakeOpener() {
    if (saved_) ::setenv("PATH", saved_->c_str(), 1);
    else ::unsetenv("PATH");
  }
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

 private:
  std::optional<std::string> saved_;
};

}  // namespace rasu::testing_support
