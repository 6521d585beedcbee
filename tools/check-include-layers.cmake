# Checks that the sources include one another only down the layers:
#
#   programs/                  everything below
#   model27/, model25/         binding/, model/, sweep/, solver/ (and their own folder)
#   binding/                   model/, sweep/, solver/
#   model/                     solver/
#   sweep/                     solver/
#   solver/                    nothing
#
# sweep/ and model/ sit side by side and never include each other. Every folder
# may include its own headers; tests/ and bench/ are not checked.
#
# Usage: cmake -DROOT=<source tree> -P tools/check-include-layers.cmake
# Prints one line per wrong-way include (file, line, the rule it breaks) and
# fails when there is any.
cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P check-include-layers.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

set(allowed_solver   solver)
set(allowed_sweep    solver sweep)
set(allowed_model    solver model)
set(allowed_binding  solver sweep model binding)
set(allowed_model27  solver sweep model binding model27)
set(allowed_model25  solver sweep model binding model25)
set(allowed_programs solver sweep model binding model27 model25 programs)
set(checked_folders solver sweep model binding model27 model25 programs)
# The first part of an include path that names a folder of the project.
set(project_folders ${checked_folders} tests bench tools)

set(violations 0)
set(checked_files 0)
foreach(folder IN LISTS checked_folders)
  string(JOIN "/, " rule ${allowed_${folder}})
  set(rule "${folder}/ may include only ${rule}/")
  file(GLOB_RECURSE sources LIST_DIRECTORIES false
       "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cc")
  list(SORT sources)
  foreach(source IN LISTS sources)
    math(EXPR checked_files "${checked_files} + 1")
    file(RELATIVE_PATH shown "${ROOT}" "${source}")
    file(READ "${source}" text)
    # One list element per line. Characters that CMake's lists treat specially
    # are blanked first; an include line holds none of them.
    string(REGEX REPLACE "[][;\\\\\r]" " " text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
        continue()
      endif()
      set(path "${CMAKE_MATCH_1}")
      if(path MATCHES "(^|/)\\.\\.(/|$)")
        message("${shown}:${number}: includes \"${path}\" by a relative path out of ${folder}/; "
                "name other folders from the top of the tree (${rule})")
        math(EXPR violations "${violations} + 1")
        continue()
      endif()
      if(NOT path MATCHES "^([^/]+)/")
        continue()  # a system header, or a header beside the including file
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(NOT target IN_LIST project_folders)
        continue()
      endif()
      if(NOT target IN_LIST allowed_${folder})
        message("${shown}:${number}: includes \"${path}\", a wrong-way include: ${rule}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(checked_files EQUAL 0)
  message(FATAL_ERROR "no sources found under ${ROOT}")
endif()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) cross the layers the wrong way")
endif()
message(STATUS "${checked_files} files include one another only down the layers")
