# ctest "app_ignores_test_hooks", in builds configured without
# RASU_TEST_HOOKS: the app's executable holds neither variable's name, so
# nothing in it can read them (src/host_gtk/test_hooks.h).
#
#   cmake -DAPP=build/rasu -P tests/tools/no_test_hooks.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT APP OR NOT EXISTS "${APP}")
  message(FATAL_ERROR "usage: cmake -DAPP=<the app's executable> -P no_test_hooks.cmake")
endif()
file(STRINGS "${APP}" hits REGEX "RASU_(BENCH_STARTUP|PRINT_TO_PDF)")
if(hits)
  message(FATAL_ERROR "${APP} names the test hooks: ${hits}")
endif()
message(STATUS "${APP} names no test hook")
