# The embedded front end: tools/gen-assets.mjs turns the static export
# (web/out) into a brotli blob plus the code of EmbeddedCatalog(), built as
# the static library `rasu_embedded_assets` that the app links. Only that
# library needs web/out: the core, the stdio host and the C++ tests build
# without it.
#
#   -DRASU_WEB_OUT=DIR            another front-end export folder
#   -DRASU_ASSET_EXTRA_DIRS=...   more folders for the catalogue, each as
#                                 DIR=/key/prefix (e.g. integrations/rhwp=/integrations/rhwp)

set(RASU_WEB_OUT "${CMAKE_SOURCE_DIR}/web/out" CACHE PATH "Static export of the front end to embed")
set(RASU_ASSET_EXTRA_DIRS "" CACHE STRING "Extra folders for the asset catalogue, as DIR=/prefix entries")
find_program(RASU_NODE_EXECUTABLE NAMES node nodejs)

set(RASU_GEN_ASSETS "${CMAKE_SOURCE_DIR}/tools/gen-assets.mjs")

# rasu_add_asset_catalog(TARGET SOURCE_DIR OUT_DIR [EXCLUDE_FROM_ALL] [EXTRA DIR=/prefix ...])
# A static library whose EmbeddedCatalog() serves the files of SOURCE_DIR.
# The catalogue is generated again whenever a file there (or the generator)
# changes; the globs are re-checked on every build, so added and removed
# files count too.
function(rasu_add_asset_catalog target source_dir out_dir)
  cmake_parse_arguments(ARG "EXCLUDE_FROM_ALL" "" "EXTRA" ${ARGN})
  set(exclude)
  if(ARG_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  get_filename_component(source_dir "${source_dir}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${source_dir}/*")
  set(extra_args)
  foreach(extra ${ARG_EXTRA})
    string(FIND "${extra}" "=" eq REVERSE)
    if(eq LESS 1)
      message(FATAL_ERROR "RASU_ASSET_EXTRA_DIRS entry '${extra}' is not DIR=/prefix")
    endif()
    string(SUBSTRING "${extra}" 0 ${eq} extra_dir)
    get_filename_component(extra_dir "${extra_dir}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
    math(EXPR after "${eq} + 1")
    string(SUBSTRING "${extra}" ${after} -1 extra_prefix)
    file(GLOB_RECURSE extra_inputs CONFIGURE_DEPENDS "${extra_dir}/*")
    list(APPEND inputs ${extra_inputs})
    list(APPEND extra_args --extra "${extra_dir}=${extra_prefix}")
  endforeach()

  set(cpp "${out_dir}/embedded_catalog.cpp")
  set(asm "${out_dir}/rasu_assets_blob.S")
  set(blob "${out_dir}/rasu_assets.bin")

  if(EXISTS "${source_dir}/index.html" AND RASU_NODE_EXECUTABLE)
    add_custom_command(
      OUTPUT "${cpp}" "${asm}" "${blob}" "${out_dir}/catalog.json"
      COMMAND "${RASU_NODE_EXECUTABLE}" "${RASU_GEN_ASSETS}" --in "${source_dir}" --out "${out_dir}" ${extra_args}
      DEPENDS ${inputs} "${RASU_GEN_ASSETS}"
      COMMENT "Embedding ${source_dir}"
      VERBATIM)
    add_library(${target} STATIC ${exclude} "${cpp}" "${asm}")
    # The assembler pulls the blob in with .incbin; CMake cannot see that.
    set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${blob}")
  else()
    if(NOT RASU_NODE_EXECUTABLE)
      set(why "Node.js (node) was not found; install it, then reconfigure.")
    else()
      set(why "${source_dir}/index.html does not exist: run `npm run build` in web/ first.")
    endif()
    message(STATUS "${target}: ${why} Targets that link it will fail until then.")
    # Building anything that links the catalogue stops here with the reason.
    add_custom_target(${target}_missing
      COMMAND "${CMAKE_COMMAND}" -E echo "error: cannot embed the front end: ${why}"
      COMMAND "${CMAKE_COMMAND}" -E false
      VERBATIM)
    set(stub "${out_dir}/missing_catalog.cpp")
    file(MAKE_DIRECTORY "${out_dir}")
    file(WRITE "${stub}" "// The front end is missing; this library only carries the failing build step.\n")
    add_library(${target} STATIC ${exclude} "${stub}")
    add_dependencies(${target} ${target}_missing)
  endif()
  target_link_libraries(${target} PUBLIC rasu_core)
endfunction()

# Built when something links it (the app) or on request; a plain build of
# the tests does not need web/out.
# The fonts the app gives fontconfig at start (src/host_gtk/bundled_fonts.h):
# the bulletin designs' variable Pretendard and Wanted Sans, from their npm
# packages, stored under /_fonts/.
set(RASU_BUNDLED_FONT_DIRS
  "web/node_modules/pretendard/dist/public/variable=/_fonts"
  "web/node_modules/wanted-sans/fonts/variable=/_fonts")
# The calendar connector's bundle, served as /integrations/rasu-calendar.mcpb:
# tools/build-connector.mjs (run by scripts/setup.sh) writes it into this
# folder. The folder is made here so that a build without the bundle still
# embeds the rest; the page then reports the bundle as missing.
set(RASU_CONNECTOR_DIST "${CMAKE_SOURCE_DIR}/integrations/calendar-connector/dist")
file(MAKE_DIRECTORY "${RASU_CONNECTOR_DIST}")
rasu_add_asset_catalog(rasu_embedded_assets "${RASU_WEB_OUT}" "${CMAKE_BINARY_DIR}/generated/assets"
  EXCLUDE_FROM_ALL EXTRA ${RASU_BUNDLED_FONT_DIRS} "${RASU_CONNECTOR_DIST}=/integrations" ${RASU_ASSET_EXTRA_DIRS})

# The C++ asset tests read a small fixture export through the same
# generator. The test executables are defined after this file, hence the
# deferred call.
if(RASU_NODE_EXECUTABLE)
  rasu_add_asset_catalog(rasu_fixture_assets "${CMAKE_SOURCE_DIR}/tests/fixtures/web-out"
    "${CMAKE_BINARY_DIR}/generated/fixture-assets")
  function(rasu_link_fixture_assets)
    if(TARGET assets_test)
      target_link_libraries(assets_test PRIVATE rasu_fixture_assets)
      target_compile_definitions(assets_test PRIVATE RASU_HAVE_FIXTURE_CATALOG=1)
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL rasu_link_fixture_assets)
endif()
