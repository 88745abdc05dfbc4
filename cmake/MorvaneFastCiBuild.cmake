# MORVANE_FAST_CI_BUILD: the test command's builds (tools/test) spend less compile time, so that a
# clean clone on a two-core CI machine with a cold compiler cache finishes in time. Off by
# default: a developer's build keeps its compile commands (and the compiler cache that several
# developers share keeps its hits).
# Debug information is written as line tables only (-g1): backtraces and sanitizer reports still
# name every function, file and line; what is left out (local variables, types) is about a
# quarter of GCC's CPU time at -O2. The sources of each target are compiled as a unity build, the
# test programs and the Qt code share precompiled headers, and the test programs compile their own
# code without optimisation (all below).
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
  # A unity build in batches of 8 (morvane_unity_batches below), unless the configure line chose
  # another size (0: none).
  if(NOT DEFINED CACHE{MORVANE_UNITY_BATCH_SIZE})
    set(MORVANE_UNITY_BATCH_SIZE 8)
  endif()
endif()

# With MORVANE_UNITY_BATCH_SIZE set, several sources of a target are compiled as one file, so the
# headers of Qt, GoogleTest and the suite are parsed, and their inline functions compiled, once
# per batch instead of once per source. A source that includes the X11 headers (whose macros
# None, Status, Bool... clash with names of the suite) is compiled on its own.
# morvane_unity_skip_x11_sources()
# Keeps out of the unity files every source that includes an X11 header, directly or through a
# header of the suite that does. Called once, at the end of the top CMakeLists.
function(morvane_unity_skip_x11_sources)
  if(NOT MORVANE_UNITY_BATCH_SIZE)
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

