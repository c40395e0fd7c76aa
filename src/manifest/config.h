// The configuration compiled into the shell. Nothing here is read from a
// file, the environment or the command line at run time.
#pragma once

#include <string>

#include "core/json.h"

namespace rasu {

struct WindowConfig {
  std::string label = "main";
  std::string url = "/dashboard";
  std::string title;
  int width = 1400;
  int height = 900;
  int min_width = 900;
  int min_height = 600;
  bool center = true;
  bool maximized = true;
  bool drag_drop_enabled = false;
  bool zoom_hotkeys_enabled = false;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  WindowConfig window;
  // The content security policy before the shell adds script hashes.
  std::string csp;
  // Settings per plugin name, e.g. {"sql": {"preload": ["sqlite:rasu.db"]}}.
  Json plugins = Json::object();
};

const AppConfig& CompiledConfig();

}  // namespace rasu
