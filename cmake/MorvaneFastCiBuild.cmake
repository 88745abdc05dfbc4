# MORVANE_FAST_CI_BUILD: the test command's builds (tools/test) spend less compile time, so that a
# clean clone on a two-core CI machine with a cold compiler cache finishes in time. Off by
# default: a developer's build keeps its compile commands (and the compiler cache that several
# developers share keeps its hits).
# Debug information is written as line tables only (-g1): backtraces and sanitizer reports still
# name every function, file and line; what is left out (local variables, types) is about a
# quarter of GCC's CPU time at -O2. The sources of each target are compiled as a unity build, and
# the test programs share precompiled headers and compile their own code with -O1 (both below).
option(MORVANE_FAST_CI_BUILD
  "Line-table debug information only, a unity build and shared precompiled headers, for the test command"
  OFF)
if(MORVANE_FAST_CI_BUILD)
  add_compile_options(-g1)
  # The objects name the clone's files relative to its root (in debug information, __FILE__ and
  # the compiler cache's view of the working folder): a clone at another path gets the same
  # objects, and the compiler cache gives them to it (CCACHE_BASEDIR in the top CMakeLists).
  # Backtraces and sanitizer reports then name files as ./platform/..., from the clone's root.
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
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

# Most test programs are one unity object of 15 to 20 seconds, a large part of which is parsing
# GoogleTest, the standard library and Qt. With MORVANE_FAST_CI_BUILD, those headers are
# precompiled once for all test programs alike: one header for the Qt Widgets tests, one for the
# others. A precompiled header is only used by a compile with the same options and definitions
# (-fPIC with Qt, -fPIE without, the QT_*_LIB macros that the headers test), so each is built by a
# small program that links what its test programs link. Neither includes an X11 header: its
# macros (None, Bool, Status...) would reach every source.
# morvane_share_test_headers()
# Gives every GoogleTest program its group's precompiled header. Called once, at the end of the
# top CMakeLists, when every target exists.
set(_morvane_test_headers_gtest
  <algorithm> <chrono> <filesystem> <fstream> <functional> <memory> <optional> <string> <thread>
  <vector> <gtest/gtest.h>)
set(_morvane_test_headers_qt_widgets ${_morvane_test_headers_gtest}
  <QApplication> <QDir> <QFile> <QFileInfo> <QImage> <QLabel> <QPainter> <QProcess> <QPushButton>
  <QScreen> <QSettings> <QTemporaryDir> <QTimer> <QWidget> <QWindow>)

function(morvane_share_test_headers)
  if(NOT MORVANE_FAST_CI_BUILD)
    return()
  endif()
  # The compiler cache cannot see which macros a precompiled header's user defines or tests,
  # and the header is newer than the sources that use it: without these it would not cache them.
  set(launcher)
  if(CCACHE_PROGRAM)
    set(launcher env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      ${MORVANE_CCACHE})
  endif()
  set(host_source ${CMAKE_BINARY_DIR}/morvane_test_headers.cpp)
  file(CONFIGURE OUTPUT ${host_source} CONTENT
    "// Generated: the program that builds a precompiled header for the test programs.\n")
  set(optimised "$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:RelWithDebInfo,Release>>")
  set(groups)
  _morvane_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT type STREQUAL "EXECUTABLE" OR NOT links MATCHES "(^|;)GTest::gtest(_main)?(;|$)")
      continue()
    endif()
    # A test program's own code is compiled with -O1 instead of -O2: about a tenth less of the
    # compiler's time on the largest share of the build, while the libraries whose code the tests
    # run keep their build's optimisation. Only where the build optimises: the sanitizer build's
    # Debug objects stay at -O0.
    target_compile_options(${target} PRIVATE $<${optimised}:-O1>)
    set(group gtest)
    _morvane_reaches(${target} LINK_LIBRARIES "^Qt6::" uses_qt)
    if(uses_qt)
      _morvane_reaches(${target} LINK_LIBRARIES "^Qt6::Widgets$" uses_widgets)
      if(NOT uses_widgets)
        continue()
      endif()
      set(group qt_widgets)
    endif()
    set(host morvane_test_headers_${group})
    if(NOT TARGET ${host})
      add_executable(${host} ${host_source})
      target_link_libraries(${host} PRIVATE GTest::gtest GTest::gtest_main)
      if(group STREQUAL "qt_widgets")
        target_link_libraries(${host} PRIVATE Qt6::Widgets)
      endif()
      set_target_properties(${host} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF
        CXX_COMPILER_LAUNCHER "${launcher}")
      # The header is compiled with the options of the programs that use it.
      target_compile_options(${host} PRIVATE $<${optimised}:-O1>)
      target_compile_options(${host} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess>)
      set(headers)
      foreach(header IN LISTS _morvane_test_headers_${group})
        list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
      endforeach()
      target_precompile_headers(${host} PRIVATE ${headers})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${host})
    # Loading a precompiled header costs seconds: the moc files of a test program, which include
    # none of its headers, compile faster without it.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(binary_dir ${target} BINARY_DIR)
      get_target_property(source_dir ${target} SOURCE_DIR)
      set_property(SOURCE ${binary_dir}/${target}_autogen/mocs_compilation.cpp
        DIRECTORY ${source_dir} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
    # GCC 12 takes the standard library's string code, when it comes from a precompiled header,
    # for the test's own, and reports the copies in std::operator+ as out of bounds or
    # overflowing (false reports that it leaves out when the header is parsed). A developer's
    # build keeps these checks.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fpch-preprocess
      -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict>)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
  endforeach()
endfunction()
