// The application's own commands: the twelve names the page may call without
// the "plugin:" prefix. Not subject to the permission checks. The core hands
// every call without that prefix to command_dispatcher, which is defined
// with the commands (commands/dispatcher.cpp), so the core names none of
// them.
#pragma once

#include <string>

#include "common/json.h"
#include "core/reply.h"

namespace rasu {

class Core;

struct Invocation {
  std::string cmd;
  Json args;
  ReplyFn reply;
};

// Starts the named command as a task on the core's pool and returns true; the
// invocation is moved into the task. Returns false, leaving the invocation
// untouched, when the name is none of the twelve.
bool command_dispatcher(Invocation& inv, Core& core);

}  // namespace rasu
