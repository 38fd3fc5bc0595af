# SPDX-License-Identifier: Apache-2.0
# Build functions shared by every part of Velkora. Each kind of target is one call; the functions
# reject arguments they do not know, so a typo fails the configure step instead of being ignored.

set(VELKORA_HOME ${CMAKE_BINARY_DIR}/home CACHE INTERNAL "Staged home folder")
# The home folder of an installation, below the install prefix (/usr/lib/velkora in the Debian
# package).
set(VELKORA_INSTALL_HOME lib/velkora CACHE STRING "Installed home folder, below the prefix")

# The folder tree of an installed home, staged in the build directory so that the program runs
# from the build tree exactly as from an installation.
function(velkora_stage_home)
  foreach(sub IN ITEMS Config Config/Ini Config/Shema Components System Plugin Help Save)
    file(MAKE_DIRECTORY ${VELKORA_HOME}/${sub})
  endforeach()
endfunction()

# What is staged in the home is what an installation holds: a program or module still staged in
# the home folder once its directory is configured (test modules are built elsewhere) is
# installed into the same folder of the installed home and listed for the installer's package
# (global property VELKORA_HOME_TARGETS, entries "target=folder").
function(_velkora_install_staged target folder)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    get_target_property(output ${target} RUNTIME_OUTPUT_DIRECTORY)
  else()
    get_target_property(output ${target} LIBRARY_OUTPUT_DIRECTORY)
  endif()
  if(folder STREQUAL ".")
    set(staged ${VELKORA_HOME})
    set(destination ${VELKORA_INSTALL_HOME})
  else()
    set(staged ${VELKORA_HOME}/${folder})
    set(destination ${VELKORA_INSTALL_HOME}/${folder})
  endif()
  get_filename_component(output "${output}" ABSOLUTE)
  get_filename_component(staged "${staged}" ABSOLUTE)
  if(NOT output STREQUAL staged)
    return()
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${destination} LIBRARY DESTINATION ${destination})
  set_property(GLOBAL APPEND PROPERTY VELKORA_HOME_TARGETS "${target}=${folder}")
endfunction()

# Decided once the calling directory is configured, after any later change of the output folder.
function(_velkora_install_when_staged target folder)
  cmake_language(EVAL CODE
    "cmake_language(DEFER CALL _velkora_install_staged [[${target}]] [[${folder}]])")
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

# Layers, lowest first. Every library and module names its layer; it may link only libraries of
# its own layer or below, never a window library unless it is one, and the windowless layers may
# not reach Qt6::Widgets at all. velkora_check_layers() verifies it when the tree is configured.
#   foundation   codec, paths, dates, settings, meter-type descriptions, value formatting
#   driver       the meter link driver
#   contract     the element and system module contracts (elements are controls: widgets)
#   core         the windowless application core
#   elementhost  core parts that create layout elements: widgets only through the contract
#   windows      the program's windows
#   module       element modules, system modules, plug-ins
#   tool         the project's own tools (virtual meter, command line): no window library
set(_VELKORA_LAYER_RANK foundation=0 driver=1 contract=1 core=2 elementhost=2 windows=3 module=4
                        tool=3)
set(_VELKORA_WINDOWLESS foundation driver core)

function(_velkora_layer_rank layer out)
  foreach(pair IN LISTS _VELKORA_LAYER_RANK)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 rank)
    if(name STREQUAL layer)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "unknown layer '${layer}'")
endfunction()

function(_velkora_set_layer target layer)
  _velkora_layer_rank(${layer} rank)
  set_target_properties(${target} PROPERTIES VELKORA_LAYER ${layer})
  set_property(GLOBAL APPEND PROPERTY VELKORA_LAYERED_TARGETS ${target})
endfunction()

# A static library of one layer, position independent so that shared modules and test programs
# can both link it.
# OBJECT: linked whole into whatever links it (host exports that only dlsym finds).
#   velkora_library(NAME LAYER <layer> [OBJECT] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
function(velkora_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "OBJECT" "LAYER" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS")
  _velkora_reject_unparsed(velkora_library ${ARG_UNPARSED_ARGUMENTS})
  if(NOT ARG_LAYER)
    message(FATAL_ERROR "velkora_library(${name}): LAYER is required")
  endif()
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
                                           CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  # Headers are named from the project's root ("velkora/core/...") or, for the tools, from their
  # own parent folder ("metersim/...").
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/..)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  _velkora_qt_defines(${name})
  _velkora_set_layer(${name} ${ARG_LAYER})
endfunction()

# A header-only contract between two sides of a module boundary.
#   velkora_contract(NAME HEADERS ... [LIBS ...])
function(velkora_contract name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "HEADERS;LIBS")
  _velkora_reject_unparsed(velkora_contract ${ARG_UNPARSED_ARGUMENTS})
  add_library(${name} INTERFACE ${ARG_HEADERS})
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  _velkora_set_layer(${name} contract)
endfunction()

