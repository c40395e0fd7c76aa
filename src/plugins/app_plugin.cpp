#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakeAppPlugin(Core&) { return MakeUnavailablePlugin("app"); }

}  // namespace rasu
