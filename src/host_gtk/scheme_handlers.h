// Serving of the two local origins (see origins.h):
//  - the application origin answers from the embedded asset catalogue, with
//    the content security policy on every HTML page;
//  - the asset origin answers local files by absolute path, each path
//    checked against the asset scope first (403 when refused, 404 when
//    missing).
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "acl/permissions.h"
#include "assets/catalog.h"

namespace rasu::host {

// Registers both schemes on `context` (secure and CORS-enabled) with their
// handlers. The catalogue and permissions must outlive the context.
void RegisterSchemes(WebKitWebContext* context, const AssetCatalog& catalog, std::string csp,
                     const Permissions& permissions);

}  // namespace rasu::host
