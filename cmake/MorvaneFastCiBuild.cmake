# MORVANE_FAST_CI_BUILD: the test command's builds (tools/test) spend less compile time, so that a
# clean clone on a two-core CI machine with a cold compiler cache finishes in time. Off by
# default: a developer's build keeps its compile commands (and the compiler cache that several
# developers share keeps its hits).
# Debug information is written as line tables only (-g1): backtraces and sanitizer reports still
# name every function, file and line; what is left out (local variables, types) is about a
# quarter of GCC's CPU time at -O2. The sources of each target are compiled as a unity build
# (below).
option(MORVANE_FAST_CI_BUILD
  "Line-table debug information only and a unity build, for the test command" OFF)
if(MORVANE_FAST_CI_BUILD)
  add_compile_options(-g1)
  # A unity build in batches of 8 (see below), unless the configure line chose otherwise.
  if(NOT DEFINED CACHE{CMAKE_UNITY_BUILD})
    set(CMAKE_UNITY_BUILD ON)
  endif()
  if(NOT DEFINED CACHE{CMAKE_UNITY_BUILD_BATCH_SIZE})
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
  endif()
endif()

# With CMAKE_UNITY_BUILD on, several sources of a target are compiled as one file, so the headers
# of Qt, GoogleTest and the suite are parsed, and their inline functions compiled, once per
# batch instead of once per source. A source that includes the X11 headers (whose macros None,
# Status, Bool... clash with names of the suite) is compiled on its own.
# morvane_unity_skip_x11_sources()
# Keeps out of the unity files every source that includes an X11 header, directly or through a
# header of the suite that does. Called once, at the end of the top CMakeLists.
function(morvane_unity_skip_x11_sources)
  if(NOT CMAKE_UNITY_BUILD)
    return()
  endif()
  file(GLOB_RECURSE headers LIST_DIRECTORIES false
    ${CMAKE_SOURCE_DIR}/platform/*.h ${CMAKE_SOURCE_DIR}/outside/*.h
    ${CMAKE_SOURCE_DIR}/frontend/*.h ${CMAKE_SOURCE_DIR}/tracker/*.h
    ${CMAKE_SOURCE_DIR}/exchange/*.h)
  set(x11_headers)
  foreach(header IN LISTS headers)
    file(STRINGS ${header} x11_includes REGEX "^#include <X11/")
    if(x11_includes)
      get_filename_component(name ${header} NAME)
      list(APPEND x11_headers ${name})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES x11_headers)
  list(JOIN x11_headers "|" names)
  string(REPLACE "." "\\." names "${names}")
  set(pattern "^#include [<\"](X11/|([^\">]*/)?(${names})[\">])")
  _morvane_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.cpp$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
      if(NOT EXISTS ${path})
        continue()
      endif()
      file(STRINGS ${path} x11_includes REGEX "${pattern}")
      if(x11_includes)
        set_property(SOURCE ${path} DIRECTORY ${source_dir} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
