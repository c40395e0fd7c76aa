# Which folder of src/ may include which (ctest "include_layers"):
#
#   cmake -DSRC=<source>/src -P tests/tools/include_layers.cmake
#
# The folders stand on levels; a file includes headers of its own folder
# and of folders on lower levels only, never of a folder on its own level
# or above. So no two folders include each other, and a new folder has to
# be given its place here before anything may include it.
#
#   0  common      status and results, JSON and argument reading, UTF-8
#                  repair, base64, SipHash, path text, word joiners
#   1  platform    the operating system: folders, errors, the file-system
#                  seam, link-safe opening, HTTPS, the start-up pieces
#   2  assets      the embedded front end
#      sql         the SQL bridge and the encrypted backup file
#   3  manifest    the compiled-in configuration and its permission table
#   4  acl         the checks of every page call against that table
#   5  core        the core: plugin interface, window port, dispatch
#   6  commands    the application's commands
#      plugins     the plugins
#   7  host_stdio  the test host
#      host_gtk    the app
#
# Why: a loop between two folders means neither can be understood, tested
# or changed alone. The core declares the command dispatcher
# (core/dispatcher.h) and the commands define it, so the core names none of
# them.

cmake_minimum_required(VERSION 3.25)

# One entry a level, from the bottom; folders of one level joined by ",".
set(levels common platform "assets,sql" manifest acl core "commands,plugins" "host_stdio,host_gtk")

if(NOT SRC)
  message(FATAL_ERROR "usage: cmake -DSRC=<source>/src -P include_layers.cmake")
endif()

set(level 0)
set(known "")
foreach(group IN LISTS levels)
  string(REPLACE "," ";" names "${group}")
  foreach(name IN LISTS names)
    set(level_of_${name} ${level})
    list(APPEND known ${name})
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
set(faults "")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY ${SRC}/${folder})
    continue()
  endif()
  if(NOT folder IN_LIST known)
    string(APPEND faults "\n  src/${folder} has no level in tests/tools/include_layers.cmake")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SRC} ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp ${SRC}/${folder}/*.c)
  foreach(source IN LISTS sources)
    file(STRINGS ${SRC}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"/]+)/.*$" "\\1" target "${line}")
      if(target STREQUAL folder OR NOT IS_DIRECTORY ${SRC}/${target})
        continue()
      endif()
      if(NOT target IN_LIST known)
        string(APPEND faults "\n  src/${source} includes src/${target}, which has no level")
      elseif(NOT level_of_${target} LESS level_of_${folder})
        string(STRIP "${line}" line)
        string(APPEND faults "\n  src/${source}: ${line} (${folder} is on level ${level_of_${folder}}, ${target} on ${level_of_${target}})")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "includes against the folder levels:${faults}")
endif()
message(STATUS "every include of src/ goes to its own folder or a lower level")
