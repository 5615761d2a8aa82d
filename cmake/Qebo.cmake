# Shared build functions: a component, a COM server, a test program, fuzz targets.

# The linker script of a server built HIDDEN: the four entry points, nothing else.
set(QEBO_COMSERVER_MAP ${CMAKE_CURRENT_LIST_DIR}/comserver.map)

# qebo_component(<name> [LINK <libs>...] [TEST_LINK <libs>...] [USES_SERVERS <servers>...]
#                [NO_SERVER] [NO_TESTS])
# A component is a folder laid out as
#   include/<name>.h   public interfaces, CLSIDs, ProgIDs    -> <name>_headers (INTERFACE)
#   src/**/*.cpp       one class per file                    -> <name>_impl (STATIC)
#   src/module.cpp     the server's entries and object map   -> <name> (the COM server)
#   tests/*.cpp        GoogleTest cases                      -> <name>_tests
#   tests/fuzz/<x>_fuzz.cpp and <x>_corpus/                  -> fuzz target <name>_<x>_fuzz
# The implementation library is what the server, the tests, the benchmark and the fuzz targets
# share; LINK names what it uses (public, so its users get it too). The server exports only the
# Dll... entry points (hidden visibility) and is registered into the build's data root after
# linking. The tests depend on the component's own server and on USES_SERVERS, so the servers
# they create objects of are built and registered first; QEBO_SERVER_PATH names the server file.
# A benchmark links <name>_impl (bench/<name>/CMakeLists.txt).
function(qebo_component name)
  cmake_parse_arguments(ARG "NO_SERVER;NO_TESTS" "" "LINK;TEST_LINK;USES_SERVERS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})

  add_library(${name}_headers INTERFACE)
  target_include_directories(${name}_headers INTERFACE ${dir}/include)

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/src/*.cpp)
  list(REMOVE_ITEM sources ${dir}/src/module.cpp)
  add_library(${name}_impl STATIC ${sources})
  target_include_directories(${name}_impl PUBLIC ${dir}/src)
  target_link_libraries(${name}_impl PUBLIC ${name}_headers ${ARG_LINK})
  set_target_properties(${name}_impl PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)

  if(NOT ARG_NO_SERVER)
    qebo_com_server(${name} SOURCES ${dir}/src/module.cpp LINK ${name}_impl HIDDEN)
  endif()

  if(NOT ARG_NO_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
    if(tests AND QEBO_BUILD_TESTS)
      qebo_test(${name}_tests SOURCES ${tests} LINK ${name}_impl ${ARG_TEST_LINK})
      if(NOT ARG_NO_SERVER)
        add_dependencies(${name}_tests ${name})
        target_compile_definitions(${name}_tests PRIVATE QEBO_SERVER_PATH="$<TARGET_FILE:${name}>")
      endif()
      foreach(server IN LISTS ARG_USES_SERVERS)
        add_dependencies(${name}_tests ${server})
      endforeach()
    endif()
  endif()
  qebo_fuzz_library(${name} ${name}_impl)
endfunction()

# qebo_com_server(<name> SOURCES ... [LINK ...] [INCLUDES ...] [HIDDEN])
# A shared library that exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
# DllUnregisterServer. The build registers it into the build-tree data root, which tests copy.
# HIDDEN: nothing else is exported, so one server's classes never stand in for another's.
function(qebo_com_server name)
  cmake_parse_arguments(ARG "HIDDEN" "" "SOURCES;LINK;INCLUDES" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${ARG_INCLUDES})
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  if(ARG_HIDDEN)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${name} PRIVATE -Wl,--version-script=${QEBO_COMSERVER_MAP})
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${QEBO_COMSERVER_MAP})
  endif()
  add_dependencies(${name} regsvr)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env QEBO_ROOT=${QEBO_BUILD_ROOT} ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:regsvr> $<TARGET_FILE:${name}>
    COMMENT "Registering ${name}"
    VERBATIM)
endfunction()

# qebo_test(<name> SOURCES ... [LINK ...] [TIMEOUT <s>])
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

# qebo_fuzz_library(<module> <library>)
# The library a module's fuzz targets link. Components get theirs from qebo_component; a
# platform module links its own shared library (the target named like its folder) unless it
# says otherwise here.
function(qebo_fuzz_library module library)
  set_property(GLOBAL PROPERTY QEBO_FUZZ_LINK_${module} ${library})
endfunction()

# Finds <kind>/<module>/tests/fuzz/<x>_fuzz.cpp everywhere. With QEBO_FUZZ on, each becomes a
# libFuzzer program <module>_<x>_fuzz (target qebo_fuzzers builds them all) and the list of them
# with their seed corpora goes to fuzz-targets.txt in the build folder, for scripts/fuzz.sh.
# In the ordinary build each becomes the test <module>_<x>_replay instead: the entry point run
# once on every input of the seed corpus, so inputs that once crashed are tried on every run.
function(qebo_add_fuzz_targets)
  if(NOT QEBO_FUZZ AND NOT QEBO_BUILD_TESTS)
    return()
  endif()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/*/*/tests/fuzz/*_fuzz.cpp)
  if(QEBO_FUZZ)
    add_custom_target(qebo_fuzzers)
  endif()
  set(list "")
  foreach(file IN LISTS fuzzers)
    get_filename_component(fuzzdir ${file} DIRECTORY)
    get_filename_component(testdir ${fuzzdir} DIRECTORY)
    get_filename_component(moddir ${testdir} DIRECTORY)
    get_filename_component(module ${moddir} NAME)
    get_filename_component(stem ${file} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" x ${stem})
    get_property(library GLOBAL PROPERTY QEBO_FUZZ_LINK_${module})
    if(NOT library)
      set(library ${module})
    endif()
    set(corpus ${fuzzdir}/${x}_corpus)
    if(QEBO_FUZZ)
      set(target ${module}_${x}_fuzz)
      add_executable(${target} ${file})
      target_link_options(${target} PRIVATE -fsanitize=fuzzer)
      add_dependencies(qebo_fuzzers ${target})
      string(APPEND list "${target}\t$<TARGET_FILE:${target}>\t${corpus}\n")
    else()
      set(target ${module}_${x}_replay)
      add_executable(${target} ${file})
      target_link_libraries(${target} PRIVATE qebo_fuzz_replay)
      add_test(NAME ${target} COMMAND ${target} ${corpus})
      set(root ${CMAKE_BINARY_DIR}/fuzz-replay/${target})
      file(MAKE_DIRECTORY ${root})
      set_tests_properties(${target} PROPERTIES TIMEOUT 300 ENVIRONMENT "QEBO_ROOT=${root}")
    endif()
    target_include_directories(${target} PRIVATE ${moddir} ${moddir}/src ${testdir})
    target_link_libraries(${target} PRIVATE ${library})
  endforeach()
  if(QEBO_FUZZ)
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets.txt CONTENT "${list}")
  endif()
endfunction()
