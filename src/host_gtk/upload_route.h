// The upload route: the page sends a large file to the native side as a
// series of POST requests to its own origin (address in upload_address.h),
// one piece of the file in each body, instead of one base64 text through
// the command channel. Each piece is appended to the upload's staging file
// (commands/upload_staging.h) on a worker thread; the answer is the JSON of
// AppendPiece, or its error text with status 400. Only the app's own page,
// in the app's web view, may use it. save_document then takes the staged
// file by its id through the command channel, where the permission checks
// of every command apply.
#pragma once

#include <webkit2/webkit2.h>

namespace rasu {
class Core;
}

namespace rasu::host {

// The core whose configuration folder holds the staging files; set once
// before the page loads. Until then the route answers 503.
void InstallUploadRoute(Core& core);

// Answers `request` when it is for the upload route and returns true;
// returns false (and leaves the request alone) for any other address.
bool ServeUploadRoute(WebKitURISchemeRequest* request);

}  // namespace rasu::host
