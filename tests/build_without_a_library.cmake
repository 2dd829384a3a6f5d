# Configures and builds the project with a library hidden, as on a machine
# without it: configure must say so in one line, naming the Debian
# package, and still build the tool; without a test library, without the
# tests.
#   cmake -DSOURCE=... -DBINARY=... -DHIDDEN=googletest|nlohmann-json|zlib -P build_without_a_library.cmake
file(REMOVE_RECURSE "${BINARY}")
set(tests_kept FALSE)
if(HIDDEN STREQUAL "zlib")
  set(hide -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON)
  set(expected "Archives left out, zlib not found (Debian: apt-get install zlib1g-dev): building the tool without them")
  set(tests_kept TRUE)
elseif(HIDDEN STREQUAL "googletest")
  set(hide -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DTALLYMAP_GTEST_SOURCE=)
  set(expected "Tests left out, GoogleTest not found (Debian: apt-get install libgtest-dev): building the tool alone")
else()
  # A folder without the header stands for a machine without the package.
  set(hide -DTALLYMAP_NLOHMANN_JSON=${BINARY}/no-such-folder)
  set(expected "Tests left out, nlohmann/json.hpp not found (Debian: apt-get install nlohmann-json3-dev): building the tool alone")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BINARY}" ${hide}
                RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configure failed without ${HIDDEN}:\n${output}")
endif()
string(FIND "${output}" "${expected}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "configure did not say in one line what is left out:\n${output}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY}" -j 4 --target tallymap
                RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT built EQUAL 0 OR NOT EXISTS "${BINARY}/tallymap")
  message(FATAL_ERROR "the tool did not build without ${HIDDEN}:\n${output}")
endif()
# The tool without zlib says so when it is given an archive, and fails it.
if(HIDDEN STREQUAL "zlib")
  file(WRITE "${BINARY}/release.zip" "PK")
  execute_process(COMMAND "${BINARY}/tallymap" --no-lev release.zip WORKING_DIRECTORY "${BINARY}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 255 OR NOT errors STREQUAL
     "tallymap: release.zip: this tallymap was built without zlib, and reads no archive\n")
    message(FATAL_ERROR "the tool without zlib did not refuse an archive (status ${status}):\n${errors}")
  endif()
endif()
if(NOT tests_kept AND EXISTS "${BINARY}/tests")
  message(FATAL_ERROR "tests were configured although ${HIDDEN} was hidden")
endif()
file(REMOVE_RECURSE "${BINARY}")
