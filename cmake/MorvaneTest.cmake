# How tests are registered with CTest, and how tests that share the one X display keep out of
# each other's way.
#
# The README's test command runs every test under tools/with-x11, several tests at a time: a few
# Xvfb displays, each with its window manager, which it names to CTest as the resources
# "x11_displays" (one slot each; DISPLAY is the first of them). One rule decides how a test
# program that uses the display is registered:
#  - X11_POINTER: a test that maps a window on the display (a dialog, a page, a program that
#    shows one), moves or clicks the pointer, or takes the keyboard focus. It is labelled "x11"
#    and takes one display to itself (RESOURCE_GROUPS x11_displays:1; the program sets DISPLAY
#    to the one granted, platform/tests/X11DisplaySlot.cpp): while it runs, no other test's
#    window can cover the point it clicks or take its focus, and no other test moves the pointer
#    under it. Such tests on different displays run side by side.
#  - LABELS x11 without X11_POINTER: a test that only talks to the X server (reads the screen
#    size, posts a message, connects and fails cleanly) and never maps a window. It runs on
#    DISPLAY.
#  - A widget test that needs no display at all sets QT_QPA_PLATFORM=offscreen itself and needs
#    neither.
# A test that needs the machine to itself (a whole calibration played in real time by a simulated
# user who watches the screen: on a busy machine its looks come late and the calibration comes
# out poor) also passes RUN_SERIAL. Such tests have a high COST, so a run starts with them, one
# after another, and the other tests then share the machine; a test that only covers its
# display's screen needs no RUN_SERIAL, as its display is its own.

# _morvane_take_own_display(<target> <labels variable> <properties variable>)
# What X11_POINTER gives the tests of <target> under the rule above: the label x11, one display
# to itself, and the code that takes the display granted.
macro(_morvane_take_own_display target labels_variable properties_variable)
  list(APPEND ${labels_variable} x11)
  list(APPEND ${properties_variable} RESOURCE_GROUPS x11_displays:1)
  target_link_libraries(${target} PRIVATE platform_x11_display_slot)
endmacro()

# A test program is registered with CTest in one of two ways:
#  - whole: one CTest test, named after the program, runs all its tests in one process. Most
#    programs: their tests take a fraction of a second each, and a process per test spent more
#    time starting (the program, its Qt application, the sanitizers' runtime) than testing
#    (`vistrel_program_sheet_test` 30 s one by one against 4 s whole, `ravix_views_offscreen_test`
#    84 against 22, the sanitizer build's `vistrel_app_core_test` 49 against 11). A failure names
#    its tests in the output; `build/bin/<program> --gtest_filter=<Suite.Test>` runs one.
#  - each test on its own (GoogleTest's discovery), for a program whose tests are long (a TIMEOUT
#    above the default 120 s: journeys, Ravix started and ended as a process) or need the machine
#    to themselves (RUN_SERIAL): they spread over the displays and cores, and each has its own
#    time-out. Also for a program that says PROCESS_PER_TEST: its tests share a library that keeps
#    its state for the life of the process (the hook library, which the program unloads after
#    each pass). And in the ThreadSanitizer build: a thread an earlier test left (the exchange
#    library's capture thread stays with the loaded library) is reported at the exit of a process
#    a later test forks, which then fails; a report there belongs to the test that caused it.

# The seconds a whole program may take; its tests' own TIMEOUT is for each test.
set(MORVANE_WHOLE_PROGRAM_TIMEOUT 900)

