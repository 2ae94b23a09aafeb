# Helpers shared by every component's CMakeLists.

include(${CMAKE_CURRENT_LIST_DIR}/Install.cmake)

# cadconv_test(NAME SOURCES src... LIBS lib...)
# A GoogleTest binary whose tests are discovered right before they run.
# Link GTest::gtest_main in LIBS unless the test brings its own main().
# Only with CADCONV_TESTS: call it inside the component's tests.
function(cadconv_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# cadconv_benchmark(NAME SOURCES src... LIBS lib... [DEFINITIONS def...]
#                   [DEPENDS target...])
# A Google Benchmark program in bin/, to run from a Release build; nothing
# without CADCONV_BENCHMARKS. DEFINITIONS are its compile definitions,
# DEPENDS what it loads at run time (server modules), built before it.
function(cadconv_benchmark name)
  if(NOT CADCONV_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;DEFINITIONS;DEPENDS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE ${B_DEFINITIONS})
  if(B_DEPENDS)
    add_dependencies(${name} ${B_DEPENDS})
  endif()
endfunction()

# cadconv_headers(NAME [LIBS lib...]): the include/ folder of the
# calling component as an interface target, for those who include its
# headers (class IDs, interfaces) without linking its code; LIBS are what
# those headers need.
function(cadconv_headers name)
  cmake_parse_arguments(I "" "" "LIBS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
  target_link_libraries(${name} INTERFACE ${I_LIBS})
endfunction()

# cadconv_reader(NAME [source...]): the reader of a converter component,
# which its server module, its tests, the benchmarks and the fuzz targets
# share: a static library, or an interface library when the reader is all
# in headers. Its users reach the component's src/ (the reader is no public
# API beyond the component) and what every reader builds on: the part
# model's interfaces (halcyra_interfaces), the maker's libraries and the
# COM server framework. Hidden visibility, as in the module it goes into.
# Link the component's headers (cadconv_headers) and anything else to it
# after.
function(cadconv_reader name)
  if(ARGN)
    add_library(${name} STATIC ${ARGN})
    set(scope PUBLIC)
    set_target_properties(${name} PROPERTIES
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} halcyra_interfaces vlmrtsconvert)
endfunction()

# cadconv_module(NAME [TEST] SOURCES...): a server module, a shared object
# loaded with dlopen. Only the symbols marked for export are visible.
# Modules not marked TEST are the system's server modules: installed into
# the server modules' folder and listed by cadconv_server_list().
function(cadconv_module name)
  cmake_parse_arguments(M "TEST" "" "" ${ARGN})
  add_library(${name} MODULE ${M_UNPARSED_ARGUMENTS})
  if(NOT M_TEST)
    set_property(GLOBAL APPEND PROPERTY CADCONV_SERVER_MODULES ${name})
    cadconv_install_target(${name} ${CADCONV_INSTALL_MODULEDIR})
  endif()
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
endfunction()

# cadconv_server_list(): call once, after every component. The system's
# server modules, in the order they were added, are the one list of them:
# servers.txt, one module's path a line, for scripts/run, and the interface
# target server_list, which gives a program the same paths as the compile
# definition CADCONV_SERVER_MODULES (string literals separated by commas)
# and builds every module before it.
function(cadconv_server_list)
  get_property(modules GLOBAL PROPERTY CADCONV_SERVER_MODULES)
  set(paths)
  foreach(module ${modules})
    list(APPEND paths "$<TARGET_FILE:${module}>")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/servers.txt
       CONTENT "$<JOIN:${paths},\n>\n")
  add_library(server_list INTERFACE)
  target_compile_definitions(server_list INTERFACE
    "CADCONV_SERVER_MODULES=\"$<JOIN:${paths},\"$<COMMA>\">\"")
  add_dependencies(server_list ${modules})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Resources.cmake)

# cadconv_fuzz(NAME SOURCES src... [LIBS lib...] [MODULES module...]
#              [SEEDS dir...] [ARGS arg...])
# Only with CADCONV_FUZZ (clang): a libFuzzer target, and a short run of it
# as a test (label fuzz; the target fuzz_targets builds them all). The code
# under test is instrumented as every library of the fuzz build is (the
# top-level CMakeLists.txt); the target links its library. MODULES: the
# server modules the target loads, built with it, each path given to it as
# <MODULE>_MODULE_PATH (lunkett: LUNKETT_MODULE_PATH). Whatever a run
# writes stays in the build: with SEEDS it keeps new inputs in a corpus
# folder of the build, seeded from the given folders (libFuzzer writes only
# into the first folder it is given), a crashing input is kept beside the
# corpus, and the temporary folder (TMPDIR) is one of the build.
function(cadconv_fuzz name)
  if(NOT CADCONV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;MODULES;SEEDS;ARGS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS}
                        -Wl,--whole-archive ${CADCONV_FUZZER_RUNTIME} -Wl,--no-whole-archive)
  foreach(module ${F_MODULES})
    string(TOUPPER ${module} variable)
    target_compile_definitions(${name} PRIVATE ${variable}_MODULE_PATH="$<TARGET_FILE:${module}>")
    add_dependencies(${name} ${module})
  endforeach()
  if(NOT TARGET fuzz_targets)
    add_custom_target(fuzz_targets)
  endif()
  add_dependencies(fuzz_targets ${name})
  set(corpus "")
  if(F_SEEDS)
    set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
    file(MAKE_DIRECTORY ${corpus})
  endif()
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}-tmp)
  file(MAKE_DIRECTORY ${scratch})
  add_test(NAME ${name}_smoke
           COMMAND ${name} -seed=1 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${name}-
                   ${F_ARGS} ${corpus} ${F_SEEDS}
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name}_smoke PROPERTIES LABELS fuzz)
  set_tests_properties(${name}_smoke PROPERTIES ENVIRONMENT TMPDIR=${scratch})
endfunction()

# cadconv_screen_test(NAME COMMAND cmd... [ENVIRONMENT var=value...])
# A test that runs on a virtual screen (xvfb-run, Qt platform xcb); left out
# with a note when xvfb-run is missing. Such tests take turns: xvfb-run's
# choice of a free display is not safe against another one starting at once.
function(cadconv_screen_test name)
  cmake_parse_arguments(S "" "" "COMMAND;ENVIRONMENT" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    message(STATUS "xvfb-run not found: no test ${name}")
    return()
  endif()
  add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24" ${S_COMMAND})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK virtual_screen)
  set_property(TEST ${name} PROPERTY ENVIRONMENT QT_QPA_PLATFORM=xcb ${S_ENVIRONMENT})
endfunction()
