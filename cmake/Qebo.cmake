# Shared build functions: a COM server, a test program.

# qebo_com_server(<name> SOURCES ... [LINK ...] [INCLUDES ...])
# A shared library that exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
# DllUnregisterServer. The build registers it into the build-tree data root, which tests copy.
function(qebo_com_server name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK;INCLUDES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  if(TARGET regsvr)
    add_dependencies(${name} regsvr)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E env QEBO_ROOT=${QEBO_BUILD_ROOT} ASAN_OPTIONS=detect_leaks=0
              $<TARGET_FILE:regsvr> $<TARGET_FILE:${name}>
      COMMENT "Registering ${name}"
      VERBATIM)
  endif()
endfunction()

# qebo_test(<name> SOURCES ... [LINK ...])
# A GoogleTest program registered with CTest. Its main gives it a fresh data root (a copy of
# the build-tree root with the registered servers), removed when it ends.
function(qebo_test name)
  if(NOT QEBO_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE qebo_testmain GTest::gtest GTest::gmock ${ARG_LINK})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QEBO_SEED_ROOT=${QEBO_BUILD_ROOT};QEBO_SOURCE_DIR=${CMAKE_SOURCE_DIR};QT_QPA_PLATFORM=offscreen")
endfunction()
