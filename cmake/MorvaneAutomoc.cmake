# morvane_moc_qt_targets()
# Turns on AUTOMOC for exactly the targets that use Qt (those that link a Qt6:: target, directly
# or through the public links of the project's own libraries) and have a file for moc. The
# Qt-free libraries and tests (the exchange library, image processing, the stand-in outside
# libraries) get no moc step.
# Called once, at the end of the top CMakeLists, when every target exists.

# _morvane_reaches(<target> <property> <pattern> <out>)
# Sets <out> to TRUE when <target> reaches a link that matches the regular expression <pattern>
# (Qt6:: targets, say) through <property> (LINK_LIBRARIES for the target itself,
# INTERFACE_LINK_LIBRARIES for what it passes on), directly or through the project's own
# libraries. Links that another library only links with ($<LINK_ONLY:...>) count.
function(_morvane_reaches target property pattern out)
  string(MD5 key "${pattern}")
  set(key _morvane_reaches_${key}_${target}_${property})
  get_property(known GLOBAL PROPERTY ${key} SET)
  if(known)
    get_property(answer GLOBAL PROPERTY ${key})
    set(${out} ${answer} PARENT_SCOPE)
    return()
  endif()
  # Marked first, so a cycle among interface links ends.
  set_property(GLOBAL PROPERTY ${key} FALSE)
  set(answer FALSE)
  get_target_property(links ${target} ${property})
  if(links)
    foreach(link IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "${pattern}")
        set(answer TRUE)
        break()
      endif()
      if(TARGET ${link})
        get_target_property(imported ${link} IMPORTED)
        if(NOT imported)
          _morvane_reaches(${link} INTERFACE_LINK_LIBRARIES "${pattern}" linked)
          if(linked)
            set(answer TRUE)
            break()
          endif()
        endif()
      endif()
    endforeach()
  endif()
  set_property(GLOBAL PROPERTY ${key} ${answer})
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

function(_morvane_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _morvane_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Sets <out> to TRUE when a file of <target> needs moc: one of its sources, or a header beside a
# source with the same name (foo.h, foo.hpp or foo_p.h beside foo.cpp: the headers AUTOMOC scans
# besides the listed ones), declares a class or namespace for moc or includes moc's output.
function(_morvane_needs_moc target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files)
  foreach(source IN LISTS sources)
    if(source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
    list(APPEND files ${path})
    if(path MATCHES "\\.(cpp|cxx|cc)$")
      string(REGEX REPLACE "\\.[^./]*$" "" base "${path}")
      list(APPEND files ${base}.h ${base}.hpp ${base}_p.h)
    endif()
  endforeach()
  set(answer FALSE)
  foreach(file IN LISTS files)
    if(NOT EXISTS ${file})
      continue()
    endif()
    file(STRINGS ${file} hits
      REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#include *[<\"]([^>\"]*/)?(moc_[^>\"]*|[^>\"]*\\.moc)[>\"]")
    if(hits)
      set(answer TRUE)
      break()
    endif()
  endforeach()
  set(${out} ${answer} PARENT_SCOPE)
endfunction()

# A target that uses Qt but holds nothing for moc gets no moc step: AUTOMOC would still scan its
# files, run the compiler once for moc's predefined macros and compile an empty file, in every
# build tree, for about three of every four such targets (most test programs). A file that needs
# moc and is missed fails the link loudly (an undefined vtable or staticMetaObject).
function(morvane_moc_qt_targets)
  _morvane_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      _morvane_reaches(${target} LINK_LIBRARIES "^Qt6::" uses_qt)
      if(uses_qt)
        _morvane_needs_moc(${target} uses_qt)
      endif()
      set_target_properties(${target} PROPERTIES AUTOMOC ${uses_qt})
    endif()
  endforeach()
endfunction()
