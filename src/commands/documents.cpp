// The folder commands of the document store: ensure_document_folders,
// create_category_folder, open_document_folder and delete_document_file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "commands/commands.h"
#include "commands/documents_store.h"
#include "common/args.h"
#include "platform/explorer.h"
#include "platform/os_error.h"

namespace rasu {
namespace {

using namespace documents;

// The six categories every store has, in the order they are created.
constexpr const char* kDefaultCategories[] = {"교적 명부", "회의록", "재정 서류", "자산 대장", "통계 보고서", "소천보고서"};

// "." and ".." resolved by name, as the path reads (links are not looked at).
std::string NormalizeAbsolute(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

Result<std::string> MakeAbsolute(const std::string& path) {
  if (!path.empty() && path.front() == '/') return path;
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return Result<std::string>::Error(LastOsError());
    buf.resize(buf.size() * 2);
  }
  return JoinPath(buf.data(), path);
}

// Reads `category`, applies the category rule, and creates the category's
// folder (the root for "") inside the root, answering its path as named and
// its real location.
struct CategoryPaths {
  std::string named;
  std::string real;
};
Result<CategoryPaths> CategoryFolderArg(const Json& args, Core& core, const char* cmd) {
  using R = Result<CategoryPaths>;
  auto category = ReadStringArg(args, cmd, "category");
  if (!category.ok()) return R::Error(category.error());
  if (Status s = CheckCategory(category.value()); !s.ok()) return R::Error(s.message());
  auto root = DocumentsRoot(core);
  if (!root.ok()) return R::Error(root.error());
  auto real = MakeCategoryFolder(root.value(), category.value());
  if (!real.ok()) return R::Error(real.error());
  return CategoryPaths{CategoryFolder(root.value(), category.value()), real.take()};
}

}  // namespace

Reply ensure_document_folders(const Json&, Core& core) {
  auto root = DocumentsRoot(core);
  if (!root.ok()) return Reply::Err(root.error());
  if (Status s = CreateDirAll(root.value()); !s.ok()) return Reply::Err(s.message());
  for (const char* name : kDefaultCategories) {
    if (Status s = CreateDirAll(JoinPath(root.value(), name)); !s.ok()) return Reply::Err(s.message());
  }
  return Reply::Ok(PathText(root.value()));
}

Reply create_category_folder(const Json& args, Core& core) {
  auto folder = CategoryFolderArg(args, core, "create_category_folder");
  if (!folder.ok()) return Reply::Err(folder.error());
  return Reply::Ok(PathText(folder.value().named));
}

Reply open_document_folder(const Json& args, Core& core) {
  auto folder = CategoryFolderArg(args, core, "open_document_folder");
  if (!folder.ok()) return Reply::Err(folder.error());
  // The file manager gets the real location that was checked.
  if (Status s = OpenWithDesktop(folder.value().real); !s.ok()) return Reply::Err(s.message());
  return Reply::Ok(nullptr);
}

// The path must lie below the root both as written and with every link
// resolved. The file is removed through its verified parent folder, so a
// link swapped in meanwhile is removed itself and never followed. A link
// as the last name is removed when its target lies inside the store.
Reply delete_document_file(const Json& args, Core& core) {
  auto file_path = ReadStringArg(args, "delete_document_file", "filePath");
  if (!file_path.ok()) return Reply::Err(file_path.error());
  auto root = DocumentsRoot(core);
  if (!root.ok()) return Reply::Err(root.error());
  if (file_path.value().find('\0') != std::string::npos) return Reply::Err(kOutsideRoot);

  auto absolute = MakeAbsolute(file_path.value());
  if (!absolute.ok()) return Reply::Err(absolute.error());
  std::string path = NormalizeAbsolute(absolute.value());
  std::string root_path = NormalizeAbsolute(root.value());
  if (!IsInside(path, root_path, false)) return Reply::Err(kOutsideRoot);

  // Whatever cannot be opened or read does not exist for this command.
  std::size_t slash = path.rfind('/');
  std::string parent = path.substr(0, slash);
  std::string name = path.substr(slash + 1);
  Fd root_fd(::open(root_path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (root_fd.get() < 0) return Reply::Ok(nullptr);
  Fd parent_fd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (parent_fd.get() < 0) return Reply::Ok(nullptr);
  auto real_root = RealPathOf(root_fd.get());
  auto real_parent = RealPathOf(parent_fd.get());
  if (!real_root.ok()) return Reply::Err(real_root.error());
  if (!real_parent.ok()) return Reply::Err(real_parent.error());
  if (!IsInside(real_parent.value(), real_root.value(), true)) return Reply::Err(kOutsideRoot);

  struct stat target;
  if (::fstatat(parent_fd.get(), name.c_str(), &target, 0) != 0) return Reply::Ok(nullptr);
  struct stat self;
  if (::fstatat(parent_fd.get(), name.c_str(), &self, AT_SYMLINK_NOFOLLOW) != 0) return Reply::Ok(nullptr);
  if (S_ISLNK(self.st_mode)) {
    Fd resolved(::openat(parent_fd.get(), name.c_str(), O_PATH | O_CLOEXEC));
    if (resolved.get() < 0) return Reply::Ok(nullptr);
    auto real_target = RealPathOf(resolved.get());
    if (!real_target.ok()) return Reply::Err(real_target.error());
    if (!IsInside(real_target.value(), real_root.value(), false)) return Reply::Err(kOutsideRoot);
  }
  if (Ops().UnlinkAt(parent_fd.get(), name.c_str(), 0) != 0) return Reply::Err(LastOsError());
  return Reply::Ok(nullptr);
}

}  // namespace rasu
