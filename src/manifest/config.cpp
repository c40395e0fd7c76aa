/*
 * Turns the embedded manifest files into one checked AppConfig. BuildAppConfig reads app.json
 * through a Reader, which lets the assignments run on after a failure and keeps the first error
 * for a single check. Only after that check does it use the values it read to find the window icon
 * and the capability files, and then it has ResolvePermissions derive the permission table.
 * CompiledConfig runs this once and shares the result for the life of the process.
 */
#include "manifest/config.h"

#include <charconv>
#include <set>

#include "manifest/embedded.h"
#include "manifest/origins.h"
#include "manifest/resolve_permissions.h"
#include "platform/startup.h"

namespace rasu {
namespace {

constexpr std::string_view kCapabilityDir = "capabilities/";

Result<Json> ParseEmbedded(std::string_view name) {
  auto data = EmbeddedManifestFile(name);
  if (!data) return Result<Json>::Error("manifest file " + std::string(name) + " is not embedded");
  // With exceptions switched off, a syntax error yields a discarded value, which the next line
  // turns into an error naming the file.
  Json parsed = Json::parse(data->begin(), data->end(), nullptr, false);
  if (parsed.is_discarded()) return Result<Json>::Error("manifest file " + std::string(name) + " is not valid JSON");
  return parsed;
}

// Reads typed members and remembers the first problem, so that building the
// configuration reads as a list of assignments.
class Reader {
 public:
  std::string Text(const Json& obj, const char* key) {
    const Json* v = Member(obj, key);
    if (v == nullptr || !v->is_string()) return Fail<std::string>(key, "a text");
    return v->get<std::string>();
  }
  int Int(const Json& obj, const char* key) {
    const Json* v = Member(obj, key);
    if (v == nullptr || !v->is_number_integer()) return Fail<int>(key, "a whole number");
    return v->get<int>();
  }
  bool Bool(const Json& obj, const char* key) {
    const Json* v = Member(obj, key);
    if (v == nullptr || !v->is_boolean()) return Fail<bool>(key, "true or false");
    return v->get<bool>();
  }
  std::vector<std::string> Texts(const Json& obj, const char* key) {
    const Json* v = Member(obj, key);
    std::vector<std::string> out;
    if (v == nullptr || !v->is_array()) return Fail<std::vector<std::string>>(key, "a list of texts");
    for (const Json& item : *v) {
      if (!item.is_string()) return Fail<std::vector<std::string>>(key, "a list of texts");
      out.push_back(item.get<std::string>());
    }
    return out;
  }
  // Returns a reference into `obj`, so `obj` must outlive it. On failure the reference is to a
  // shared empty object: reads from that fail too, but their errors are dropped because the first
  // one is kept.
  const Json& Object(const Json& obj, const char* key) {
    // Static, so that the returned reference stays valid after the call.
    static const Json kEmpty = Json::object();
    const Json* v = Member(obj, key);
    if (v == nullptr || !v->is_object()) return Fail<const Json&>(key, "an object", kEmpty);
    return *v;
  }
  void Error(std::string message) {
    // The first problem wins. A missing "window" object is reported as such, not as the missing
    // "label" that follows from it.
    if (error_.empty()) error_ = std::move(message);
  }
  const std::string& error() const { return error_; }

 private:
  static const Json* Member(const Json& obj, const char* key) {
    // A parent that is not an object counts as a missing member, so callers need only one null
    // check.
    if (!obj.is_object()) return nullptr;
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
  }
  template <typename T>
  T Fail(const char* key, const char* expected) {
    Error(std::string("app.json: \"") + key + "\" must be " + expected);
    return T{};
  }
  // For reference types such as const Json&, which T{} cannot supply; the caller passes the object
  // to fall back on.
  template <typename T>
  T Fail(const char* key, const char* expected, T fallback) {
    Error(std::string("app.json: \"") + key + "\" must be " + expected);
    return fallback;
  }
  std::string error_;
};

// "0.1.10" -> 0, 1, 10.
bool ParseVersion(const std::string& text, PackageInfo& out) {
  // Numbers are stored as they are parsed, so a false return may leave `out` partly changed.
  int* parts[] = {&out.version_major, &out.version_minor, &out.version_patch};
  const char* p = text.data();
  const char* end = text.data() + text.size();
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (p == end || *p != '.') return false;
      ++p;
    }
    auto [next, ec] = std::from_chars(p, end, *parts[i]);
    // Refuses a missing number, one too large for int, and leading zeros: "0" is one character
    // long and passes, "01" is two and fails.
    if (ec != std::errc() || next == p || (*p == '0' && next - p > 1)) return false;
    p = next;
  }
  // Text left over fails the parse, so "1.2.3-beta" is refused.
  return p == end;
}

