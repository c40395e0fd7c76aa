#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakeSqlPlugin(Core&) { return MakeUnavailablePlugin("sql"); }

}  // namespace rasu
