// The bulletin designs' fonts (the files stored under kBundledFontsKey in
// the embedded front end) as fonts of this process and of the web
// processes it starts: a fontconfig file that reads the usual configuration
// and adds the folder "current" beside it is named by FONTCONFIG_FILE
// before GTK starts (the web processes inherit the variable), and the fonts
// are copied into that folder while GTK starts, before the first web
// process does.
//
// Why not web fonts: a web font's faces belong to one document, so every
// page load styled, laid out and drew the designs' Korean text with faces
// made anew from scores of unicode-range pieces, while the fonts the system
// knows stay made for the life of the web process. The design picker's
// thumbnails came about 150 ms sooner this way.
//
// The folder is whole or absent: the fonts are written into a temporary
// folder with a last file naming the contents (a hash of the stored
// entries), which then takes the place of "current". A folder that names
// the same contents is kept as it is, so later starts copy nothing; another
// build's fonts replace it. Plain file work, no GTK: the host calls both
// functions, the tests call them on a catalogue of their own.
#pragma once

#include <string>
#include <string_view>

#include "assets/catalog.h"
#include "common/status.h"

namespace rasu::host {

inline constexpr std::string_view kBundledFontsKey = "/_fonts/";

// The fontconfig file to read before ours: the one FONTCONFIG_FILE names
// (`current`, empty when unset), unless that is a file of `root` (this app's
// own, inherited by a process this app started), else fontconfig's usual
// "fonts.conf".
std::string BaseFontconfig(std::string_view current, std::string_view root);

// The text of the fontconfig file: `base` included (a missing one is no
// error), then `folder` as a font folder (both XML-escaped), then rules
// that leave the app's style sheets' platform-specific first families
// ("-apple-system", "BlinkMacSystemFont", "system-ui") with their first
// family only after substitution, which keeps the web view's answer for
// them and spares it a check per substituted family (bundled_fonts.cpp).
std::string FontconfigText(std::string_view base, std::string_view folder);

// Writes root/fonts.conf (creating `root`) unless it already has the text
// that includes `base` and adds root/current; answers its path.
Result<std::string> WriteFontconfig(const std::string& root, std::string_view base);

// Copies the fonts stored under kBundledFontsKey into root/current unless
// that folder already holds these contents, and removes what an
// interrupted copy left in `root`. Fails when the catalogue stores no font
// or a file cannot be written; "current" is then as it was.
Status InstallBundledFonts(const AssetCatalog& catalog, const std::string& root);

}  // namespace rasu::host
