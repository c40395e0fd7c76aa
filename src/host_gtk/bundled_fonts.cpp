#include "host_gtk/bundled_fonts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "assets/brotli_decode.h"
#include "common/siphash.h"
#include "platform/fs_seam.h"
#include "platform/os_error.h"

namespace rasu::host {
namespace {

namespace fs = std::filesystem;

constexpr char kConfName[] = "fonts.conf";
constexpr char kCurrent[] = "current";
constexpr char kStamp[] = ".contents";  // written last: the contents' name
constexpr char kTempPrefix[] = ".tmp-";
constexpr char kOldPrefix[] = ".old-";

std::string XmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// 16 hex digits naming the stored contents: keys, sizes and each file's
// digest from the build. Only an entry without one (a catalogue made by a
// test) has its bytes read: the fonts are megabytes, and reading them at
// every start kept them in the process's memory for its whole life.
std::string ContentsName(const std::vector<const AssetCatalog::Entry*>& entries) {
  SipHasher hasher(0, 0, 1, 3);
  for (const AssetCatalog::Entry* e : entries) {
    hasher.Update(e->path);
    char sizes[48];
    std::snprintf(sizes, sizeof sizes, "|%zu|%zu|", e->size, e->original_size);
    hasher.Update(sizes);
    if (!e->sha256.empty()) {
      hasher.Update("sha256:");
      hasher.Update(e->sha256);
    } else {
      hasher.Update(std::string_view(reinterpret_cast<const char*>(e->data), e->size));
    }
  }
  char name[17];
  std::snprintf(name, sizeof name, "%016" PRIx64, hasher.Finish());
  return name;
}

// Creates (or empties) the file `path` for writing, never through a link.
Fd CreateFile(const std::string& path) {
  return Fd(Ops().OpenAt(AT_FDCWD, path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644));
}

// rename(2), through the file-system seam: 0, or -1 with errno.
int Rename(const std::string& from, const std::string& to) {
  return Ops().RenameAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0);
}

// Writes all of `bytes` to `fd`, the file `path`.
Status WriteAll(const Fd& fd, std::string_view bytes, const std::string& path) {
  if (WriteFully(fd.get(), bytes.data(), bytes.size()) != 0) return Status::Error(path + ": " + LastOsError());
  return Status::Ok();
}

Status WriteWhole(const std::string& path, std::string_view bytes) {
  Fd fd = CreateFile(path);
  if (!fd.ok()) return Status::Error(path + ": " + LastOsError());
  return WriteAll(fd, bytes, path);
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// `text` as the file `path`, written under another name and renamed, unless
// the file already holds exactly that text.
Status WriteIfChanged(const std::string& path, const std::string& text) {
  if (ReadSmallFile(path) == text) return Status::Ok();
  std::string temp = path + kTempPrefix + std::to_string(::getpid());
  Status written = WriteWhole(temp, text);
  if (written.ok() && Rename(temp, path) != 0) written = Status::Error(path + ": " + LastOsError());
  if (!written.ok()) Ops().UnlinkAt(AT_FDCWD, temp.c_str(), 0);
  return written;
}

// Writes the fonts and, last, the stamp naming `name` into a temporary
// folder, which then takes the place of root/current.
Status CopyFonts(const std::vector<const AssetCatalog::Entry*>& entries, const std::string& root,
                 const std::string& name) {
  std::error_code ec;
  std::string pid = std::to_string(::getpid());
  std::string temp = root + "/" + kTempPrefix + pid;
  std::string old = root + "/" + kOldPrefix + pid;
  std::string current = root + "/" + kCurrent;
  fs::remove_all(temp, ec);
  if (!fs::create_directory(temp, ec)) return Status::Error(temp + ": " + ec.message());
  Status status = Status::Ok();
  for (const AssetCatalog::Entry* e : entries) {
    std::string file(e->path.substr(kBundledFontsKey.size()));
    if (file.empty() || file.find('/') != std::string::npos || file[0] == '.') {
      status = Status::Error(std::string(e->path) + ": not a file name of the fonts folder");
      break;
    }
    // Written as it is decompressed: a whole font held in memory first made
    // the copy slow down GTK's start beside it (page faults).
    std::string target = temp + "/" + file;
    Fd fd = CreateFile(target);
    if (!fd.ok()) {
      status = Status::Error(target + ": " + LastOsError());
      break;
    }
    status = BrotliDecompressTo(e->data, e->size, [&](std::string_view piece) { return WriteAll(fd, piece, target); });
    if (!status.ok()) {
      if (status.message().rfind(target, 0) != 0) status = Status::Error(std::string(e->path) + ": " + status.message());
      break;
    }
  }
  if (status.ok()) status = WriteWhole(temp + "/" + kStamp, name);
  if (status.ok()) {
    // The old folder steps aside first (rename cannot replace a folder that
    // has files in it); it is removed once the new one is in place.
    if (Rename(current, old) != 0 && errno != ENOENT) {
      status = Status::Error(current + ": " + LastOsError());
    } else if (Rename(temp, current) != 0) {
      status = Status::Error(current + ": " + LastOsError());
      Rename(old, current);
    }
  }
  fs::remove_all(temp, ec);
  fs::remove_all(old, ec);
  return status;
}

// Removes what an interrupted start left behind; nothing else in `root` is
// touched.
void RemoveLeftovers(const std::string& root) {
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    bool leftover = name.rfind(kTempPrefix, 0) == 0 || name.rfind(kOldPrefix, 0) == 0 ||
                    name.rfind(std::string(kConfName) + kTempPrefix, 0) == 0;
    if (!leftover) continue;
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

}  // namespace

std::string BaseFontconfig(std::string_view current, std::string_view root) {
  if (current.empty()) return "fonts.conf";
  std::string prefix(root);
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  if (current.substr(0, prefix.size()) == prefix) return "fonts.conf";
  return std::string(current);
}

// The style sheets' first families for the app's own text
// ("-apple-system, BlinkMacSystemFont, system-ui, sans-serif"), looked up
// with nothing after the family the page named. The web view takes a font
// fontconfig found for a named family only when it is that family or bound
// to it strongly, and learns the binding by one match for each family of
// the substituted list; for these names the list is the ~100 weakly bound
// families of the generic "sans-serif", and the proof ran once per name per
// text size and weight the page uses (three quarters of the first paint's
// style pass). With the list cut to its first family the answer is the
// same (a weak binding was never taken) and the proof is one match.
constexpr char kFirstFamilyOnly[] =
    "  <match target=\"pattern\">\n"
    "    <test name=\"family\" qual=\"first\"><string>-apple-system</string></test>\n"
    "    <edit name=\"family\" mode=\"assign_replace\"><name>family</name></edit>\n"
    "  </match>\n"
    "  <match target=\"pattern\">\n"
    "    <test name=\"family\" qual=\"first\"><string>BlinkMacSystemFont</string></test>\n"
    "    <edit name=\"family\" mode=\"assign_replace\"><name>family</name></edit>\n"
    "  </match>\n"
    "  <match target=\"pattern\">\n"
    "    <test name=\"family\" qual=\"any\"><string>system-ui</string></test>\n"
    "    <edit name=\"family\" mode=\"assign_replace\"><name>family</name></edit>\n"
    "  </match>\n";

std::string FontconfigText(std::string_view base, std::string_view folder) {
  std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
      "<!-- Written by the app at each start: the usual configuration and the fonts it brings. -->\n"
      "<fontconfig>\n";
  text += "  <include ignore_missing=\"yes\">" + XmlEscape(base) + "</include>\n";
  text += "  <dir>" + XmlEscape(folder) + "</dir>\n";
  text += kFirstFamilyOnly;
  text += "</fontconfig>\n";
  return text;
}

Result<std::string> WriteFontconfig(const std::string& root, std::string_view base) {
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return Result<std::string>::Error(root + ": " + ec.message());
  std::string conf = root + "/" + kConfName;
  Status written = WriteIfChanged(conf, FontconfigText(base, root + "/" + kCurrent));
  if (!written.ok()) return Result<std::string>::Error(written.message());
  return conf;
}

Status InstallBundledFonts(const AssetCatalog& catalog, const std::string& root) {
  std::vector<const AssetCatalog::Entry*> entries = catalog.EntriesUnder(kBundledFontsKey);
  if (entries.empty()) return Status::Error("the front end stores no fonts");
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec) return Status::Error(root + ": " + ec.message());
  RemoveLeftovers(root);
  std::string name = ContentsName(entries);
  if (ReadSmallFile(root + "/" + kCurrent + "/" + kStamp) == name) return Status::Ok();
  return CopyFonts(entries, root, name);
}

}  // namespace rasu::host
