# Draws the toolbar strip and the program icon from the text pictures beside this file.
#
#   include(${CMAKE_SOURCE_DIR}/app/pictures/pictures.cmake)
#   morunami_use_pictures(Morunami Morunami.rc)
#
# The .rc then names the files without a path, since windres looks them up on its include path:
#   MAINICON ICON   "Morunami.ico"
#   IMGMAIN  BITMAP "imgMain.bmp"

include_guard(GLOBAL)

set(MORUNAMI_PICTURES_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MORUNAMI_PICTURES_DIR ${CMAKE_BINARY_DIR}/pictures)
set(MORUNAMI_PICTURES
  ${MORUNAMI_PICTURES_DIR}/imgMain.bmp
  ${MORUNAMI_PICTURES_DIR}/Morunami.ico
  ${MORUNAMI_PICTURES_DIR}/preview.png)

file(GLOB MORUNAMI_PICTURE_SOURCES CONFIGURE_DEPENDS ${MORUNAMI_PICTURES_SOURCE_DIR}/*.txt)

add_custom_command(
  OUTPUT ${MORUNAMI_PICTURES}
  COMMAND ${MORUNAMI_PYTHON3} ${MORUNAMI_PICTURES_SOURCE_DIR}/make_pictures.py
          ${MORUNAMI_PICTURES_DIR}
  DEPENDS ${MORUNAMI_PICTURES_SOURCE_DIR}/make_pictures.py ${MORUNAMI_PICTURE_SOURCES}
  COMMENT "Drawing the toolbar pictures and the program icon"
  VERBATIM)
add_custom_target(morunami_pictures DEPENDS ${MORUNAMI_PICTURES})

# A broken picture file fails the tests, not only the Windows build.
add_test(NAME pictures_check
  COMMAND ${MORUNAMI_PYTHON3} ${MORUNAMI_PICTURES_SOURCE_DIR}/make_pictures.py --check)

# Makes TARGET's resource script RC_SOURCE find the pictures and be recompiled when they change.
# Call it from the directory that defines TARGET.
function(morunami_use_pictures target rc_source)
  add_dependencies(${target} morunami_pictures)
  target_include_directories(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:RC>:${MORUNAMI_PICTURES_DIR}>)
  set_property(SOURCE ${rc_source} APPEND PROPERTY OBJECT_DEPENDS
    ${MORUNAMI_PICTURES_DIR}/imgMain.bmp ${MORUNAMI_PICTURES_DIR}/Morunami.ico)
endfunction()