# _morvane_register_program_test(<test name> <target> <arguments> <labels> <environment>
#                                <properties...>)
# Registers one CTest test that runs <target> whole (or the tests a --gtest_filter among
# <arguments> names), with <labels>, the variables of
# <environment> and of any ENVIRONMENT among the other test properties (pairs of name and value),
# through an include file of the directory's tests, as GoogleTest's discovery registers its tests:
# morvane_limit_gui_tests can then leave out the tests of a program it leaves out of the build.
function(_morvane_register_program_test test_name target arguments labels environment)
  set(content "add_test([==[${test_name}]==] [==[$<TARGET_FILE:${target}>]==]")
  foreach(argument IN LISTS arguments)
    string(APPEND content " [==[${argument}]==]")
  endforeach()
  string(APPEND content ")\n")
  string(APPEND content "set_tests_properties([==[${test_name}]==] PROPERTIES\n"
    "  WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==]\n")
  set(property_name)
  foreach(item IN LISTS ARGN)
    if(NOT property_name)
      set(property_name ${item})
    elseif(property_name STREQUAL "ENVIRONMENT")
      list(APPEND environment ${item})
      set(property_name)
    else()
      string(APPEND content "  ${property_name} [==[${item}]==]\n")
      set(property_name)
    endif()
  endforeach()
  if(property_name)
    message(FATAL_ERROR "${test_name}: test property ${property_name} has no value")
  endif()
  foreach(list_property IN ITEMS labels environment)
    if(${list_property})
      string(TOUPPER ${list_property} property_name)
      string(APPEND content "  ${property_name} [==[${${list_property}}]==]\n")
    endif()
  endforeach()
  string(APPEND content ")\n")
  set(file "${CMAKE_CURRENT_BINARY_DIR}/${target}[${test_name}]_include.cmake")
  file(GENERATE OUTPUT "${file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${file}")
endfunction()

# _morvane_passed_options(<out> <flags...>)
# The flags among <flags> that the caller's cmake_parse_arguments(ARG ...) found, and TIMEOUT with
# its value when it was given: what a registration passes on to morvane_discover_tests.
macro(_morvane_passed_options out)
  set(${out})
  foreach(option IN ITEMS ${ARGN})
    if(ARG_${option})
      list(APPEND ${out} ${option})
    endif()
  endforeach()
  if(ARG_TIMEOUT)
    list(APPEND ${out} TIMEOUT ${ARG_TIMEOUT})
  endif()
endmacro()

# morvane_discover_tests(<target> [X11_POINTER] [RUN_SERIAL [SERIAL_TESTS <filter>]]
#                        [PROCESS_PER_TEST] [TIMEOUT <seconds>] [LABELS <label>]
#                        [PROPERTIES <properties...>])
# Registers the tests of an existing test program with CTest, whole or each on its own (above),
# under the display rule. TIMEOUT, for each test, defaults to 120 s. PROPERTIES: more test
# properties (an ENVIRONMENT, say), each a name and one value. SERIAL_TESTS: where only some of
# the program's tests need the machine to themselves (a whole calibration played in real time,
# beside tests of the same windows that are not), a GoogleTest filter that names them: only those
# run alone, and the others are registered as without RUN_SERIAL, beside other tests, since every
# test that runs alone keeps the rest of the run waiting.
function(morvane_discover_tests target)
  cmake_parse_arguments(ARG "X11_POINTER;RUN_SERIAL;PROCESS_PER_TEST"
    "TIMEOUT;SERIAL_TESTS;_TEST_FILTER" "LABELS;PROPERTIES" ${ARGN})
  if(ARG_SERIAL_TESTS)
    if(NOT ARG_RUN_SERIAL)
      message(FATAL_ERROR "${target}: SERIAL_TESTS without RUN_SERIAL")
    endif()
    _morvane_passed_options(shared X11_POINTER PROCESS_PER_TEST)
    morvane_discover_tests(${target} ${shared} RUN_SERIAL _TEST_FILTER "${ARG_SERIAL_TESTS}"
      LABELS ${ARG_LABELS} PROPERTIES ${ARG_PROPERTIES})
    morvane_discover_tests(${target} ${shared} _TEST_FILTER "-${ARG_SERIAL_TESTS}"
      LABELS ${ARG_LABELS} PROPERTIES ${ARG_PROPERTIES})
    return()
  endif()
  set(test_by_test FALSE)
  if(ARG_RUN_SERIAL OR ARG_PROCESS_PER_TEST OR (ARG_TIMEOUT AND ARG_TIMEOUT GREATER 120) OR
     MORVANE_SANITIZE MATCHES "thread")
    set(test_by_test TRUE)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(labels ${ARG_LABELS})
  set(properties)
  if(ARG_X11_POINTER)
    _morvane_take_own_display(${target} labels properties)
  endif()
  if(ARG_RUN_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE COST 1000)
  endif()
  list(REMOVE_DUPLICATES labels)
  list(LENGTH labels label_count)
  if(label_count GREATER 1)
    # gtest_discover_tests flattens its PROPERTIES: a second label would be read as a property.
    message(FATAL_ERROR "${target}: one label per test program (${labels})")
  endif()
  list(APPEND properties ${ARG_PROPERTIES})
  if(NOT test_by_test)
    set(arguments)
    if(ARG__TEST_FILTER)
      set(arguments --gtest_filter=${ARG__TEST_FILTER})
    endif()
    _morvane_register_program_test(${target} ${target} "${arguments}" "${labels}" ""
      TIMEOUT ${MORVANE_WHOLE_PROGRAM_TIMEOUT} ${properties})
    return()
  endif()
  if(labels)
    list(APPEND properties LABELS ${labels})
  endif()
  set(filter)
  if(ARG__TEST_FILTER)
    set(filter TEST_FILTER ${ARG__TEST_FILTER})
  endif()
  # The programs list their tests when CTest runs (under tools/with-x11's run-time folder and
  # the test run's settings), not when they are built: a test program loads the exchange library
  # at its start, which opens the named objects of the real, unprefixed exchange.
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    ${filter}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${properties})
endfunction()

