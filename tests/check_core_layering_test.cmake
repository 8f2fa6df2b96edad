# Proves that check_core_layering.cmake catches what it is meant to catch: on a copy of the core
# it plants one include at a time and expects the check to fail (or, for an allowed include, to
# pass) with a message naming the fault.
#   cmake -DROOT=<src/core> -DCHECK=<check_core_layering.cmake> -DWORK=<scratch folder> -P check_core_layering_test.cmake
cmake_minimum_required(VERSION 3.24)
foreach(var ROOT CHECK WORK)
  if(NOT ${var})
    message(FATAL_ERROR "check_core_layering_test: pass -D${var}=...")
  endif()
endforeach()

# The first header of a floor, as a name relative to the core.
function(first_header floor out)
  file(GLOB headers RELATIVE ${ROOT} ${ROOT}/${floor}/*.h)
  list(SORT headers)
  list(GET headers 0 header)
  set(${out} ${header} PARENT_SCOPE)
endfunction()

first_header(shell shellHeader)
first_header(exchange exchangeHeader)
first_header(base baseHeader)
first_header(search searchHeader)
get_filename_component(exchangeName ${exchangeHeader} NAME)

# Each case: the floor of the file that gets the line | the planted line | what the check must say
# ("ok" for an include that is allowed).
set(cases
  "base|#include \"${shellHeader}\"|from floor shell, which base does not stand on"
  "library|#include \"../exchange/${exchangeName}\"|from floor exchange, which library does not stand on"
  "output|#include \"${searchHeader}\"|from floor search, which output does not stand on"
  "styles|#include \"${baseHeader}\"|from floor base, which styles does not stand on"
  "search|#include \"../../gui/shell/MainWindow.h\"|a file outside the core"
  "registers|#include <QWidget>|a GUI header"
  "shell|#include \"${baseHeader}\"|ok"
  "exchange|  #  include \"${shellHeader}\" // indented|from floor shell, which exchange does not stand on")

set(copy ${WORK}/src/core)
file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/ DESTINATION ${copy})
file(WRITE ${WORK}/src/gui/shell/MainWindow.h "#pragma once\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${copy} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The layering check fails on the unchanged copy already:\n${out}")
endif()

set(failures "")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 floor)
  list(GET parts 1 planted)
  list(GET parts 2 expected)

  file(GLOB victims ${copy}/${floor}/*.cpp)
  list(SORT victims)
  list(GET victims 0 victim)
  file(READ ${victim} text)
  file(WRITE ${victim} "${planted}\n${text}")

  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${copy} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(WRITE ${victim} "${text}")
  if(expected STREQUAL "ok")
    if(NOT rc EQUAL 0)
      list(APPEND failures "${floor}: '${planted}' is allowed, yet the check failed:\n${out}")
    endif()
  elseif(rc EQUAL 0)
    list(APPEND failures "${floor}: '${planted}' went unnoticed")
  else()
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${floor}: '${planted}' failed the check without saying '${expected}':\n${out}")
    endif()
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "The layering check misses planted faults:\n${text}")
endif()
message(STATUS "the layering check caught every planted include")
