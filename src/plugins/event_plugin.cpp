#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakeEventPlugin(Core&) { return MakeUnavailablePlugin("event"); }

}  // namespace rasu
