// Shows a folder or opens an address with the desktop's default handler
// (xdg-open). The target is one argv element; no shell is involved. The
// child is started detached and reaped, so it never lingers as a zombie.
#pragma once

#include <string>

#include "core/status.h"

namespace rasu {

Status OpenWithDesktop(const std::string& target);

}  // namespace rasu
