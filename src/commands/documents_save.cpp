// save_document: stores one uploaded file in a category folder, never over
// an existing file. A taken name is numbered "stem (n).ext"; the name is
// claimed by creating the file exclusively, so saves running at the same
// time each get a name of their own. The content is flushed to the disk
// before the answer; a failed write or flush removes its file.
#include <fcntl.h>

#include <cerrno>

#include "commands/commands.h"
#include "commands/documents_store.h"
#include "core/args.h"
#include "platform/os_error.h"

namespace rasu {
namespace {

using namespace documents;

constexpr char kCommand[] = "save_document";
constexpr char kBadFileName[] = "잘못된 파일명";
constexpr std::uint64_t kLimitMiB = 100;

// "/" and "\" become "_"; names that cannot name a file in the folder are
// refused.
Result<std::string> StoredName(std::string name) {
  for (char& c : name) {
    if (c == '/' || c == '\\') c = '_';
  }
  if (name.find_first_of(std::string_view(":\0", 2)) != std::string::npos || IsDotName(name)) {
    return Result<std::string>::Error(kBadFileName);
  }
  return name;
}

// The n-th candidate: the name itself, then "stem (n)" + "." + extension.
std::string Candidate(const std::string& name, unsigned long long n) {
  if (n == 0) return name;
  auto dot = ExtensionDot(name);
  std::string stem = dot ? name.substr(0, *dot) : name;
  std::string suffix = dot ? name.substr(*dot) : std::string();
  return stem + " (" + std::to_string(n) + ")" + suffix;
}

struct Created {
  Fd fd;
  std::string name;
};

// Creates the first free candidate. Taken means anything of that name:
// file, folder or link (a link is never followed).
Result<Created> CreateFree(int folder_fd, const std::string& name) {
  for (unsigned long long n = 0;; ++n) {
    std::string candidate = Candidate(name, n);
    int fd = Ops().OpenAt(folder_fd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return Created{Fd(fd), std::move(candidate)};
    if (errno != EEXIST) return Result<Created>::Error(LastOsError());
  }
}

}  // namespace

Reply save_document(const Json& args, Core& core) {
  auto base64_data = ReadStringArg(args, kCommand, "base64Data");
  if (!base64_data.ok()) return Reply::Err(base64_data.error());
  auto category = ReadStringArg(args, kCommand, "category");
  if (!category.ok()) return Reply::Err(category.error());
  auto filename = ReadStringArg(args, kCommand, "filename");
  if (!filename.ok()) return Reply::Err(filename.error());

  auto root = DocumentsRoot(core);
  if (!root.ok()) return Reply::Err(root.error());
  if (Status s = CheckCategory(category.value()); !s.ok()) return Reply::Err(s.message());
  std::string folder = CategoryFolder(root.value(), category.value());
  auto folder_real = MakeCategoryFolder(root.value(), category.value());
  if (!folder_real.ok()) return Reply::Err(folder_real.error());

  auto name = StoredName(filename.take());
  if (!name.ok()) return Reply::Err(name.error());
  auto content = DecodeUpload(base64_data.value(), kLimitMiB);
  if (!content.ok()) return Reply::Err(content.error());
  std::string hash = ContentHash(content.value());

  auto folder_fd = OpenFolderNoLinks(folder_real.value());
  if (!folder_fd.ok()) return Reply::Err(folder_fd.error());
  auto created = CreateFree(folder_fd.value().get(), name.value());
  if (!created.ok()) return Reply::Err(created.error());
  const std::string& stored = created.value().name;
  Status written = WriteNewFile(folder_fd.value().get(), stored, std::move(created.value().fd), content.value());
  if (!written.ok()) return Reply::Err(written.message());

  Json saved = Json::object();
  saved["local_path"] = PathText(JoinPath(folder, stored));
  saved["file_size"] = static_cast<std::uint64_t>(content.value().size());
  saved["file_type"] = PathText(ExtensionOf(stored));
  saved["file_hash"] = std::move(hash);
  saved["saved_filename"] = PathText(stored);
  return Reply::Ok(std::move(saved));
}

}  // namespace rasu
