// Placeholder until the resolved permission table lands: every call passes.
#include "acl/permissions.h"

namespace rasu {

std::optional<std::string> Permissions::CheckCommand(std::string_view, const CallContext&) const { return std::nullopt; }
std::optional<std::string> Permissions::CheckFsPath(const std::string&) const { return std::nullopt; }
std::optional<std::string> Permissions::CheckAssetPath(const std::string&) const { return std::nullopt; }
void Permissions::AllowPickedPath(const std::string&, bool) {}
std::optional<std::string> Permissions::CheckShellOpen(const std::string&) const { return std::nullopt; }
std::optional<std::string> Permissions::CheckShellProgram(const std::string&, const Json&) const {
  return std::string("shell programs are not available in this build");
}

}  // namespace rasu
