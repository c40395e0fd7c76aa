// "resources": closes handles that other plugins opened for the page.
#include <memory>

#include "core/core.h"
#include "plugins/common/op_table.h"
#include "plugins/common/resources.h"
#include "plugins/plugins.h"

namespace rasu {

namespace {

class ResourcesPlugin : public OpTablePlugin {
 public:
  ResourcesPlugin() : OpTablePlugin("resources") {
    // A missing or malformed id and a failed close both come back as errors; success carries no
    // data, so the page gets JSON null.
    Add("close", [this](const Json& args, const CallContext&) -> Result<Json> {
      auto rid = ReadRid(args, "close");
      if (!rid.ok()) return Result<Json>::Error(rid.error());
      Status s = table_.Close(rid.value());
      if (!s.ok()) return Result<Json>::Error(s.message());
      return Json(nullptr);
    });
  }
  void Shutdown() override { table_.CloseAll(); }
  ResourceTable& table() { return table_; }

 private:
  ResourceTable table_;
};

}  // namespace

// Gives other plugins the table that "close" works on. Null if `core` finds no such plugin or one
// of another class; otherwise the plugin still owns the table, so the pointer must not outlive it.
ResourceTable* FindResourceTable(const Core& core) {
  auto* plugin = dynamic_cast<ResourcesPlugin*>(core.FindPlugin("resources"));
  return plugin == nullptr ? nullptr : &plugin->table();
}

std::unique_ptr<Plugin> MakeResourcesPlugin(Core&) { return std::make_unique<ResourcesPlugin>(); }

}  // namespace rasu
