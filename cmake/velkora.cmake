# Build functions shared by every part of Velkora. Each kind of target is one call; the functions
# reject arguments they do not know, so a typo fails the configure step instead of being ignored.

set(VELKORA_HOME ${CMAKE_BINARY_DIR}/home CACHE INTERNAL "Staged home folder")

# The folder tree of an installed home, staged in the build directory so that the program runs
# from the build tree exactly as from an installation.
function(velkora_stage_home)
  foreach(sub IN ITEMS Config Config/Ini Config/Shema Components System Plugin Help Save)
    file(MAKE_DIRECTORY ${VELKORA_HOME}/${sub})
  endforeach()
endfunction()

function(_velkora_reject_unparsed fn)
  if(ARGN)
    message(FATAL_ERROR "${fn}: unknown arguments: ${ARGN}")
  endif()
endfunction()

function(_velkora_qt_defines target)
  target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_FOREACH
                                               QT_NO_KEYWORDS)
endfunction()

# A static core library (no widgets required), position independent so that shared modules and
# test programs can both link it.
#   velkora_core_library(NAME SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(velkora_core_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS")
  _velkora_reject_unparsed(velkora_core_library ${ARG_UNPARSED_ARGUMENTS})
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
                                           CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  _velkora_qt_defines(${name})
endfunction()

# A shared module of the staged home: no "lib" prefix, hidden visibility (exports are marked),
# run paths relative to its own folder so that the home can be moved.
#   velkora_module(NAME FOLDER <folder below home, "." for the program folder>
#                  SOURCES ... [LIBS ...])
function(velkora_module name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FOLDER" "SOURCES;LIBS")
  _velkora_reject_unparsed(velkora_module ${ARG_UNPARSED_ARGUMENTS})
  if(NOT ARG_FOLDER)
    message(FATAL_ERROR "velkora_module(${name}): FOLDER is required")
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${VELKORA_HOME}/${ARG_FOLDER}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "$ORIGIN;$ORIGIN/.."
    INSTALL_RPATH "$ORIGIN;$ORIGIN/..")
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # In sanitizer builds the sanitizer runtimes come with the executable, not with each module.
  if(NOT VELKORA_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  _velkora_qt_defines(${name})
endfunction()

function(velkora_element_module name)
  velkora_module(${name} FOLDER Components ${ARGN})
endfunction()

function(velkora_system_module name)
  velkora_module(${name} FOLDER System ${ARGN})
endfunction()

function(velkora_plugin name)
  velkora_module(${name} FOLDER Plugin ${ARGN})
endfunction()

# A program of the staged home (the program folder is the home folder itself).
#   velkora_program(NAME SOURCES ... [LIBS ...] [EXPORTS])
# EXPORTS: the program exports its marked symbols (host exports found by modules through dlsym).
function(velkora_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "EXPORTS" "" "SOURCES;LIBS")
  _velkora_reject_unparsed(velkora_program ${ARG_UNPARSED_ARGUMENTS})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${VELKORA_HOME}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "$ORIGIN;$ORIGIN/System"
    INSTALL_RPATH "$ORIGIN;$ORIGIN/System")
  if(ARG_EXPORTS)
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  _velkora_qt_defines(${name})
endfunction()

# A GoogleTest program; its cases are discovered by CTest. Windows and Qt objects run on the
# offscreen platform, so discovery at build time needs no display. GUI: the test main creates a
# QApplication instead of a QCoreApplication.
# EXPORTS: the test program exports its marked symbols, as a host program does (DDEDataProc).
# Each test runs with VELKORA_HOME pointing at the staged home; the test main sets the offscreen
# platform when none is chosen.
#   velkora_test(NAME [GUI] [EXPORTS] SOURCES ... [LIBS ...])
function(velkora_test name)
  if(NOT VELKORA_TESTS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "GUI;EXPORTS" "" "SOURCES;LIBS")
  _velkora_reject_unparsed(velkora_test ${ARG_UNPARSED_ARGUMENTS})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    set(main velkora_guitestmain)
  else()
    set(main velkora_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${main} GTest::gtest GTest::gmock)
  if(ARG_EXPORTS)
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${VELKORA_HOME};${VELKORA_HOME}/System")
  # Tests write texts as plain literals: no QT_NO_CAST_FROM_ASCII here.
  target_compile_definitions(${name} PRIVATE QT_NO_FOREACH)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "VELKORA_HOME=${VELKORA_HOME}" TIMEOUT 120)
endfunction()

# A Google Benchmark program (never run by the tests).
function(velkora_benchmark name)
  if(NOT VELKORA_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS")
  _velkora_reject_unparsed(velkora_benchmark ${ARG_UNPARSED_ARGUMENTS})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES BUILD_RPATH "${VELKORA_HOME};${VELKORA_HOME}/System")
  _velkora_qt_defines(${name})
endfunction()

# A libFuzzer target, built only with VELKORA_FUZZ=ON and clang.
function(velkora_fuzzer name)
  if(NOT VELKORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS")
  _velkora_reject_unparsed(velkora_fuzzer ${ARG_UNPARSED_ARGUMENTS})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  _velkora_qt_defines(${name})
endfunction()
