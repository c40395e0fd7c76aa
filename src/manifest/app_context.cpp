/*
 * Pairs the process-wide compiled configuration with the caller's catalogue by pointer, so
 * `assets` must outlive the context.
 */
#include "manifest/app_context.h"

namespace rasu {

AppContext build_app_context(const AssetCatalog& assets) {
  AppContext context;
  context.config = &CompiledConfig();
  context.assets = &assets;
  return context;
}

AppContext build_app_context_shim(const AssetCatalog& assets) { return build_app_context(assets); }

}  // namespace rasu
