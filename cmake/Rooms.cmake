# morunami_room(NAME FOLDER [BELOW ROOM...]): a static library of FOLDER's
# sources whose compiler sees only FOLDER's headers and those of the rooms
# below it (an include tree of links in the build folder), so that an include
# pointing up the stack fails to build. Rooms get their headers through their
# own tree only; what is above them (tests, tools, the app) takes the source
# root from morunami_core.
function(morunami_room name folder)
  cmake_parse_arguments(ROOM "" "" "BELOW" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(${name} STATIC ${sources})
  set(folders ${folder})
  foreach(below ${ROOM_BELOW})
    get_target_property(seen ${below} MORUNAMI_ROOM_FOLDERS)
    list(APPEND folders ${seen})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set_target_properties(${name} PROPERTIES MORUNAMI_ROOM_FOLDERS "${folders}")

  set(tree ${CMAKE_BINARY_DIR}/rooms/${name})
  file(REMOVE_RECURSE ${tree})
  foreach(seen ${folders})
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${seen}/*.h)
    file(MAKE_DIRECTORY ${tree}/${seen})
    foreach(header ${headers})
      get_filename_component(file ${header} NAME)
      file(CREATE_LINK ${header} ${tree}/${seen}/${file} SYMBOLIC)
    endforeach()
  endforeach()
  target_include_directories(${name} PRIVATE ${tree})
  target_link_libraries(${name} PUBLIC ${ROOM_BELOW})
endfunction()
