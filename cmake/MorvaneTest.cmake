# morvane_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# Builds one GoogleTest program into build/bin and registers each of its tests with CTest.
# Tests that need a display get the label "x11"; the README's test command runs every test
# under Xvfb with a window manager, so they find $DISPLAY set.
function(morvane_add_test name)
  # PROPERTIES: more test properties (a RESOURCE_LOCK, say).
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(properties TIMEOUT 120)
  if(ARG_LABELS)
    list(APPEND properties LABELS "${ARG_LABELS}")
  endif()
  list(APPEND properties ${ARG_PROPERTIES})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${properties})
  if("tsan" IN_LIST ARG_LABELS)
    add_dependencies(morvane_tsan_tests ${name})
  endif()
endfunction()

# Test programs labelled "tsan" are also built and run in the ThreadSanitizer build.
if(NOT TARGET morvane_tsan_tests)
  add_custom_target(morvane_tsan_tests)
endif()
