# Runs the evaluation driver on INPUT and compares its output with EXPECTED
# line by line, naming the first line that differs.
cmake_policy(SET CMP0007 NEW)
execute_process(
  COMMAND ${EMULATOR} ${DRIVER}
  INPUT_FILE ${INPUT}
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "evalline exited with ${status}: ${errors}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  string(REPLACE "\n" ";" actualLines "${actual}")
  string(REPLACE "\n" ";" expectedLines "${expected}")
  list(LENGTH expectedLines count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET expectedLines ${i} want)
    list(LENGTH actualLines have)
    set(got "<missing>")
    if(i LESS have)
      list(GET actualLines ${i} got)
    endif()
    if(NOT got STREQUAL want)
      math(EXPR lineNumber "${i} + 1")
      message(FATAL_ERROR "line ${lineNumber}: expected [${want}] got [${got}]")
    endif()
  endforeach()
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${actual}")
endif()
message(STATUS "evalline: every line as expected")
