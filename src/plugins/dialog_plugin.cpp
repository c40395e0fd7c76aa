#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakeDialogPlugin(Core&) { return MakeUnavailablePlugin("dialog"); }

}  // namespace rasu
