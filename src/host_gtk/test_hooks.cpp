/*
 * Turns two environment variables into a TestHooks value, or returns the defaults when
 * RASU_TEST_HOOKS is 0.
 */
#include "host_gtk/test_hooks.h"

#include <cstdlib>
#include <string_view>

#ifndef RASU_TEST_HOOKS
#define RASU_TEST_HOOKS 0
#endif

namespace rasu::host {

TestHooks ReadTestHooks() {
  TestHooks hooks;
#if RASU_TEST_HOOKS
  const char* bench = std::getenv("RASU_BENCH_STARTUP");
  const std::string_view mode = bench != nullptr ? bench : "";
  // "pss" sets both flags, "1" only this one.
  hooks.report_ready = mode == "1" || mode == "pss";
  hooks.report_memory = mode == "pss";
  if (const char* pdf = std::getenv("RASU_PRINT_TO_PDF"); pdf != nullptr) hooks.print_to_pdf = pdf;
#endif
  return hooks;
}

}  // namespace rasu::host
