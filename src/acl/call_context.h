// Where a page call comes from. The permission checks are made against it.
#pragma once

#include <string>

namespace rasu {

struct CallContext {
  std::string window = "main";
  std::string webview = "main";
  // True for the application's own (local) origin. Remote origins get no grants.
  bool local = true;
};

}  // namespace rasu
