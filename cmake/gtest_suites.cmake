# SPDX-License-Identifier: GPL-3.0-or-later
# One ctest test per GoogleTest suite: the cases of a suite run in one process (--gtest_filter=Suite.*), so a
# test program is started once a suite instead of once a case; a failure still names its case in the output.
#
# purlgate_gtest_suites(<target> [TIMEOUT seconds (a suite; default 600)] [ENVIRONMENT var=value...])
#   After each link the program lists its cases (--gtest_list_tests) and the list becomes the tests ctest
#   runs, named after the suites.
#
# In script mode (cmake -P, run by the build) it writes that list: -DPROGRAM= -DOUT= -DWORKDIR= -DTIMEOUT=
# -DENVIRONMENT= (a ;-list, with | for ;).

if(CMAKE_SCRIPT_MODE_FILE)
  execute_process(COMMAND "${PROGRAM}" --gtest_list_tests WORKING_DIRECTORY "${WORKDIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${errors}${listing}")
  endif()
  string(REPLACE "|" ";" environment "${ENVIRONMENT}")
  set(script "")
  set(count 0)
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # A suite is a line that starts in the first column, "Suite." or "Prefix/Suite/0.  # TypeParam = ...".
    if(line MATCHES "^([^ #][^ ]*)\\.")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script "add_test([=[${suite}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n"
             "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [=[${WORKDIR}]=]"
             " TIMEOUT ${TIMEOUT} ENVIRONMENT [=[${environment}]=])\n")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} lists no test suites")
  endif()
  file(WRITE "${OUT}.new" "${script}")
  file(RENAME "${OUT}.new" "${OUT}")
  return()
endif()

set(PURLGATE_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(purlgate_gtest_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  string(REPLACE ";" "|" environment "${ARG_ENVIRONMENT}")
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DOUT=${list_file}
            -DWORKDIR=${CMAKE_SOURCE_DIR} -DTIMEOUT=${ARG_TIMEOUT} "-DENVIRONMENT=${environment}"
            -P ${PURLGATE_GTEST_SUITES_SCRIPT}
    BYPRODUCTS ${list_file} VERBATIM)
  # ctest reads the list when it exists; before the first build it runs one test that says so.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [=[${list_file}]=])\n"
    "  include([=[${list_file}]=])\n"
    "else()\n"
    "  add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
