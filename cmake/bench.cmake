# Benchmarks: built only on request (`cmake --build build --target benchmarks`
# or scripts/bench.sh), never part of the tests.
add_executable(write_transaction_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/write_transaction_bench.cpp)
target_link_libraries(write_transaction_bench PRIVATE rasu_test_ui)
set_target_properties(write_transaction_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
# The `benchmarks` target is declared after the parts are included.
cmake_language(DEFER CALL add_dependencies benchmarks write_transaction_bench)
cmake_language(DEFER CALL add_dependencies benchmarks rasu-stdio)

# Start-up yardstick: a bare WebKitGTK window with one command round trip
# (bench/startup.sh compares the app against it). Only where the app itself
# is built: the sanitizer builds have no WebKitGTK.
if(TARGET PkgConfig::WEBKIT)
  add_executable(startup_bare EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/startup_bare.c)
  target_link_libraries(startup_bare PRIVATE PkgConfig::WEBKIT)
  set_target_properties(startup_bare PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  cmake_language(DEFER CALL add_dependencies benchmarks startup_bare)
endif()

add_executable(save_document_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/save_document_bench.cpp)
target_link_libraries(save_document_bench PRIVATE rasu_test_ui)
set_target_properties(save_document_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
cmake_language(DEFER CALL add_dependencies benchmarks save_document_bench)

add_executable(select_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/select_bench.cpp)
target_link_libraries(select_bench PRIVATE rasu_test_ui)
set_target_properties(select_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
cmake_language(DEFER CALL add_dependencies benchmarks select_bench)

add_executable(json_read_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/json_read_bench.cpp)
target_link_libraries(json_read_bench PRIVATE rasu_core)
set_target_properties(json_read_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
cmake_language(DEFER CALL add_dependencies benchmarks json_read_bench)
