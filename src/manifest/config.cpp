#include "manifest/config.h"

namespace rasu {

const AppConfig& CompiledConfig() {
  static const AppConfig config = [] {
    AppConfig c;
    c.product_name = "라수";
    c.version = "0.1.10";
    c.identifier = "com.rasu.church";
    c.window.title = "라수 — 교회 행정 워크스페이스";
    c.plugins = Json{{"sql", Json{{"preload", Json::array({"sqlite:rasu.db"})}}}};
    return c;
  }();
  return config;
}

}  // namespace rasu
