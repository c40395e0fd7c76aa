// The app as shipped (built without RASU_TEST_HOOKS) ignores the start-up
// benchmark's and the end-to-end tests' variables.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "host_gtk/test_hooks.h"

namespace rasu::host {
namespace {

TEST(TestHooksTest, TheShippedAppIgnoresBothVariables) {
  ASSERT_EQ(::setenv("RASU_BENCH_STARTUP", "1", 1), 0);
  ASSERT_EQ(::setenv("RASU_PRINT_TO_PDF", "/tmp", 1), 0);
  TestHooks hooks = ReadTestHooks();
  ::unsetenv("RASU_BENCH_STARTUP");
  ::unsetenv("RASU_PRINT_TO_PDF");
  EXPECT_FALSE(hooks.report_ready);
  EXPECT_EQ(hooks.print_to_pdf, "");
}

}  // namespace
}  // namespace rasu::host
