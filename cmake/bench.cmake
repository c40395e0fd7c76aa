# Benchmarks: built only on request (`cmake --build build --target benchmarks`
# or scripts/bench.sh), never part of the tests.
add_executable(write_transaction_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/write_transaction_bench.cpp)
target_link_libraries(write_transaction_bench PRIVATE rasu_test_ui)
set_target_properties(write_transaction_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
# The `benchmarks` target is declared after the parts are included.
cmake_language(DEFER CALL add_dependencies benchmarks write_transaction_bench)
add_executable(select_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/select_bench.cpp)
target_link_libraries(select_bench PRIVATE rasu_test_ui)
set_target_properties(select_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
cmake_language(DEFER CALL add_dependencies benchmarks select_bench)
