// "path": well-known folders and lexical path operations for page code.
//   resolve_directory {directory: number | name, path?}  → the folder, with path below it
//   resolve {paths: [..]}    → absolute and normalised, relative parts taken from the working folder
//   normalize {path}         join {paths: [..]}
//   dirname {path}           basename {path, ext?}
//   extname {path} (without the dot)    is_absolute {path} → boolean
// The numbers of `directory` are listed in common/base_directory.h. The
// separator "/" and the delimiter ":" reach the page through the script
// below, as __RASU_INTERNALS__.plugins.path.{sep, delimiter}.
#include <unistd.h>

#include <memory>

#include "common/args.h"
#include "common/path_text.h"
#include "core/core.h"
#include "platform/os_error.h"
#include "plugins/common/base_directory.h"
#include "plugins/common/op_table.h"
#include "plugins/plugins.h"

namespace rasu {
namespace {

Result<std::vector<std::string>> PathsArg(const Json& args, const std::string& op) {
  using R = Result<std::vector<std::string>>;
  auto value = ReadArg(args, op, "paths");
  if (!value.ok()) return R::Error(value.error());
  if (!value.value().is_array()) return R::Error(InvalidArgs(op, "paths", TypeMismatch(value.value(), "a sequence")));
  std::vector<std::string> out;
  for (const auto& item : value.value()) {
    if (!item.is_string()) return R::Error(InvalidArgs(op, "paths", TypeMismatch(item, "a string")));
    out.push_back(item.get<std::string>());
  }
  return out;
}

Result<Json> Wrap(Result<std::string> r) {
  if (!r.ok()) return Result<Json>::Error(r.error());
  return Json(r.take());
}

class PathPlugin : public OpTablePlugin {
 public:
  explicit PathPlugin(Core& core) : OpTablePlugin("path"), core_(core) {
    Add("resolve_directory", [this](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(which, ReadArg(args, "resolve_directory", "directory"));
      RASU_TRY(dir, ParseBaseDirectory(which, "resolve_directory", "directory"));
      RASU_TRY(rest, OptionalStringArg(args, "resolve_directory", "path"));
      RASU_TRY(base, ResolveBaseDirectory(dir, core_.env()));
      return Json(rest ? AppendPath(base, *rest) : base);
    });
    Add("resolve", [](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(paths, PathsArg(args, "resolve"));
      std::string cwd(4096, '\0');
      if (getcwd(cwd.data(), cwd.size()) == nullptr) return Result<Json>::Error(LastOsError());
      cwd.resize(cwd.find('\0'));
      std::string path = cwd;
      for (const auto& p : paths) path = AppendPath(path, p);
      std::string out = NormalizePath(path);
      if (out.size() > 1 && out.back() == '/') out.pop_back();
      return Json(out);
    });
    Add("normalize", [](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, ReadStringArg(args, "normalize", "path"));
      return Json(NormalizePath(path));
    });
    Add("join", [](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(paths, PathsArg(args, "join"));
      return Json(JoinPaths(paths));
    });
    Add("dirname", [](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, ReadStringArg(args, "dirname", "path"));
      return Wrap(ParentPath(path));
    });
    Add("basename", [](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, ReadStringArg(args, "basename", "path"));
      RASU_TRY(ext, OptionalStringArg(args, "basename", "ext"));
      if (ext) return Wrap(FileName(path, std::string_view(*ext)));
      return Wrap(FileName(path));
    });
    Add("extname", [](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, ReadStringArg(args, "extname", "path"));
      return Wrap(Extension(path));
    });
    Add("is_absolute", [](const Json& args, const CallContext&) -> Result<Json> {
      RASU_TRY(path, ReadStringArg(args, "is_absolute", "path"));
      return Json(IsAbsolutePath(path));
    });
  }

  std::string PageScript() const override {
    // Added to the bridge object that the host's own script defined first.
    return "(function(){var i=window.__RASU_INTERNALS__;if(!i)return;"
           "i.plugins=i.plugins||{};i.plugins.path={sep:\"/\",delimiter:\":\"};})();";
  }

 private:
  Core& core_;
};

}  // namespace

std::unique_ptr<Plugin> MakePathPlugin(Core& core) { return std::make_unique<PathPlugin>(core); }

}  // namespace rasu
