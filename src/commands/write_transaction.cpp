#include "commands/commands.h"

namespace rasu {

Reply execute_sqlite_write_transaction(const Json&, Core&) {
  return Reply::Err("execute_sqlite_write_transaction is not available in this build");
}

}  // namespace rasu