# morvane_unity_batches()
# Compiles the sources of every target in batches of MORVANE_UNITY_BATCH_SIZE: each batch is a
# file in the target's build folder that includes its sources by their paths relative to it, and
# the sources themselves are compiled only there. (CMake's own unity files name the sources by
# their absolute paths, so the compiler cache, which hashes a file's text, found no object of one
# clone for another, and could only look past that by running the preprocessor for every
# compile.) The objects still name each source as ./<path below the clone's root>. A source is
# compiled on its own when it includes an X11 header (morvane_unity_skip_x11_sources), has
# compile settings of its own, or is made by the build. Called once, at the end of the top
# CMakeLists, after morvane_unity_skip_x11_sources.
function(morvane_unity_batches)
  if(NOT MORVANE_UNITY_BATCH_SIZE)
    return()
  endif()
  _morvane_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^morvane_headers_")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(batched)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      if(NOT EXISTS ${path})
        continue()
      endif()
      set(own_settings FALSE)
      foreach(property GENERATED SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_DEFINITIONS
              COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_property(value SOURCE ${path} DIRECTORY ${source_dir} PROPERTY ${property})
        if(value)
          set(own_settings TRUE)
        endif()
      endforeach()
      # Header-only already, and not by a batch of another target of the folder.
      get_property(header_only SOURCE ${path} DIRECTORY ${source_dir} PROPERTY HEADER_FILE_ONLY)
      get_property(in_batch SOURCE ${path} DIRECTORY ${source_dir} PROPERTY MORVANE_IN_UNITY_BATCH)
      if(own_settings OR (header_only AND NOT in_batch))
        continue()
      endif()
      list(APPEND batched ${path})
    endforeach()
    if(NOT batched)
      continue()
    endif()
    set(batch_dir ${binary_dir}/CMakeFiles/${target}.dir/MorvaneUnity)
    file(RELATIVE_PATH to_root ${batch_dir} ${CMAKE_SOURCE_DIR})
    string(REGEX REPLACE "/$" "" to_root "${to_root}")
    set(batch_files)
    set(content)
    set(count 0)
    list(LENGTH batched left)
    foreach(path IN LISTS batched)
      file(RELATIVE_PATH below_root ${CMAKE_SOURCE_DIR} ${path})
      string(APPEND content "#include \"${to_root}/${below_root}\"\n")
      math(EXPR count "${count} + 1")
      math(EXPR left "${left} - 1")
      if(count EQUAL MORVANE_UNITY_BATCH_SIZE OR left EQUAL 0)
        list(LENGTH batch_files index)
        set(batch_file ${batch_dir}/unity_${index}.cxx)
        # Written only when it changed, so a new configure recompiles nothing.
        file(CONFIGURE OUTPUT ${batch_file} CONTENT
          "// Sources of ${target} compiled as one (cmake/MorvaneFastCiBuild.cmake).\n${content}"
          @ONLY)
        list(APPEND batch_files ${batch_file})
        set(content)
        set(count 0)
      endif()
      set_property(SOURCE ${path} DIRECTORY ${source_dir} PROPERTY HEADER_FILE_ONLY ON)
      set_property(SOURCE ${path} DIRECTORY ${source_dir} PROPERTY MORVANE_IN_UNITY_BATCH ON)
    endforeach()
    target_sources(${target} PRIVATE ${batch_files})
    # The batch includes ../../<path>; the objects name the source ./<path>, as the compiles of
    # single sources do (-ffile-prefix-map of the clone's root, above).
    target_compile_options(${target} PRIVATE "-ffile-prefix-map=${batch_dir}/${to_root}=.")
  endforeach()
endfunction()

# Parsing headers is most of what the compiler does for the suite's Qt code: about two thirds of
# a library's unity object and three quarters of a moc object, most of it the same Qt and standard
# headers again and again; a test program's object adds GoogleTest. With MORVANE_FAST_CI_BUILD,
# those headers are precompiled once per group of targets that are compiled alike: the test
# programs with or without Qt Widgets, the Qt libraries, the Qt programs. A precompiled header is
# only used by a compile with the same options and definitions (-fPIC, -fPIE, the optimisation,
# the QT_*_LIB macros that the headers test), so each is built by a small target of the same kind
# that links what its users link. None includes an X11 header: its macros (None, Bool, Status...)
# would reach every source.
# morvane_share_headers()
# Gives every test program, Qt library and Qt program its group's precompiled header. Called once,
# at the end of the top CMakeLists, when every target exists.
set(_morvane_std_headers
  <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <fstream> <functional> <map>
  <memory> <mutex> <optional> <string> <string_view> <thread> <vector>)
set(_morvane_qt_core_headers
  <QCoreApplication> <QDebug> <QDir> <QFile> <QFileInfo> <QObject> <QPointer> <QProcess>
  <QSettings> <QString> <QStringList> <QTemporaryDir> <QTimer>)
set(_morvane_qt_widgets_headers ${_morvane_qt_core_headers}
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout>
  <QImage> <QLabel> <QMessageBox> <QPainter> <QPainterPath> <QPixmap> <QPropertyAnimation>
  <QPushButton> <QScreen> <QVBoxLayout> <QWidget> <QWindow>)
set(_morvane_headers_test_gtest ${_morvane_std_headers} <gtest/gtest.h>)
set(_morvane_headers_test_qt_widgets ${_morvane_headers_test_gtest} ${_morvane_qt_widgets_headers})
set(_morvane_headers_library_qt_core ${_morvane_std_headers} ${_morvane_qt_core_headers})
set(_morvane_headers_library_qt_widgets ${_morvane_std_headers} ${_morvane_qt_widgets_headers})
set(_morvane_headers_program_qt_widgets ${_morvane_headers_library_qt_widgets})

# The compile options that the test programs' own code gets instead of the build's: -O0 where the
# build optimises (a test program's code is GoogleTest's macros and checks around calls into the
# libraries, which keep their build's optimisation; at -O1 it took about a fifth more of the
# compiler's time), -O0 anyway in the sanitizer build's Debug objects.
set(_morvane_test_options "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CONFIG:RelWithDebInfo,Release>>:-O0>")

# _morvane_header_host(<group> <kind> <out>)
# Makes, once, the target that builds the precompiled header of <group>: a static library for the
# libraries' groups (compiled as they are, -fPIC), a program for the others (-fPIE, and -fPIC with
# Qt). Sets <out> to its name.
function(_morvane_header_host group kind out)
  set(host morvane_headers_${group})
  set(${out} ${host} PARENT_SCOPE)
  if(TARGET ${host})
    return()
  endif()
  set(host_source ${CMAKE_BINARY_DIR}/morvane_headers.cpp)
  file(CONFIGURE OUTPUT ${host_source} CONTENT
    "// Generated: the target that builds a precompiled header for a group of targets.\nint main() { return 0; }\n")
  if(kind STREQUAL "library")
    add_library(${host} STATIC ${host_source})
  else()
    add_executable(${host} ${host_source})
  endif()
  # The header's compile also writes the checksum that the cache reads for its users.
  set_target_properties(${host} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF EXCLUDE_FROM_ALL ON
    CXX_COMPILER_LAUNCHER "${_morvane_pch_launcher}")
  if(group MATCHES "^test_")
    target_link_libraries(${host} PRIVATE GTest::gtest GTest::gtest_main)
    target_compile_options(${host} PRIVATE ${_morvane_test_options})
  endif()
  if(group MATCHES "qt_widgets$")
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
  elseif(group MATCHES "qt_core$")
    target_link_libraries(${host} PRIVATE Qt6::Core)
  endif()
  # -fpch-preprocess lets GCC's compiler cache see the precompiled header; clang's header
  # records the time stamps of the headers it holds, which a header from the cache does not match
  # in another clone, unless it is built without them.
  target_compile_options(${host} PRIVATE
    $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-fpch-preprocess>
    "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:Clang>>:SHELL:-Xclang -fno-pch-timestamp>")
  set(headers)
  foreach(header IN LISTS _morvane_headers_${group})
    list(APPEND headers "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  target_precompile_headers(${host} PRIVATE ${headers})
endfunction()

# _morvane_header_group(<target> <out>)
# Sets <out> to the group whose precompiled header <target> uses, or to nothing.
function(_morvane_header_group target out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  get_target_property(sources ${target} SOURCES)
  if(NOT sources MATCHES "\\.cpp(;|$)" OR target MATCHES "^morvane_headers_")
    return()
  endif()
  _morvane_reaches(${target} LINK_LIBRARIES "^Qt6::" uses_qt)
  if(uses_qt)
    _morvane_reaches(${target} LINK_LIBRARIES "^Qt6::Widgets$" uses_widgets)
  endif()
  if(type STREQUAL "EXECUTABLE" AND links MATCHES "(^|;)GTest::gtest(_main)?(;|$)")
    if(NOT uses_qt)
      set(${out} test_gtest PARENT_SCOPE)
    elseif(uses_widgets)
      set(${out} test_qt_widgets PARENT_SCOPE)
    endif()
  elseif(NOT uses_qt OR visibility)
    # The Qt-free code parses little besides the standard library; a hidden-visibility library is
    # compiled with options of its own.
    return()
  elseif(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT)_LIBRARY$")
    if(uses_widgets)
      set(${out} library_qt_widgets PARENT_SCOPE)
    else()
      set(${out} library_qt_core PARENT_SCOPE)
    endif()
  elseif(type STREQUAL "EXECUTABLE" AND uses_widgets)
    set(${out} program_qt_widgets PARENT_SCOPE)
  endif()
endfunction()

function(morvane_share_headers)
  if(NOT MORVANE_FAST_CI_BUILD)
    return()
  endif()
  # The compiler cache cannot see which macros a precompiled header's user defines or tests,
  # and the header is newer than the sources that use it: without these it would not cache them.
  # It hashes the checksum written beside a clang header instead of the header, which holds the
  # clone's path, and every compile names the header's source relative to the build folder
  # (cmake/pch-compile.sh, which makes and uses the headers).
  set(_morvane_pch_launcher)
  if(CCACHE_PROGRAM)
    set(_morvane_pch_launcher ${CMAKE_SOURCE_DIR}/cmake/pch-compile.sh ${CMAKE_SOURCE_DIR} env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_PCH_EXTSUM=1 ${MORVANE_CCACHE})
  endif()
  _morvane_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    _morvane_header_group(${target} group)
    if(NOT group)
      continue()
    endif()
    if(group MATCHES "^library_")
      _morvane_header_host(${group} library host)
    else()
      _morvane_header_host(${group} program host)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${host})
    # GCC 12 takes the standard library's string code, when it comes from a precompiled header,
    # for the target's own, and reports the copies in std::operator+ as out of bounds or
    # overflowing (false reports that it leaves out when the header is parsed). A developer's
    # build keeps these checks, and so does clang, which neither reports them nor knows the
    # options.
    target_compile_options(${target} PRIVATE
      $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-fpch-preprocess
      -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread -Wno-restrict>)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${_morvane_pch_launcher}")
    if(NOT group MATCHES "^test_")
      continue()
    endif()
    target_compile_options(${target} PRIVATE ${_morvane_test_options})
    # Loading a precompiled header costs seconds: the moc files of a test program, which include
    # none of its headers, compile faster without it.
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(binary_dir ${target} BINARY_DIR)
      get_target_property(source_dir ${target} SOURCE_DIR)
      set_property(SOURCE ${binary_dir}/${target}_autogen/mocs_compilation.cpp
        DIRECTORY ${source_dir} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
endfunction()
