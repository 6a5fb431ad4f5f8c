# Helpers that turn a folder of sources into a target, so that adding a file
# never needs an edit of a CMakeLists.

# Precompiled headers, one per kind of target: the first target of a kind
# makes it, the others of that kind reuse it, so all of a kind must share their
# compile options (a header precompiled with other options can crash the compiler).
# The product's window code gets the Windows headers (winsock2.h before
# windows.h, which would bring in the old winsock); window-free code none, and
# no product code of a Windows build the standard headers: precompiled,
# mingw's inline wmemcpy loses its system-header status and -Werror stops at a
# false -Warray-bounds. The host builds (native, fuzz, bench), which have no
# such header, precompile the standard headers for the window-free code; the
# Windows builds still compile each file with only what it includes.
# The test programs, built without -Werror, get GoogleTest and the standard
# headers too.
set(CB_PCH_WINDOWS <winsock2.h> <ws2tcpip.h> <windows.h> <commctrl.h>)
set(CB_PCH_STD <algorithm> <array> <atomic> <cstdint> <functional> <memory> <mutex> <optional>
  <string> <string_view> <utility> <vector>)
set(CB_PCH_TEST <gtest/gtest.h> ${CB_PCH_STD})
set(CB_PCH_TEST_WINDOWS ${CB_PCH_WINDOWS} ${CB_PCH_TEST})
option(CB_PCH "Precompile the standard, Windows and GoogleTest headers" ON)

# cb_precompile(<target> <kind> HEADERS <headers...> [DEPS <targets...>])
# The first call of a kind makes a small library that only precompiles the
# headers (DEPS give it their include folders and definitions); every target of
# the kind reuses its header, so the targets' own definitions (a test
# program's data folder) never make the precompiled header unusable.
function(cb_precompile target kind)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  if(NOT CB_PCH)
    return()
  endif()
  set(owner cb_pch_${kind})
  if(NOT TARGET ${owner})
    add_library(${owner} STATIC ${CB_ROOT}/cmake/pch_owner.cpp)
    target_link_libraries(${owner} PRIVATE ${ARG_DEPS})
    target_precompile_headers(${owner} PRIVATE ${ARG_HEADERS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# Test programs compile as unity builds: up to CB_TEST_UNITY_BATCH test files
# per translation unit parse the headers once. cmake/unity_groups.py never puts
# two files that define the same file-scope name into one unit; a clash it
# cannot see (a macro one file defines and another uses as a name) is mended
# by renaming, or by setting SKIP_UNITY_BUILD_INCLUSION on the file in
# tests/CMakeLists.txt. Editing a test file regroups (cmake runs again).
set(CB_TEST_UNITY_BATCH 8 CACHE STRING "Test files per unity-build unit (0: no unity build)")
find_program(CB_PYTHON python3)

function(cb_unity_build target)
  if(NOT CB_TEST_UNITY_BATCH GREATER 0 OR NOT CB_PYTHON)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  execute_process(COMMAND ${CB_PYTHON} ${CB_ROOT}/cmake/unity_groups.py ${CB_ROOT} ${CB_TEST_UNITY_BATCH} ${sources}
    OUTPUT_VARIABLE groups COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(entry ${groups})
    string(REGEX MATCH "^([0-9]+)[|](.*)$" ignored "${entry}")
    set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP ${target}_${CMAKE_MATCH_1})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sources} ${CB_ROOT}/cmake/unity_groups.py)
endfunction()

# cb_gdiplus_sources(<out> <sources...>): the sources that include <gdiplus.h>.
# GDI+'s headers on top of the precompiled Windows headers use up GCC's
# column numbers: GCC then stops checking indentation in that translation
# unit and says so in a note on every build. Those units leave the check out.
function(cb_gdiplus_sources out)
  set(found)
  foreach(source IN LISTS ARGN)
    file(STRINGS ${source} line REGEX "^#include <gdiplus\\.h>" LIMIT_COUNT 1)
    if(line)
      list(APPEND found ${source})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# cb_folder_library(<name> <folder> [WINDOWS] [DEPS <targets...>])
# A static library of every .cpp in <folder> (not recursive). A folder without
# sources yet gives an interface library, so dependents link either way.
# WINDOWS marks a library of window code (its sources see windows.h precompiled).
function(cb_folder_library name folder)
  cmake_parse_arguments(ARG "WINDOWS" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CB_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    if(NOT CB_WINDOWS)
      cb_precompile(${name} product_std HEADERS ${CB_PCH_STD})
    elseif(ARG_WINDOWS)
      cb_precompile(${name} product_windows HEADERS ${CB_PCH_WINDOWS})
      cb_gdiplus_sources(gdiplus ${sources})
      if(gdiplus)
        set_source_files_properties(${gdiplus} PROPERTIES COMPILE_OPTIONS -Wno-misleading-indentation)
      endif()
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CB_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# cb_test_folder(<name> <folder> LABEL <label> [WINDOWS_ONLY] [DISPLAY] [DEPS <targets...>])
# One GoogleTest executable of every .cpp in tests/<folder>, run whole as one
# ctest test labelled <label>.wine or <label>.native. DISPLAY marks programs
# that use the X display, the foreground window or the clipboard: each takes
# one of the Wine harness's displays (the win64 test preset's resource spec).
function(cb_test_folder name folder)
  cmake_parse_arguments(ARG "WINDOWS_ONLY;DISPLAY" "LABEL" "DEPS" ${ARGN})
  if(ARG_WINDOWS_ONLY AND NOT CB_WINDOWS)
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CB_ROOT}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} cb_test_support GTest::gtest_main)
  cb_unity_build(${name})
  # Test programs build as unity units, which a per-file option would split.
  cb_gdiplus_sources(gdiplus ${sources})
  if(CB_WINDOWS AND gdiplus)
    target_compile_options(${name} PRIVATE -Wno-misleading-indentation)
  endif()
  if(CB_WINDOWS AND NOT ARG_LABEL STREQUAL "unit")
    cb_precompile(${name} test_windows HEADERS ${CB_PCH_TEST_WINDOWS} DEPS GTest::gtest)
  else()
    cb_precompile(${name} test HEADERS ${CB_PCH_TEST} DEPS GTest::gtest)
  endif()
  # The whole program is one ctest test (a failure names its cases in the
  # output), so every program proves it passes whole in one process, and no
  # process start is paid per case.
  if(CB_WINDOWS)
    set(label ${ARG_LABEL}.wine)
  else()
    set(label ${ARG_LABEL}.native)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # The programs with the most test files start first (a fresh build has no
  # timings from an earlier run), so that a long one does not start last.
  list(LENGTH sources cost)
  set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT 900 COST ${cost})
  if(ARG_DISPLAY)
    set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS displays:1)
  endif()
endfunction()