# Support code of test programs, benchmarks and fuzz targets (not layered).
#   velkora_test_library(NAME SOURCES ... [LIBS ...])
function(velkora_test_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS")
  _velkora_reject_unparsed(velkora_test_library ${ARG_UNPARSED_ARGUMENTS})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# The targets a target links, directly or through other libraries (targets only).
function(_velkora_link_closure target out)
  set(seen)
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo current)
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${current} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link} AND NOT link IN_LIST seen)
        list(APPEND seen ${link})
        list(APPEND todo ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_velkora_layer_of target out)
  set(layer "")
  if(TARGET ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased)
      set(target ${aliased})
    endif()
    get_target_property(layer ${target} VELKORA_LAYER)
    if(NOT layer)
      set(layer "")
    endif()
  endif()
  set(${out} "${layer}" PARENT_SCOPE)
endfunction()

function(_velkora_is_widgets target out)
  set(found FALSE)
  if(TARGET ${target})
    get_target_property(aliased ${target} ALIASED_TARGET)
    if(aliased STREQUAL "Qt6::Widgets" OR target STREQUAL "Qt6::Widgets")
      set(found TRUE)
    endif()
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Checks every layered target against the layering rules above; a breach stops the configure
# step naming the two targets.
function(velkora_check_layers)
  get_property(targets GLOBAL PROPERTY VELKORA_LAYERED_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(layer ${target} VELKORA_LAYER)
    _velkora_layer_rank(${layer} rank)
    _velkora_link_closure(${target} closure)
    foreach(link IN LISTS closure)
      _velkora_layer_of(${link} linked)
      _velkora_is_widgets(${link} widgets)
      if(widgets AND layer IN_LIST _VELKORA_WINDOWLESS)
        message(FATAL_ERROR "layering: ${target} (${layer}, windowless) links Qt6::Widgets")
      endif()
      if(NOT linked)
        continue()
      endif()
      _velkora_layer_rank(${linked} linkedRank)
      if(linkedRank GREATER rank)
        message(FATAL_ERROR "layering: ${target} (${layer}) links ${link} (${linked}), a higher layer")
      endif()
      if(linked STREQUAL "windows" AND NOT layer STREQUAL "windows")
        message(FATAL_ERROR "layering: ${target} (${layer}) links the window library ${link}")
      endif()
      if(linked IN_LIST _VELKORA_WINDOWLESS OR linked STREQUAL "contract")
        continue()
      endif()
    endforeach()
    # An element host reaches widgets only through the element contract.
    if(layer STREQUAL "elementhost")
      get_target_property(direct ${target} LINK_LIBRARIES)
      foreach(link IN LISTS direct)
        _velkora_is_widgets(${link} widgets)
        if(widgets)
          message(FATAL_ERROR "layering: ${target} (elementhost) links Qt6::Widgets itself")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# A shared module of the staged home: no "lib" prefix, hidden visibility (exports are marked),
# run paths relative to its own folder so that the home can be moved.
#   velkora_module(NAME FOLDER <folder below home, "." for the program folder>
#                  [LAYER <layer>, default module] SOURCES ... [LIBS ...])
function(velkora_module name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FOLDER;LAYER" "SOURCES;LIBS")
  _velkora_reject_unparsed(velkora_module ${ARG_UNPARSED_ARGUMENTS})
  if(NOT ARG_FOLDER)
    message(FATAL_ERROR "velkora_module(${name}): FOLDER is required")
  endif()
  if(NOT ARG_LAYER)
    set(ARG_LAYER module)
  endif()
  add_library(${name} SHARED ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${VELKORA_HOME}/${ARG_FOLDER}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "$ORIGIN;$ORIGIN/.."
    INSTALL_RPATH "$ORIGIN;$ORIGIN/..")
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  # In sanitizer builds the sanitizer runtimes come with the executable, not with each module.
  if(NOT VELKORA_FUZZ AND NOT VELKORA_SANITIZE)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  _velkora_qt_defines(${name})
  _velkora_set_layer(${name} ${ARG_LAYER})
  _velkora_install_when_staged(${name} ${ARG_FOLDER})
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

# A program. Staged in the home folder (the program folder is the home folder itself) unless
# LOCAL (a build tool or picture program, kept in its build folder).
#   velkora_program(NAME [EXPORTS] [WINDOWS] [LOCAL] [EXCLUDE_FROM_ALL] SOURCES ... [LIBS ...])
# EXPORTS: the program exports its marked symbols (host exports found by modules through dlsym).
# WINDOWS: the program shows the program's windows; without it no window library may be linked.
function(velkora_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "EXPORTS;WINDOWS;LOCAL;EXCLUDE_FROM_ALL" ""
                        "SOURCES;LIBS")
  _velkora_reject_unparsed(velkora_program ${ARG_UNPARSED_ARGUMENTS})
  if(ARG_EXCLUDE_FROM_ALL)
    add_executable(${name} EXCLUDE_FROM_ALL ${ARG_SOURCES})
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  if(ARG_LOCAL)
    set_target_properties(${name} PROPERTIES
      BUILD_RPATH "${VELKORA_HOME};${VELKORA_HOME}/System")
  else()
    set_target_properties(${name} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${VELKORA_HOME}
      BUILD_RPATH "$ORIGIN;$ORIGIN/System"
      INSTALL_RPATH "$ORIGIN;$ORIGIN/System")
    _velkora_install_when_staged(${name} .)
  endif()
  if(ARG_EXPORTS)
    set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  _velkora_qt_defines(${name})
  if(ARG_WINDOWS)
    _velkora_set_layer(${name} windows)
  else()
    _velkora_set_layer(${name} tool)
  endif()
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
