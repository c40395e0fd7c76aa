#include "plugins/plugins.h"

namespace rasu {

std::unique_ptr<Plugin> MakeWebviewPlugin(Core&) { return MakeUnavailablePlugin("webview"); }

}  // namespace rasu
