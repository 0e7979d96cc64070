# morunami_room(NAME FOLDER [BELOW ROOM...]): a static library of FOLDER's
# sources whose compiler sees only FOLDER's headers and those of the rooms
# below it (an include tree of links in the build folder), so that an include
# pointing up the stack fails to build. Rooms get their headers through their
# own tree only; what is above them (tests, tools, the app) takes the source
# root from morunami_core.
#
# morunami_generated_header(FOLDER FILE TARGET): FILE, made in the build
# folder by TARGET, is a header of FOLDER's as far as the rooms can tell:
# every room that sees FOLDER finds it as FOLDER/<its name> and is built after
# TARGET. Declare it before the rooms.
function(morunami_generated_header folder file target)
  set_property(GLOBAL APPEND PROPERTY MORUNAMI_GENERATED_HEADERS "${folder}|${file}|${target}")
endfunction()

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
  # Linked before they exist: the target makes them before this room compiles.
  get_property(generated GLOBAL PROPERTY MORUNAMI_GENERATED_HEADERS)
  foreach(entry ${generated})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 owner)
    list(GET entry 1 header)
    list(GET entry 2 maker)
    if(owner IN_LIST folders)
      get_filename_component(file ${header} NAME)
      file(CREATE_LINK ${header} ${tree}/${owner}/${file} SYMBOLIC)
      add_dependencies(${name} ${maker})
    endif()
  endforeach()
  target_include_directories(${name} PRIVATE ${tree})
  target_link_libraries(${name} PUBLIC ${ROOM_BELOW})
endfunction()
