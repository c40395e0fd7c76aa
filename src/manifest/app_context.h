// The application context: the compiled-in configuration (identity, window,
// security policy, plugin settings, package information, window icon and the
// resolved permissions) together with the embedded front end.
#pragma once

#include "assets/catalog.h"
#include "manifest/config.h"

namespace rasu {

struct AppContext {
  const AppConfig* config = nullptr;
  const AssetCatalog* assets = nullptr;
};

// Builds the context around `assets`. Nothing is read from outside the
// executable; a malformed compiled-in constant ends start-up (status 101).
AppContext build_app_context(const AssetCatalog& assets);

// The body of the context-building thread: build_app_context and nothing else.
AppContext build_app_context_shim(const AssetCatalog& assets);

}  // namespace rasu
