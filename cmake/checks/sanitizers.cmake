# Sanitizer builds of the core and its C++ tests, each in a build folder of
# its own (scripts/test.sh uses build-asan and build-tsan):
#
#   -DRASU_SANITIZE=address,undefined   AddressSanitizer + UndefinedBehaviorSanitizer
#   -DRASU_SANITIZE=thread              ThreadSanitizer
#   -DRASU_SANITIZER_TESTS=REGEX        build and register only the C++ tests whose
#                                       name matches (empty: all of them)
#
# A sanitizer build leaves the GTK app out (RASU_BUILD_APP defaults to OFF):
# WebKitGTK and GTK are not instrumented, and what the app adds to the core
# is the window, not logic the tests reach. Every finding ends the process
# with a failure, so ctest reports it; nothing is only printed.
#
# Included from the top-level CMakeLists before any target exists, so the
# flags reach the core, the stdio host and the tests alike.

set(RASU_SANITIZE "" CACHE STRING "Sanitizers for the core and the C++ tests: address,undefined or thread (empty: none)")
set(RASU_SANITIZER_TESTS "" CACHE STRING "Regex of the C++ test names a sanitizer build builds (empty: all)")

if(RASU_SANITIZE)
  string(REPLACE "," ";" rasu_sanitizers "${RASU_SANITIZE}")
  foreach(s ${rasu_sanitizers})
    if(NOT s MATCHES "^(address|undefined|thread|leak)$")
      message(FATAL_ERROR "RASU_SANITIZE: unknown sanitizer '${s}' (address, undefined, thread, leak)")
    endif()
  endforeach()
  if("thread" IN_LIST rasu_sanitizers AND ("address" IN_LIST rasu_sanitizers OR "leak" IN_LIST rasu_sanitizers))
    message(FATAL_ERROR "RASU_SANITIZE: thread cannot be combined with address or leak")
  endif()
  # Line tables are what a sanitizer's report needs (functions, files and
  # lines of its stacks); full debug information costs about a quarter more
  # compile time and far larger objects to link.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(rasu_debug_lines -gline-tables-only)
  else()
    set(rasu_debug_lines -g1)
  endif()
  set(rasu_sanitize_flags -fsanitize=${RASU_SANITIZE} -fno-omit-frame-pointer ${rasu_debug_lines})
  if("undefined" IN_LIST rasu_sanitizers)
    # Undefined behaviour fails the test instead of printing and going on.
    list(APPEND rasu_sanitize_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${rasu_sanitize_flags})
  add_link_options(-fsanitize=${RASU_SANITIZE})
  # Optimised enough to keep the test run short, plain enough for readable
  # stacks; the build type's own -g gives way to the line tables above.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    foreach(lang C CXX)
      string(REPLACE "-O2" "-O1" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
      string(REGEX REPLACE "(^| )-g( |$)" "\\1${rasu_debug_lines}\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
    endforeach()
  endif()
endif()
