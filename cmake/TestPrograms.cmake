# morunami_test_program(TARGET [HEADERS <header>...]), in TARGET's own folder:
# how a test program's own sources compile. Code generation, not parsing, is
# most of what a test source costs (GoogleTest's macros expand to much code),
# so:
# - under the sanitizers they are optimised for debugging (-Og): the rooms'
#   own sources keep the build's -O2, every check the sanitizers add stays,
#   and the tests run as fast (their time is the code's under test);
# - for Windows they carry line tables only (-g1), as the native build does:
#   enough for the file and line of each frame of a stack; they are still
#   optimised as the exe is, and the exe keeps its full debugging information.
# The system HEADERS are compiled once for TARGET. Only a source that includes
# every one of them itself takes them precompiled; the others compile as
# before, so that no source sees a header it does not name.
function(morunami_test_program target)
  cmake_parse_arguments(TEST "" "" "HEADERS" ${ARGN})
  if(WIN32)
    target_compile_options(${target} PRIVATE -g1)
  elseif(MORUNAMI_SANITIZE)
    target_compile_options(${target} PRIVATE -Og)
  endif()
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
