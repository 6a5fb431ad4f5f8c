# Helpers that turn a folder of sources into a target, so that adding a file
# never needs an edit of a CMakeLists.

# cb_folder_library(<name> <folder> [DEPS <targets...>])
# A static library of every .cpp in <folder> (not recursive). A folder without
# sources yet gives an interface library, so dependents link either way.
function(cb_folder_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CB_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CB_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# cb_test_folder(<name> <folder> LABEL <label> [WINDOWS_ONLY] [DISPLAY] [DEPS <targets...>])
# One GoogleTest executable of every .cpp in tests/<folder>; each test case
# becomes a ctest test labelled <label>.wine or <label>.native. DISPLAY marks tests that use the X display, the
# foreground window or the clipboard: they run one at a time.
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
  target_compile_definitions(${name} PRIVATE CB_TEST_DATA_DIR="${CB_ROOT}/tests/${folder}"
    CB_ROOT_DIR="${CB_ROOT}" CB_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # One label per test (the discovery script cannot carry a list): "unit.native",
  # "window.wine"...; `ctest -L wine` selects by regular expression.
  if(CB_WINDOWS)
    set(label ${ARG_LABEL}.wine)
  else()
    set(label ${ARG_LABEL}.native)
  endif()
  set(props LABELS ${label} TIMEOUT 120)
  if(ARG_DISPLAY)
    list(APPEND props RESOURCE_LOCK display)
  endif()
  if(CB_WINDOWS AND ARG_LABEL STREQUAL "unit")
    # Window-free tests share nothing with the desktop: under Wine, where each
    # process start is costly, the whole program runs as one ctest test (a
    # failure names its cases in the output); natively each case is its own.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES LABELS ${label} TIMEOUT 900)
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${name}."
    PROPERTIES ${props})
endfunction()
