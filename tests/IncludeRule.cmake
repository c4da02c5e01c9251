# The dependency direction of the layout, checked on the #include lines of every source file
# (run by CTest as include_rule; cmake -DSOURCE_DIR=<repo> -P tests/IncludeRule.cmake by hand).
#
# Each folder may include the project folders listed for it (paths from src/, or from tools/
# for the tools) and its own files; a file included without a folder is its folder's own. The
# longest folder that matches a file's path rules it, and a file in a folder without a row
# fails: a new folder gets its row here. The lists are the graph as it is, no wider: an include
# of a folder a row does not list yet is a new arrow, to be added here on purpose. Folders
# marked PURE also include no window, browser or GL header (SDL, X11, emscripten, GLES2, EGL,
# GL). Backends are picked only in app/.
#
# With -DMODE=planted -DSCRATCH_DIR=<dir> (CTest's include_rule_fails_on_planted_includes) it
# shows instead that the check can fail: it plants, in a tree of its own under SCRATCH_DIR, a
# file in each row's folder with an include that row does not allow (and, in PURE rows, a
# window header), one with an include it allows, and a file in a folder without a row, and
# fails unless the check reports exactly the planted faults.
cmake_minimum_required(VERSION 3.25)

set(rules
  #  folder            pure? may include
  "core             | PURE | core"
  "tess             | PURE | core tess"
  "logic            | PURE | core tess logic"
  "bots             | PURE | tess logic bots"
  "platform         | PURE | core platform"
  "lifecycle        | PURE | platform lifecycle"
  "view             | PURE | core tess logic platform lifecycle view"
  "shell            | PURE | core platform lifecycle view shell"
  "scene            | PURE | core tess logic platform lifecycle view shell engine/scene engine/mesh engine/ads scene"
  "engine/scene     | PURE | core platform engine/scene"
  "engine/mesh      | PURE | core platform engine/mesh"
  "engine/headless  | PURE | core platform engine/scene engine/headless"
  "engine/ads       | PURE | core platform engine/scene engine/ads"
  "engine/audio     | PURE | platform engine/audio"
  "engine/gl        |      | core platform engine/scene engine/gl"
  "engine/sdl       |      | platform engine/scene engine/gl engine/audio engine/sdl"
  "engine/web       |      | core platform engine/scene engine/gl engine/audio engine/web"
  "app/autoplay     | PURE | platform bots view engine/scene app/autoplay"
  "app/game         | PURE | tess logic bots platform lifecycle view scene engine/ads engine/sdl app/autoplay app/game"
  "app/game_web     |      | core tess logic bots view shell scene engine/ads engine/web app/autoplay app/game_web"
  "app/sandbox      | PURE | core platform engine/mesh engine/sdl app/sandbox"
  "app/sandbox_web  |      | platform engine/scene engine/mesh engine/web app/sandbox app/sandbox_web"
  "tools/sim        | PURE | tess logic bots sim"
  "tools/mathprobe  | PURE | core"
  "tools/soak       | PURE | core tess logic bots platform lifecycle view shell scene engine/scene engine/headless engine/ads engine/sdl app/autoplay soak"
)

set(impure_system_headers "^(SDL|SDL2/|X11/|emscripten|GLES2/|GLES3/|EGL/|GL/)")

# The fields of one row: sets rule_folder, rule_pure and rule_allowed (a list).
macro(parse_rule rule)
  string(REPLACE "|" ";" fields "${rule}")
  list(GET fields 0 rule_folder)
  list(GET fields 1 rule_pure)
  list(GET fields 2 rule_allowed)
  string(STRIP "${rule_folder}" rule_folder)
  string(STRIP "${rule_pure}" rule_pure)
  string(STRIP "${rule_allowed}" rule_allowed)
  string(REGEX REPLACE " +" ";" rule_allowed "${rule_allowed}")
endmacro()

# The rule of a folder path (relative to src/, or "tools/..."): sets rule_folder, rule_pure,
# rule_allowed; rule_folder stays empty when no rule matches.
function(find_rule folder)
  set(best "")
  set(best_length -1)
  foreach(rule IN LISTS rules)
    parse_rule("${rule}")
    string(LENGTH "${rule_folder}" length)
    if((folder STREQUAL rule_folder OR folder MATCHES "^${rule_folder}/")
       AND length GREATER best_length)
      set(best "${rule}")
      set(best_length ${length})
    endif()
  endforeach()
  set(rule_folder "" PARENT_SCOPE)
  if(best STREQUAL "")
    return()
  endif()
  parse_rule("${best}")
  set(rule_folder "${rule_folder}" PARENT_SCOPE)
  set(rule_pure "${rule_pure}" PARENT_SCOPE)
  set(rule_allowed "${rule_allowed}" PARENT_SCOPE)
endfunction()

