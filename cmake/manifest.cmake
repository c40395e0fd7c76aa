# The compiled-in manifest: the files under manifest/ become constant bytes
# in a generated source of rasu_core, so that nothing of the configuration is
# read from disk at run time.
#
# This file has two modes. Included from the top-level CMakeLists it declares
# the generation step; run as `cmake -P` by that step it writes the source.

if(CMAKE_SCRIPT_MODE_FILE)
  # Inputs: RASU_MANIFEST_DIR, RASU_MANIFEST_OUT, RASU_MANIFEST_FILES (names
  # relative to the manifest folder, "|"-separated), and the two updater build
  # settings RASU_UPDATER_ENDPOINT and RASU_UPDATER_PUBKEY (empty: keep the
  # values of app.json).
  set(body "")
  set(table "")
  set(index 0)
  macro(rasu_embed name hex)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
    string(LENGTH "${hex}" hex_len)
    math(EXPR size "${hex_len} / 2")
    string(APPEND body "alignas(8) const char k${index}[] = {${bytes}'\\0'};\n")
    string(APPEND table "    {\"${name}\", std::string_view(k${index}, ${size})},\n")
    math(EXPR index "${index} + 1")
  endmacro()
  string(REPLACE "|" ";" files "${RASU_MANIFEST_FILES}")
  foreach(name IN LISTS files)
    file(READ "${RASU_MANIFEST_DIR}/${name}" hex HEX)
    rasu_embed("${name}" "${hex}")
  endforeach()
  string(HEX "${RASU_UPDATER_ENDPOINT}" hex)
  rasu_embed("build:updater-endpoint" "${hex}")
  string(HEX "${RASU_UPDATER_PUBKEY}" hex)
  rasu_embed("build:updater-pubkey" "${hex}")

  file(WRITE "${RASU_MANIFEST_OUT}.tmp"
    "// Generated from manifest/ by cmake/manifest.cmake. Do not edit.\n"
    "#include \"manifest/embedded.h\"\n\n"
    "namespace rasu {\nnamespace {\n${body}}  // namespace\n\n"
    "std::span<const EmbeddedFile> EmbeddedManifestFiles() {\n"
    "  static const EmbeddedFile files[] = {\n${table}  };\n"
    "  return files;\n}\n\n}  // namespace rasu\n")
  file(COPY_FILE "${RASU_MANIFEST_OUT}.tmp" "${RASU_MANIFEST_OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${RASU_MANIFEST_OUT}.tmp")
  return()
endif()

set(RASU_UPDATER_ENDPOINT "" CACHE STRING "Update release manifest address (empty: the one in manifest/app.json)")
set(RASU_UPDATER_PUBKEY "" CACHE STRING "Update signing public key, base64 (empty: the one in manifest/app.json)")

set(RASU_MANIFEST_DIR ${CMAKE_SOURCE_DIR}/manifest)
file(GLOB RASU_MANIFEST_CAPABILITY_FILES CONFIGURE_DEPENDS RELATIVE ${RASU_MANIFEST_DIR}
  ${RASU_MANIFEST_DIR}/capabilities/*.json)
list(SORT RASU_MANIFEST_CAPABILITY_FILES)
set(RASU_MANIFEST_FILES app.json permission-catalog.json ${RASU_MANIFEST_CAPABILITY_FILES} icons/16x16.rgba)
list(TRANSFORM RASU_MANIFEST_FILES PREPEND ${RASU_MANIFEST_DIR}/ OUTPUT_VARIABLE RASU_MANIFEST_INPUTS)
string(REPLACE ";" "|" rasu_manifest_files_arg "${RASU_MANIFEST_FILES}")

set(RASU_MANIFEST_OUT ${CMAKE_BINARY_DIR}/generated/manifest/embedded_files.cpp)
add_custom_command(
  OUTPUT ${RASU_MANIFEST_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/manifest
  COMMAND ${CMAKE_COMMAND}
    -DRASU_MANIFEST_DIR=${RASU_MANIFEST_DIR}
    -DRASU_MANIFEST_OUT=${RASU_MANIFEST_OUT}
    "-DRASU_MANIFEST_FILES=${rasu_manifest_files_arg}"
    "-DRASU_UPDATER_ENDPOINT=${RASU_UPDATER_ENDPOINT}"
    "-DRASU_UPDATER_PUBKEY=${RASU_UPDATER_PUBKEY}"
    -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${RASU_MANIFEST_INPUTS} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Embedding the manifest"
  VERBATIM)
target_sources(rasu_core PRIVATE ${RASU_MANIFEST_OUT})

# Desktop integration: the launcher entry and the icon theme images.
include(GNUInstallDirs)
install(FILES ${RASU_MANIFEST_DIR}/rasu.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${RASU_MANIFEST_DIR}/icons/${size}x${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME rasu.png)
endforeach()
