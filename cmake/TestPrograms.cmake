# morunami_test_program(TARGET [HEADERS <header>...]), in TARGET's own folder:
# how a test program's own sources compile. The system HEADERS (GoogleTest,
# <windows.h>: most of what a test source parses) are compiled once for
# TARGET. Only a source that includes every one of them itself takes them
# precompiled; the others compile as before, so that no source sees a header
# it does not name.
function(morunami_test_program target)
  cmake_parse_arguments(TEST "" "" "HEADERS" ${ARGN})
  if(NOT TEST_HEADERS)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE ${TEST_HEADERS})
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(path ${source} ABSOLUTE)
    file(STRINGS ${path} includes REGEX "^#include <")
    foreach(header ${TEST_HEADERS})
      string(REGEX REPLACE "([.+])" "\\\\\\1" pattern "${header}")
      set(named ${includes})
      list(FILTER named INCLUDE REGEX "^#include ${pattern}")
      if(NOT named)
        set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        break()
      endif()
    endforeach()
  endforeach()
endfunction()
