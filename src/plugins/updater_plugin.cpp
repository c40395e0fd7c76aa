#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakeUpdaterPlugin(Core&) { return MakeUnavailablePlugin("updater"); }

}  // namespace rasu
