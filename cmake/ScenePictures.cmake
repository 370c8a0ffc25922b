# The scene picture table (game/app/ScenePictures.h: the pictures each scene
# loads, decoded ahead of a switch to it) is made while building: the
# scene_pictures program builds each scene headless and writes the table's
# source, which becomes the object library lustrafel_scene_pictures. The
# program links the runner without the table (it answers empty rows itself),
# so every program that holds the game links the table's object beside it:
# lustrafel_link_scene_pictures(TARGET).
add_library(lustrafel_picture_survey STATIC ${CMAKE_SOURCE_DIR}/tools/scenepictures/ScenePictureSurvey.cpp)
target_include_directories(lustrafel_picture_survey PUBLIC ${CMAKE_SOURCE_DIR}/tools/scenepictures)
target_link_libraries(lustrafel_picture_survey PUBLIC lustrafel_runner)

add_executable(scene_pictures ${CMAKE_SOURCE_DIR}/tools/scenepictures/main.cpp)
target_link_libraries(scene_pictures PRIVATE lustrafel_picture_survey)

# What a scene's pictures come from besides the code: the pack's scene and
# particle files and the manifest that spells the names.
file(GLOB_RECURSE LUSTRAFEL_PICTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*.csb
     ${CMAKE_SOURCE_DIR}/assets/*.plist)
set(LUSTRAFEL_SCENE_PICTURES ${CMAKE_BINARY_DIR}/generated/ScenePictures.cpp)
add_custom_command(OUTPUT ${LUSTRAFEL_SCENE_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
          $<TARGET_FILE:scene_pictures> ${LUSTRAFEL_SCENE_PICTURES}
  DEPENDS scene_pictures ${LUSTRAFEL_PICTURE_SOURCES} ${CMAKE_SOURCE_DIR}/tools/contentgen/manifest.json
  COMMENT "Listing the pictures each scene loads"
  VERBATIM)
add_library(lustrafel_scene_pictures OBJECT ${LUSTRAFEL_SCENE_PICTURES})
target_link_libraries(lustrafel_scene_pictures PRIVATE lustrafel_game)
set_target_properties(lustrafel_scene_pictures PROPERTIES POSITION_INDEPENDENT_CODE ON)

function(lustrafel_link_scene_pictures target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:lustrafel_scene_pictures>)
  add_dependencies(${target} lustrafel_scene_pictures)
endfunction()
