// Pieces of the start-up sequence shared by the app and the stdio test host.
#pragma once

#include <functional>
#include <string_view>

#include "common/status.h"

namespace rasu {

inline constexpr char kLaunchFailed[] = "라수 데스크탑 앱 실행 실패";

// Writes the message to standard error and ends the process with status 101.
[[noreturn]] void FatalStartup(std::string_view message);

// Runs `fn` on a new thread with an 8 MiB stack and waits for it. Fatal
// (status 101) when the thread cannot be created.
void RunOnContextThread(const std::function<void()>& fn);

}  // namespace rasu
