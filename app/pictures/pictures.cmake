# The text pictures beside this file: the indices of the toolbar strip for the
# code (every build), and the strip and the program icon themselves (Windows).
#
#   include(${CMAKE_SOURCE_DIR}/app/pictures/pictures.cmake)   after cmake/Rooms.cmake, before the rooms
#   morunami_use_pictures(Morunami Morunami.rc)                 Windows only
#
# The rooms that see platform/ find the indices as "platform/Pictures.h"
# (kPictureCopy, ... kPictureCount). The .rc names the pictures without a
# path, since windres looks them up on its include path:
#   MAINICON ICON   "Morunami.ico"
#   IMGMAIN  BITMAP "imgMain.bmp"

include_guard(GLOBAL)

set(MORUNAMI_PICTURES_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB MORUNAMI_PICTURE_SOURCES CONFIGURE_DEPENDS ${MORUNAMI_PICTURES_SOURCE_DIR}/*.txt)

# A picture file is its constant: nobody writes an index or the count by hand.
# Generated in the native build too, where ui/ is compiled and tested.
set(MORUNAMI_PICTURE_INDICES ${CMAKE_BINARY_DIR}/generated/platform/Pictures.h)
add_custom_command(
  OUTPUT ${MORUNAMI_PICTURE_INDICES}
  COMMAND ${MORUNAMI_PYTHON3} ${MORUNAMI_PICTURES_SOURCE_DIR}/make_pictures.py
          --header ${MORUNAMI_PICTURE_INDICES}
  DEPENDS ${MORUNAMI_PICTURES_SOURCE_DIR}/make_pictures.py ${MORUNAMI_PICTURE_SOURCES}
  COMMENT "Numbering the toolbar pictures"
  VERBATIM)
add_custom_target(morunami_picture_indices DEPENDS ${MORUNAMI_PICTURE_INDICES})
morunami_generated_header(platform ${MORUNAMI_PICTURE_INDICES} morunami_picture_indices)

# A broken picture file fails the tests, not only the build.
add_test(NAME pictures_check
  COMMAND ${MORUNAMI_PYTHON3} ${MORUNAMI_PICTURES_SOURCE_DIR}/make_pictures.py --check)
add_test(NAME pictures_catch_faults
  COMMAND ${MORUNAMI_PYTHON3} ${MORUNAMI_PICTURES_SOURCE_DIR}/make_pictures.py --self-test)

if(WIN32)
  set(MORUNAMI_PICTURES_DIR ${CMAKE_BINARY_DIR}/pictures)
  set(MORUNAMI_PICTURES
    ${MORUNAMI_PICTURES_DIR}/imgMain.bmp
    ${MORUNAMI_PICTURES_DIR}/Morunami.ico
    ${MORUNAMI_PICTURES_DIR}/preview.png)

  add_custom_command(
    OUTPUT ${MORUNAMI_PICTURES}
    COMMAND ${MORUNAMI_PYTHON3} ${MORUNAMI_PICTURES_SOURCE_DIR}/make_pictures.py
            ${MORUNAMI_PICTURES_DIR}
    DEPENDS ${MORUNAMI_PICTURES_SOURCE_DIR}/make_pictures.py ${MORUNAMI_PICTURE_SOURCES}
    COMMENT "Drawing the toolbar pictures and the program icon"
    VERBATIM)
  add_custom_target(morunami_pictures DEPENDS ${MORUNAMI_PICTURES})

  # Makes TARGET's resource script RC_SOURCE find the pictures and be recompiled when they change.
  # Call it from the directory that defines TARGET.
  function(morunami_use_pictures target rc_source)
    add_dependencies(${target} morunami_pictures)
    target_include_directories(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:RC>:${MORUNAMI_PICTURES_DIR}>)
    set_property(SOURCE ${rc_source} APPEND PROPERTY OBJECT_DEPENDS
      ${MORUNAMI_PICTURES_DIR}/imgMain.bmp ${MORUNAMI_PICTURES_DIR}/Morunami.ico)
  endfunction()
endif()
