/*
 * Matches a command name to its function and runs that function on the core's thread pool, so the
 * calling thread doesn't wait for blocking work. The result goes back through the invocation's own
 * reply callback, called from the pool task.
 */
#include "core/dispatcher.h"

#include <string_view>

#include "commands/commands.h"
#include "core/core.h"

namespace rasu {
namespace {

using CommandFn = Reply (*)(const Json& args, Core& core);

// One switch on the length, then at most two whole-name comparisons.
CommandFn Select(std::string_view name) {
  // Each label must equal the length of the names under it: a 13-character name placed under
  // another case would never match.
  switch (name.size()) {
    case 13:
      if (name == "save_document") return &save_document;
      if (name == "dropped_files") return &dropped_files;
      break;
    case 17:
      if (name == "scan_folder_files") return &scan_folder_files;
      if (name == "dropped_file_path") return &dropped_file_path;
      break;
    case 18:
      if (name == "upload_local_photo") return &upload_local_photo;
      if (name == "delete_local_photo") return &delete_local_photo;
      break;
    case 20:
      if (name == "open_document_folder") return &open_document_folder;
      if (name == "delete_document_file") return &delete_document_file;
      break;
    case 21:
      if (name == "scan_document_folders") return &scan_document_folders;
      break;
    case 22:
      if (name == "create_category_folder") return &create_category_folder;
      break;
    case 23:
      if (name == "ensure_document_folders") return &ensure_document_folders;
      break;
    case 32:
      if (name == "execute_sqlite_write_transaction") return &execute_sqlite_write_transaction;
      break;
    default:
      break;
  }
  return nullptr;
}

}  // namespace

// False means the name is unknown: nothing was posted and `inv` is untouched, so the caller still
// has to answer it. True means only that the work was queued, not that it succeeded.
bool command_dispatcher(Invocation& inv, Core& core) {
  CommandFn fn = Select(inv.cmd);
  if (fn == nullptr) return false;
  // The name is looked up before `inv` is moved into the task. `core` is captured by reference and
  // must outlive the task.
  core.pool().Post([fn, &core, inv = std::move(inv)]() mutable {
    Reply r = fn(inv.args, core);
    inv.reply(std::move(r));
  });
  return true;
}

}  // namespace rasu
