#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakeFsPlugin(Core&) { return MakeUnavailablePlugin("fs"); }

}  // namespace rasu
