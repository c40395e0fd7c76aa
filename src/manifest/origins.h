// The shell's own origins. The app host registers both schemes as secure
// local schemes of the web view; the security policy names them, and page
// code builds addresses with them.
//
//   application origin  rasu://localhost        the embedded front end;
//                                               "'self'" of every page
//   asset origin        rasu-asset://localhost  local files by absolute path
//   kit origin          rasu://kit              the HWP studio's folder alone
//                                               ("/integrations/rhwp/"), shown
//                                               in a frame of the bulletin page
//
// A page addresses a local file as the asset origin, "/", then the file's
// absolute path URI-component-encoded as a whole (after turning any "\" into
// "/"): `${kAssetOrigin}/${encodeURIComponent(path)}`, so
// "/home/u/.config/com.rasu.church/photos/a 1.jpg" becomes
// "rasu-asset://localhost/%2Fhome%2Fu%2F.config%2Fcom.rasu.church%2Fphotos%2Fa%201.jpg".
// The data service's getFileUrl must build exactly this; the asset scope then
// decides whether the file is served.
//
// The kit origin is a second host of the app scheme, served from the same
// embedded files: the studio opens documents from outside, so it runs in an
// origin of its own. It cannot reach the app page's document (and through
// it the command channel), no shell script is put into it, and the page
// talks to it by window messages with that origin only.
//
// The command channel has no origin of its own: pages post calls to the web
// view's script message handler, which the security policy does not govern.
#pragma once

namespace rasu {

inline constexpr char kAppScheme[] = "rasu";
inline constexpr char kAppHost[] = "localhost";
inline constexpr char kAppOrigin[] = "rasu://localhost";

inline constexpr char kAssetScheme[] = "rasu-asset";
inline constexpr char kAssetHost[] = "localhost";
inline constexpr char kAssetOrigin[] = "rasu-asset://localhost";

inline constexpr char kKitHost[] = "kit";
inline constexpr char kKitOrigin[] = "rasu://kit";
// The only folder the kit origin serves (a path prefix of the embedded files).
inline constexpr char kKitFolder[] = "/integrations/rhwp/";

}  // namespace rasu
