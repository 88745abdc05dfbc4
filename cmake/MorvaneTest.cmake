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

# morvane_discover_tests(<target> [X11_POINTER] [RUN_SERIAL] [TEST_PREFIX <prefix>]
#                        [TIMEOUT <seconds>] [LABELS <labels...>] [PROPERTIES <properties...>])
# Registers each GoogleTest test of an existing test program with CTest, under the rule above.
# TIMEOUT defaults to 120 s. PROPERTIES: more test properties (an ENVIRONMENT, say).
function(morvane_discover_tests target)
  cmake_parse_arguments(ARG "X11_POINTER;RUN_SERIAL" "TEST_PREFIX;TIMEOUT" "LABELS;PROPERTIES"
    ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(labels ${ARG_LABELS})
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_X11_POINTER)
    list(APPEND labels x11)
    list(APPEND properties RESOURCE_GROUPS x11_displays:1)
    target_link_libraries(${target} PRIVATE platform_x11_display_slot)
  endif()
  if(ARG_RUN_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE COST 1000)
  endif()
  if(labels)
    list(REMOVE_DUPLICATES labels)
    list(LENGTH labels label_count)
    if(label_count GREATER 1)
      # gtest_discover_tests flattens its PROPERTIES: a second label would be read as a property.
      message(FATAL_ERROR "${target}: one label per test program (${labels})")
    endif()
    list(APPEND properties LABELS ${labels})
  endif()
  list(APPEND properties ${ARG_PROPERTIES})
  set(prefix)
  if(ARG_TEST_PREFIX)
    set(prefix TEST_PREFIX ${ARG_TEST_PREFIX})
  endif()
  gtest_discover_tests(${target}
    ${prefix}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
endfunction()

# morvane_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>]
#                  [X11_POINTER] [RUN_SERIAL] [TIMEOUT <seconds>] [PROPERTIES <properties...>])
# Builds one GoogleTest program into build/bin and registers each of its tests with CTest
# (morvane_discover_tests: X11_POINTER, RUN_SERIAL and TIMEOUT as there).
function(morvane_add_test name)
  cmake_parse_arguments(ARG "X11_POINTER;RUN_SERIAL" "TIMEOUT" "SOURCES;LIBS;LABELS;PROPERTIES"
    ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(options)
  if(ARG_X11_POINTER)
    list(APPEND options X11_POINTER)
  endif()
  if(ARG_RUN_SERIAL)
    list(APPEND options RUN_SERIAL)
  endif()
  if(ARG_TIMEOUT)
    list(APPEND options TIMEOUT ${ARG_TIMEOUT})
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
