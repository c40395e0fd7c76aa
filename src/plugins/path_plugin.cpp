#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakePathPlugin(Core&) { return MakeUnavailablePlugin("path"); }

}  // namespace rasu
