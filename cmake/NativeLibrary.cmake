# The game's native part as the phone build loads it: one shared library,
# liblustrafel_native.so, holding the engine, the game and the adapter over
# the Java native interface (JNI_OnLoad installs it). Built when a JDK's jni.h
# is at hand (Debian: default-jdk-headless).
# Only the headers are needed (the headless JDK has no AWT parts).
find_package(JNI QUIET COMPONENTS JVM)
if(NOT JNI_FOUND OR CMAKE_VERSION VERSION_LESS 3.24)
  message(STATUS "No JDK found: the native library and its Java test are not built")
  return()
endif()

# The static parts go into a shared library whole, as the phone's would.
set_target_properties(lustrafel_engine lustrafel_game PROPERTIES POSITION_INDEPENDENT_CODE ON)
add_library(lustrafel_native SHARED ${CMAKE_SOURCE_DIR}/game/bridge/JniEnvLayer.cpp)
lustrafel_link_scene_pictures(lustrafel_native)
target_include_directories(lustrafel_native PUBLIC ${JNI_INCLUDE_DIRS})
target_link_libraries(lustrafel_native PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,lustrafel_game>")
# The engine whole too (its headless back end among it, which the game itself
# does not name): the game reaches it through lustrafel_game already, so it is
# named to the linker directly rather than as a second link item.
target_link_options(lustrafel_native PRIVATE "LINKER:--whole-archive" "$<TARGET_FILE:lustrafel_engine>"
                    "LINKER:--no-whole-archive")

if(LUSTRAFEL_TESTS)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/jni ${CMAKE_BINARY_DIR}/tests/jni)
endif()
