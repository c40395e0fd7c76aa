#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakeWindowPlugin(Core&) { return MakeUnavailablePlugin("window"); }

}  // namespace rasu