# morvane_add_whole_program_test(<test name> <target> [X11_POINTER] [LABELS <labels...>]
#                                [ENVIRONMENT <variables...>] [PROPERTIES <properties...>])
# Registers one more CTest test that runs every test of an existing test program in one process
# (a run under another locale, say), under the display rule; its time-out is a whole program's.
# ENVIRONMENT: variables (NAME=value) it runs with, beside those of an ENVIRONMENT property.
function(morvane_add_whole_program_test test_name target)
  cmake_parse_arguments(ARG "X11_POINTER" "" "LABELS;ENVIRONMENT;PROPERTIES" ${ARGN})
  set(labels ${ARG_LABELS})
  set(properties)
  if(ARG_X11_POINTER)
    _morvane_take_own_display(${target} labels properties)
  endif()
  list(REMOVE_DUPLICATES labels)
  _morvane_register_program_test(${test_name} ${target} "" "${labels}" "${ARG_ENVIRONMENT}"
    TIMEOUT ${MORVANE_WHOLE_PROGRAM_TIMEOUT} ${properties} ${ARG_PROPERTIES})
endfunction()

# morvane_test_environment_defaults(<target> <test properties...>)
# The variables of an ENVIRONMENT among the properties are also the program's own defaults, set
# at its start where the environment lacks them: the program run whole, without CTest, runs as
# under CTest (Qt's offscreen platform with its screens, say).
function(morvane_test_environment_defaults target)
  set(entries)
  set(in_environment FALSE)
  foreach(item IN LISTS ARGN)
    if(item STREQUAL "ENVIRONMENT")
      set(in_environment TRUE)
    elseif(in_environment AND item MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=(.*)$")
      string(REPLACE "\\" "\\\\" value "${CMAKE_MATCH_2}")
      string(REPLACE "\"" "\\\"" value "${value}")
      string(APPEND entries "    {\"${CMAKE_MATCH_1}\", \"${value}\"},\n")
    else()
      set(in_environment FALSE)
    endif()
  endforeach()
  if(entries STREQUAL "")
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_environment_defaults.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [=[
// Generated by morvane_test_environment_defaults: the test environment CTest gives this program,
// set at its start where the environment lacks it.
#include <cstdlib>

namespace {
struct EnvironmentDefaults {
  EnvironmentDefaults() {
    const struct {
      const char* name;
      const char* value;
    } defaults[] = {
@entries@    };
    for (const auto& d : defaults) setenv(d.name, d.value, 0);
  }
} const environmentDefaults;
}  // namespace
]=] @ONLY)
  target_sources(${target} PRIVATE ${source})
endfunction()

