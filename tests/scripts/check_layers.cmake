# The layer rule: a folder includes only from itself and the folders below it.
# Reads every #include "…" of the product folders and fails on one that points
# up. Run by ctest: cmake -DROOT=<source tree> -P check_layers.cmake
cmake_minimum_required(VERSION 3.25)

# Each folder with the top folders it may include from (itself included).
#   common      the common library, below everything
#   engine      the expression engine: common only
#   framework   forms and controls of both deliverables: common only
#   calculator  calcboard: common, engine, framework
#   chat        Careline, which carries neither the calculator nor its engine
set(layers common engine framework calculator chat)
set(allowed_common     common)
set(allowed_engine     common engine)
set(allowed_framework  common framework)
set(allowed_calculator common engine framework calculator)
set(allowed_chat       common framework chat)

if(NOT ROOT)
  message(FATAL_ERROR "check_layers.cmake: pass -DROOT=<source tree>")
endif()

set(faults "")
set(files_read 0)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp ${ROOT}/${layer}/*.rc)
  foreach(source IN LISTS sources)
    math(EXPR files_read "${files_read} + 1")
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
      # Only paths from the root name a layer; a bare file name is a local or generated one.
      if(NOT target MATCHES "^([^/]+)/")
        continue()
      endif()
      set(top ${CMAKE_MATCH_1})
      if(NOT top IN_LIST layers)
        continue()
      endif()
      if(NOT top IN_LIST allowed_${layer})
        string(REPLACE ";" ", " may "${allowed_${layer}}")
        string(APPEND faults "  ${source}: #include \"${target}\" (${layer} may include ${may})\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(files_read EQUAL 0)
  message(FATAL_ERROR "check_layers.cmake: no sources under ${ROOT}")
endif()
if(faults)
  message(FATAL_ERROR "Includes that point up a layer:\n${faults}")
endif()
message(STATUS "Layers: ${files_read} files, no include points up")
