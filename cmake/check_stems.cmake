# Checks that no source file of the tools (tools/: the ocrutil tool, the page
# renderer, the scorer) shares its stem with a file or a folder of the
# library (include/ocrutil/, src/), nor with another tool file (a header and
# its source aside), so that a file name in a debugger, a coverage report or
# a review names one file:
#   cmake -DSOURCE_DIR=<repository> -P check_stems.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE tool_files RELATIVE ${SOURCE_DIR}/tools
     ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.hpp)
file(GLOB_RECURSE library_paths LIST_DIRECTORIES true
     ${SOURCE_DIR}/include/ocrutil/* ${SOURCE_DIR}/src/*)
set(library_stems)
foreach(path IN LISTS library_paths)
  get_filename_component(stem ${path} NAME_WE)
  list(APPEND library_stems ${stem})
endforeach()
set(problems "")
set(seen_stems)
set(seen_files)
foreach(file IN LISTS tool_files)
  get_filename_component(stem ${file} NAME_WE)
  get_filename_component(dir ${file} DIRECTORY)
  if(stem IN_LIST library_stems)
    string(APPEND problems "  tools/${file}: '${stem}' is also a name in include/ocrutil/ or src/\n")
  endif()
  list(FIND seen_stems ${stem} at)
  if(at GREATER -1)
    list(GET seen_files ${at} other)
    get_filename_component(other_dir ${other} DIRECTORY)
    if(NOT other_dir STREQUAL dir)
      string(APPEND problems "  tools/${file}: '${stem}' is also tools/${other}\n")
    endif()
  else()
    list(APPEND seen_stems ${stem})
    list(APPEND seen_files ${file})
  endif()
endforeach()
list(LENGTH tool_files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no tool files found under ${SOURCE_DIR}/tools")
endif()
if(problems)
  message(FATAL_ERROR "file stems that name more than one file:\n${problems}")
endif()
