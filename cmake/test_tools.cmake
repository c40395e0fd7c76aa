# Tools the end-to-end tests run: close_window asks the app's window to
# close the way the title bar's close button does.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(close_window ${CMAKE_SOURCE_DIR}/tests/tools/close_window.c)
target_link_libraries(close_window PRIVATE PkgConfig::X11)
set_target_properties(close_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
# drop_files drops files onto the app's window as a file manager does.
add_executable(drop_files ${CMAKE_SOURCE_DIR}/tests/tools/drop_files.c)
target_link_libraries(drop_files PRIVATE PkgConfig::X11)
set_target_properties(drop_files PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