# morvane_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#                  [X11_POINTER] [RUN_SERIAL [SERIAL_TESTS <filter>]] [PROCESS_PER_TEST]
#                  [TIMEOUT <seconds>] [PROPERTIES <properties...>])
# Builds one GoogleTest program into build/bin and registers its tests with CTest
# (morvane_discover_tests: X11_POINTER, RUN_SERIAL, SERIAL_TESTS, PROCESS_PER_TEST and TIMEOUT as
# there).
function(morvane_add_test name)
  cmake_parse_arguments(ARG "X11_POINTER;RUN_SERIAL;PROCESS_PER_TEST" "TIMEOUT;SERIAL_TESTS"
    "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  morvane_test_environment_defaults(${name} ${ARG_PROPERTIES})
  _morvane_passed_options(options X11_POINTER RUN_SERIAL PROCESS_PER_TEST)
  if(ARG_SERIAL_TESTS)
    list(APPEND options SERIAL_TESTS ${ARG_SERIAL_TESTS})
  endif()
  morvane_discover_tests(${name} ${options}
    LABELS ${ARG_LABELS}
    PROPERTIES ${ARG_PROPERTIES})
  if("tsan" IN_LIST ARG_LABELS)
    add_dependencies(morvane_tsan_tests ${name})
  endif()
endfunction()

# Test programs labelled "tsan" are also built and run in the ThreadSanitizer build.
if(NOT TARGET morvane_tsan_tests)
  add_custom_target(morvane_tsan_tests)
endif()

# MORVANE_GUI_TESTS: in a build with the GUI, the test programs that need it (they use Qt, or
# start a program that does) which are built by default and registered with CTest: ALL, or a
# list of their names. The test command's sanitizer build builds the non-GUI libraries with their
# tests and only the few GUI test programs it runs, in one build.
set(MORVANE_GUI_TESTS ALL CACHE STRING
  "With the GUI: the test programs that need it to build and register (ALL or their names)")

# Sets <out> to TRUE when <target> uses Qt, or depends on a target that does (a program that it
# starts, a file that a Qt program makes).
function(_morvane_needs_gui target out)
  get_property(known GLOBAL PROPERTY _morvane_needs_gui_${target} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY _morvane_needs_gui_${target})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  set_property(GLOBAL PROPERTY _morvane_needs_gui_${target} FALSE)
  set(answer FALSE)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "UTILITY" AND NOT type STREQUAL "INTERFACE_LIBRARY")
    _morvane_reaches(${target} LINK_LIBRARIES "^Qt6::" answer)
  endif()
  if(NOT answer)
    get_target_property(dependencies ${target} MANUALLY_ADDED_DEPENDENCIES)
    foreach(dependency IN LISTS dependencies)
      if(TARGET ${dependency})
        _morvane_needs_gui(${dependency} needs)
        if(needs)
          set(answer TRUE)
          break()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY _morvane_needs_gui_${target} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# morvane_limit_gui_tests()
# Applies MORVANE_GUI_TESTS: every target that needs the GUI and is not named leaves the default
# build, and the tests of such a program are not registered (CTest lists no test whose program
# is not built). What a named program needs is still built, as its dependency. Called once, at
# the end of the top CMakeLists.
function(morvane_limit_gui_tests)
  if(NOT MORVANE_WITH_GUI OR MORVANE_GUI_TESTS STREQUAL "ALL")
    return()
  endif()
  foreach(name IN LISTS MORVANE_GUI_TESTS)
    if(NOT TARGET ${name})
      message(FATAL_ERROR "MORVANE_GUI_TESTS: no test program ${name}")
    endif()
  endforeach()
  _morvane_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    if(target IN_LIST MORVANE_GUI_TESTS)
      continue()
    endif()
    _morvane_needs_gui(${target} needs)
    if(NOT needs)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
    # A program's tests are registered through <target>[<n>]_include.cmake (GoogleTest's
    # discovery) or <target>[<test name>]_include.cmake (a whole program).
    get_target_property(binary_dir ${target} BINARY_DIR)
    get_property(includes DIRECTORY ${binary_dir} PROPERTY TEST_INCLUDE_FILES)
    string(REPLACE "+" "\\+" name "${target}")
    list(FILTER includes EXCLUDE REGEX "/${name}\\[.+\\]_include\\.cmake$")
    set_property(DIRECTORY ${binary_dir} PROPERTY TEST_INCLUDE_FILES ${includes})
  endforeach()
endfunction()
