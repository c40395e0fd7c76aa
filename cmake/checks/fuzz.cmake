# libFuzzer targets (tests/fuzz/*_fuzz.cpp), built with clang only. The
# README's test command builds them in its AddressSanitizer folder:
#
#   CC=clang-14 CXX=clang++-14 cmake -S . -B build-asan \
#     -DRASU_SANITIZE=address,undefined -DRASU_FUZZ=ON
#   cmake --build build-asan            # core, C++ tests and fuzz targets
#
# Each target `X_fuzz` gets its seed corpus tests/fuzz/corpus/X/ and a ctest
# test `fuzz_replay_X` (label "fuzz") that runs every seed once and fuzzes
# nothing: that is what CI does. scripts/fuzz.sh fuzzes for longer.
# With RASU_FUZZ the core is compiled with the fuzzer's coverage
# instrumentation and AddressSanitizer + UndefinedBehaviorSanitizer (unless
# RASU_SANITIZE names others), so a finding stops the run.

option(RASU_FUZZ "Build the libFuzzer targets of tests/fuzz (clang)" OFF)

if(RASU_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "RASU_FUZZ needs clang (libFuzzer); configure with CC=clang-14 CXX=clang++-14")
  endif()
  if(NOT RASU_SANITIZE)
    set(RASU_SANITIZE "address,undefined" CACHE STRING "" FORCE)
    include(${CMAKE_CURRENT_LIST_DIR}/sanitizers.cmake)
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Called after the core is defined.
function(rasu_add_fuzz_targets)
  if(NOT RASU_FUZZ)
    return()
  endif()
  add_custom_target(rasu_fuzzers)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  foreach(src ${fuzz_sources})
    get_filename_component(name ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" short ${name})
    add_executable(${name} ${src})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_link_libraries(${name} PRIVATE rasu_core)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(rasu_fuzzers ${name})
    set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${short})
    if(NOT IS_DIRECTORY ${corpus})
      message(FATAL_ERROR "${name}: no seed corpus at tests/fuzz/corpus/${short}")
    endif()
    # Replay only: -runs=0 executes the seeds and stops.
    add_test(NAME fuzz_replay_${short} COMMAND ${name} -runs=0 ${corpus})
    set_tests_properties(fuzz_replay_${short} PROPERTIES LABELS fuzz)
  endforeach()
endfunction()