bool LooksLikeHttpUrl(const std::string& url) {
  for (std::string_view scheme : {"http://", "https://"}) {
    if (url.rfind(scheme, 0) == 0 && url.size() > scheme.size() && url[scheme.size()] != '/') return true;
  }
  return false;
}

// The policy text of the security section; "{app-origin}", "{asset-origin}",
// "{asset-scheme}" and "{kit-origin}" stand for the shell's own origins.
Result<std::string> PolicyText(const Json& directives) {
  std::string out;
  for (const auto& [name, sources] : directives.items()) {
    if (!sources.is_array() || sources.empty()) {
      return Result<std::string>::Error("app.json: policy directive " + name + " needs its sources");
    }
    if (!out.empty()) out += "; ";
    out += name;
    for (const Json& source : sources) {
      if (!source.is_string()) return Result<std::string>::Error("app.json: policy sources must be texts");
      std::string s = source.get<std::string>();
      for (auto [from, to] : {std::pair<std::string_view, std::string_view>{"{app-origin}", kAppOrigin},
                              {"{asset-origin}", kAssetOrigin},
                              {"{asset-scheme}", kAssetScheme},
                              {"{kit-origin}", kKitOrigin}}) {
        // Replaces one occurrence per source: "{asset-scheme}:" becomes "rasu-asset:". A repeated
        // or misspelt placeholder leaves a "{" behind, which the check below turns into an error.
        if (auto pos = s.find(from); pos != std::string::npos) s.replace(pos, from.size(), to);
      }
      if (s.find('{') != std::string::npos) {
        return Result<std::string>::Error("app.json: unknown placeholder in policy source " + s);
      }
      out += ' ';
      out += s;
    }
  }
  return out;
}

}  // namespace