# Whether a row's list allows a header path ("view/ColorScheme.h"): sets include_allowed.
function(is_allowed header allowed)
  set(include_allowed FALSE PARENT_SCOPE)
  foreach(folder IN LISTS allowed)
    if(header MATCHES "^${folder}/")
      set(include_allowed TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# The problems of one source file (its path relative to root), appended to `problems`;
# source_ruled says whether a row rules its folder.
function(check_source root source)
  get_filename_component(folder "${source}" DIRECTORY)
  string(REGEX REPLACE "^src/" "" folder "${folder}")
  find_rule("${folder}")
  if(rule_folder STREQUAL "")
    set(problems "${problems}  ${source}: no rule for its folder ${folder}/ in tests/IncludeRule.cmake\n"
        PARENT_SCOPE)
    set(source_ruled FALSE PARENT_SCOPE)
    return()
  endif()
  set(source_ruled TRUE PARENT_SCOPE)
  file(STRINGS "${root}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(kind "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    if(kind STREQUAL "<")
      if(rule_pure STREQUAL "PURE" AND header MATCHES "${impure_system_headers}")
        string(APPEND problems "  ${source} includes <${header}>: ${rule_folder}/ includes no window, browser or GL header\n")
      endif()
      continue()
    endif()
    if(NOT header MATCHES "/")
      continue()
    endif()
    is_allowed("${header}" "${rule_allowed}")
    if(NOT include_allowed)
      string(REPLACE ";" " " list "${rule_allowed}")
      string(APPEND problems "  ${source} includes \"${header}\": ${rule_folder}/ may include only ${list}\n")
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
endfunction()

# Every source of src/ and tools/ under root: sets problems (empty when all follow the rule)
# and checked (the number of files a row ruled).
function(check_tree root)
  file(GLOB_RECURSE sources RELATIVE "${root}"
       "${root}/src/*.h" "${root}/src/*.cpp" "${root}/tools/*.h" "${root}/tools/*.cpp")
  set(problems "")
  set(checked 0)
  foreach(source IN LISTS sources)
    check_source("${root}" "${source}")
    if(source_ruled)
      math(EXPR checked "${checked} + 1")
    endif()
  endforeach()
  set(problems "${problems}" PARENT_SCOPE)
  set(checked ${checked} PARENT_SCOPE)
endfunction()

# A source file of the planted tree, with one include line.
function(plant root path include)
  file(WRITE "${root}/${path}" "${include}\n")
endfunction()

# Plants a fault in each row (and a file each row allows) under scratch, checks that tree and
# fails unless exactly the planted faults are reported.
function(check_planted scratch)
  file(REMOVE_RECURSE "${scratch}")
  set(expected "")
  foreach(rule IN LISTS rules)
    parse_rule("${rule}")
    if(rule_folder MATCHES "^tools/")
      set(dir "${rule_folder}")
    else()
      set(dir "src/${rule_folder}")
    endif()
    # The first folder of src/ with a row that this row does not list.
    set(wrong "")
    foreach(other IN LISTS rules)
      string(REGEX REPLACE " *\\|.*" "" candidate "${other}")
      is_allowed("${candidate}/Planted.h" "${rule_allowed}")
      if(NOT candidate MATCHES "^tools/" AND NOT include_allowed)
        set(wrong "${candidate}")
        break()
      endif()
    endforeach()
    if(wrong STREQUAL "")
      message(FATAL_ERROR "${rule_folder}/ may include every folder: no wrong include of it can fail")
    endif()
    list(GET rule_allowed 0 fine)
    plant("${scratch}" "${dir}/Allowed.cpp" "#include \"${fine}/Planted.h\"")
    plant("${scratch}" "${dir}/WrongFolder.cpp" "#include \"${wrong}/Planted.h\"")
    list(APPEND expected "${dir}/WrongFolder.cpp includes \"${wrong}/Planted.h\"")
    if(rule_pure STREQUAL "PURE")
      plant("${scratch}" "${dir}/WindowHeader.cpp" "#include <SDL.h>")
      list(APPEND expected "${dir}/WindowHeader.cpp includes <SDL.h>")
    endif()
  endforeach()
  plant("${scratch}" "src/unruled/Planted.cpp" "#include \"core/Vec2.h\"")
  list(APPEND expected "src/unruled/Planted.cpp: no rule for its folder unruled/")

  check_tree("${scratch}")
  set(missed "")
  foreach(needle IN LISTS expected)
    string(FIND "${problems}" "${needle}" at)
    if(at EQUAL -1)
      string(APPEND missed "  ${needle}\n")
    endif()
  endforeach()
  if(NOT missed STREQUAL "")
    message(FATAL_ERROR "the include rule let planted faults pass:\n${missed}")
  endif()
  if(problems MATCHES "Allowed.cpp")
    message(FATAL_ERROR "the include rule refused allowed includes:\n${problems}")
  endif()
  list(LENGTH expected count)
  message(STATUS "include rule: all ${count} planted faults reported")
endfunction()

if(MODE STREQUAL "planted")
  if(NOT SCRATCH_DIR)
    message(FATAL_ERROR "MODE=planted needs -DSCRATCH_DIR=<a folder it may empty>")
  endif()
  check_planted("${SCRATCH_DIR}")
  return()
endif()

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()
check_tree("${SOURCE_DIR}")
if(NOT problems STREQUAL "")
  message(FATAL_ERROR "includes against the dependency direction:\n${problems}")
endif()
message(STATUS "include rule: ${checked} files follow the dependency direction")
