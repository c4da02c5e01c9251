# The dependency direction of the layout, checked on the #include lines of every source file
# (run by CTest as include_rule; cmake -DSOURCE_DIR=<repo> -P tests/IncludeRule.cmake by hand).
#
# Each folder may include the project folders listed for it (paths from src/, or from tools/
# for the tools) and its own files; a file included without a folder is its folder's own. The
# longest folder that matches a file's path rules it. Folders marked PURE also include no
# window, browser or GL header (SDL, emscripten, GLES2, EGL, GL). Only app/ picks backends;
# the backends themselves (engine/sdl, engine/web) may include the whole engine.
cmake_minimum_required(VERSION 3.25)

set(rules
  #  folder            pure? may include
  "core             | PURE | core"
  "tess             | PURE | core tess"
  "logic            | PURE | core tess logic"
  "bots             | PURE | core tess logic bots"
  "platform         | PURE | core platform"
  "shell/lifecycle  | PURE | core tess logic platform shell/lifecycle"
  "view             | PURE | core tess logic platform shell/lifecycle view"
  "shell            | PURE | core tess logic platform shell/lifecycle view shell"
  "scene            | PURE | core tess logic bots platform shell view scene engine/scene engine/mesh"
  "engine/scene     | PURE | core platform engine/scene"
  "engine/mesh      | PURE | core platform engine/mesh"
  "engine/headless  | PURE | core platform engine/scene engine/headless"
  "engine/audio     | PURE | core platform engine/audio"
  "engine/gl        |      | core platform engine/scene engine/gl"
  "engine           |      | core platform engine"
  "app              |      | *"
  "tools/sim        | PURE | core tess logic bots sim"
  "tools/mathprobe  | PURE | core"
)

set(impure_system_headers "^(SDL|SDL2/|emscripten|GLES2/|GLES3/|EGL/|GL/)")

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# The rule of a folder path (relative to src/, or "tools/..."): sets rule_folder, rule_pure,
# rule_allowed; rule_folder stays empty when no rule matches.
function(find_rule folder)
  set(best "")
  set(best_length -1)
  foreach(rule IN LISTS rules)
    string(REPLACE "|" ";" fields "${rule}")
    list(GET fields 0 name)
    string(STRIP "${name}" name)
    string(LENGTH "${name}" length)
    if((folder STREQUAL name OR folder MATCHES "^${name}/") AND length GREATER best_length)
      set(best "${rule}")
      set(best_length ${length})
    endif()
  endforeach()
  set(rule_folder "" PARENT_SCOPE)
  if(best STREQUAL "")
    return()
  endif()
  string(REPLACE "|" ";" fields "${best}")
  list(GET fields 0 name)
  list(GET fields 1 pure)
  list(GET fields 2 allowed)
  string(STRIP "${name}" name)
  string(STRIP "${pure}" pure)
  string(STRIP "${allowed}" allowed)
  string(REGEX REPLACE " +" ";" allowed "${allowed}")
  set(rule_folder "${name}" PARENT_SCOPE)
  set(rule_pure "${pure}" PARENT_SCOPE)
  set(rule_allowed "${allowed}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
     "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp"
     "${SOURCE_DIR}/tools/*.h" "${SOURCE_DIR}/tools/*.cpp")
set(problems "")
set(checked 0)
foreach(source IN LISTS sources)
  get_filename_component(folder "${source}" DIRECTORY)
  string(REGEX REPLACE "^src/" "" folder "${folder}")
  find_rule("${folder}")
  if(rule_folder STREQUAL "")
    string(APPEND problems "  ${source}: no rule for its folder ${folder}/ in tests/IncludeRule.cmake\n")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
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
    if(NOT header MATCHES "/" OR rule_allowed STREQUAL "*")
      continue()
    endif()
    set(ok FALSE)
    foreach(allowed IN LISTS rule_allowed)
      if(header MATCHES "^${allowed}/")
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      string(REPLACE ";" " " list "${rule_allowed}")
      string(APPEND problems "  ${source} includes \"${header}\": ${rule_folder}/ may include only ${list}\n")
    endif()
  endforeach()
endforeach()

if(NOT problems STREQUAL "")
  message(FATAL_ERROR "includes against the dependency direction:\n${problems}")
endif()
message(STATUS "include rule: ${checked} files follow the dependency direction")