Result<AppConfig> BuildAppConfig() {
  using R = Result<AppConfig>;
  auto app_json = ParseEmbedded("app.json");
  if (!app_json.ok()) return R::Error(app_json.error());
  const Json& app = app_json.value();
  Reader r;
  AppConfig c;

  c.product_name = r.Text(app, "productName");
  c.version = r.Text(app, "version");
  c.identifier = r.Text(app, "identifier");

  const Json& w = r.Object(app, "window");
  c.window.label = r.Text(w, "label");
  c.window.url = r.Text(w, "url");
  c.window.title = r.Text(w, "title");
  c.window.width = r.Int(w, "width");
  c.window.height = r.Int(w, "height");
  c.window.min_width = r.Int(w, "minWidth");
  c.window.min_height = r.Int(w, "minHeight");
  c.window.center = r.Bool(w, "center");
  c.window.maximized = r.Bool(w, "maximized");
  c.window.drag_drop_enabled = r.Bool(w, "dragDropEnabled");
  c.window.zoom_hotkeys_enabled = r.Bool(w, "zoomHotkeysEnabled");

  const Json& security = r.Object(app, "security");
  auto policy = PolicyText(r.Object(security, "csp"));
  // Passed through the reader so that an earlier problem keeps its place as the reported one. If
  // "csp" itself is missing, PolicyText sees an empty object and succeeds, but the reader already
  // holds the error.
  if (!policy.ok()) r.Error(policy.error());
  else c.csp = policy.value();
  c.freeze_prototype = r.Bool(security, "freezePrototype");
  c.add_script_hashes = r.Bool(security, "addScriptHashes");
  const Json& asset_protocol = r.Object(security, "assetProtocol");
  c.asset_protocol_enabled = r.Bool(asset_protocol, "enabled");
  c.asset_scope = r.Texts(asset_protocol, "scope");
  std::vector<std::string> capability_ids = r.Texts(security, "capabilities");

  const Json& build = r.Object(app, "build");
  c.build.dev_url = r.Text(build, "devUrl");
  c.build.frontend_dist = r.Text(build, "frontendDist");
  if (r.error().empty() && !LooksLikeHttpUrl(c.build.dev_url)) r.Error("app.json: devUrl is not an address");

  const Json& bundle = r.Object(app, "bundle");
  c.bundle_icons = r.Texts(bundle, "icons");
  c.desktop_file = r.Text(bundle, "desktopFile");
  std::string window_icon = r.Text(bundle, "windowIcon");

  c.plugins = r.Object(app, "plugins");
  for (auto [file, key] : {std::pair<const char*, const char*>{"build:updater-endpoint", "endpoints"},
                           {"build:updater-pubkey", "pubkey"}}) {
    auto value = EmbeddedManifestFile(file);
    // Without a build-time value, the setting from app.json stays in force.
    if (!value || value->empty()) continue;
    Json setting = std::string(*value);
    // Overwrites the app.json value. "endpoints" is a list, so its single text is wrapped in an
    // array, while "pubkey" stays a plain text. The "updater" object is created if app.json has
    // none.
    c.plugins["updater"][key] = key == std::string_view("endpoints") ? Json::array({setting}) : setting;
  }

  const Json& package = r.Object(app, "package");
  c.package.name = r.Text(package, "name");
  c.package.version = c.version;  // one version for the program and the package
  c.package.authors = r.Text(package, "authors");
  c.package.description = r.Text(package, "description");
  c.package.internal_name = r.Text(package, "internalName");
  if (r.error().empty() && !ParseVersion(c.package.version, c.package)) {
    r.Error("app.json: package version " + c.package.version + " is not a semantic version");
  }
  // Must come before the steps below: after a failed read, window_icon and capability_ids hold
  // empty defaults, and using them would hide the real error.
  if (!r.error().empty()) return R::Error(r.error());

  auto icon = EmbeddedManifestFile(window_icon);
  // 4 bytes for each of 16 x 16 pixels, 1,024 in all.
  const std::size_t icon_bytes = 4 * AppConfig::kWindowIconSize * AppConfig::kWindowIconSize;
  if (!icon || icon->size() != icon_bytes) return R::Error("the window icon must be 16x16 RGBA bytes");
  // Stored as a view, so the icon bytes must live as long as the configuration.
  c.window_icon_rgba = *icon;

  // Capability sets: exactly the ones the security section lists.
  std::set<std::string> listed(capability_ids.begin(), capability_ids.end());
  // Checks one direction, that an embedded capability file is listed; the loop over capability_ids
  // checks the other, that a listed id has its file. Together they keep a set from being dropped
  // or added unnoticed.
  for (const EmbeddedFile& f : EmbeddedManifestFiles()) {
    if (f.name.rfind(kCapabilityDir, 0) != 0) continue;
    std::string id(f.name.substr(kCapabilityDir.size()));
    // "capabilities/main.json" has become "main.json" here and ends as "main". A name without the
    // suffix is kept whole and must be listed in that form.
    if (id.size() > 5 && id.ends_with(".json")) id.resize(id.size() - 5);
    if (!listed.count(id)) return R::Error("capability file " + std::string(f.name) + " is not listed in app.json");
  }
  std::vector<Json> sets;
  for (const std::string& id : capability_ids) {
    auto set = ParseEmbedded(std::string(kCapabilityDir) + id + ".json");
    if (!set.ok()) return R::Error(set.error());
    if (!set.value().is_object() || set.value().value("identifier", "") != id) {
      return R::Error("capability file of " + id + " names another identifier");
    }
    // take() comes last, once nothing more is read from `set`. This list keeps the manifest's
    // order; ResolvePermissions sorts its own pointers, not these entries.
    c.capabilities.push_back(set.value());
    sets.push_back(set.take());
  }
  auto catalog = ParseEmbedded("permission-catalog.json");
  if (!catalog.ok()) return R::Error(catalog.error());
  c.permission_catalog = catalog.take();
  auto acl = ResolvePermissions(c.permission_catalog, sets);
  if (!acl.ok()) return R::Error(acl.error());
  c.acl = acl.take();
  return c;
}

const AppConfig& CompiledConfig() {
  // A function-local static is initialised once even when several threads arrive together; the
  // others wait for the first. take() on a failed result is avoided only because FatalStartup ends
  // the process.
  static const AppConfig config = [] {
    auto built = BuildAppConfig();
    if (!built.ok()) FatalStartup("failed to build the application context: " + built.error());
    return built.take();
  }();
  return config;
}

}  // namespace rasu
