# Sanitizers for every target when asked for, and always under the fuzzer;
# any report ends the process with a failure.
if(MONOFRAME_SANITIZE OR MONOFRAME_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(MONOFRAME_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings for every target of ours; errors too when MONOFRAME_WERROR is on (CI).
function(monoframe_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
  if(MONOFRAME_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# add_monoframe_test(NAME SOURCES... [LIBS lib...] [PROPERTIES prop value...]): one GoogleTest
# program, registered with CTest.
find_package(GTest REQUIRED)
include(GoogleTest)
function(add_monoframe_test name)
  cmake_parse_arguments(ARG "" "" "LIBS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  monoframe_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "MONOFRAME_BUILD_DIR=${CMAKE_BINARY_DIR}" ${ARG_PROPERTIES})
endfunction()
