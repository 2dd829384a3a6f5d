# Configures and builds the project with GoogleTest hidden, as on a machine
# without it: configure must say so and still build the tool.
#   cmake -DSOURCE=... -DBINARY=... -P build_without_googletest.cmake
file(REMOVE_RECURSE "${BINARY}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configure failed without GoogleTest:\n${output}")
endif()
if(NOT output MATCHES "GoogleTest not found: building the tool without its tests")
  message(FATAL_ERROR "configure did not say that the tests are left out:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY}" -j 4
                RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT built EQUAL 0 OR NOT EXISTS "${BINARY}/tallymap")
  message(FATAL_ERROR "the tool did not build without GoogleTest:\n${output}")
endif()
if(EXISTS "${BINARY}/tests")
  message(FATAL_ERROR "tests were configured although GoogleTest was hidden")
endif()
file(REMOVE_RECURSE "${BINARY}")
