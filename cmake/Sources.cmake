# The game's libraries, one definition for the desktop and the browser builds.
# Libraries by role, each using only those before it:
#   lustrafel_engine   the 2D engine layer
#   lustrafel_game     the game (with the engine, all the phone's native library holds)
#   lustrafel_shell    the desktop platform side (banner, interstitials, gallery, links, gate)
#   lustrafel_runner   the headless session, scripts, the trace, random play, the recorder
# Every source below a folder belongs to that folder's library, so new files
# are picked up without editing this file. The program's main (runner/main.cpp)
# and the phone's adapter over the Java native interface
# (game/bridge/JniEnvLayer.cpp) belong to none.

# A back end chosen at link time keeps one class and one header; its two
# implementations lie side by side, named after how they work: the desktop's
# start threads (libcurl on worker threads), the page has one thread (fetch
# on fibers). The browser's picture prefetcher, which decodes nothing ahead,
# is still in web/platform.
set(LUSTRAFEL_DESKTOP_BACKENDS
    ".*/engine/net/(HttpTransferCurl|NetworkWorkersThreads)\\.cpp$"
    ".*/engine/content/PicturePrefetcher\\.cpp$")
set(LUSTRAFEL_BROWSER_BACKENDS ".*/engine/net/(HttpTransferFetch|NetworkWorkersFibers|JobFibers)\\.cpp$")

# lustrafel_sources(VAR ROOT FOLDER): FOLDER's sources under ROOT.
function(lustrafel_sources var root folder)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${root}/${folder}/*.cpp)
  list(FILTER found EXCLUDE REGEX ".*/runner/main\\.cpp$")
  list(FILTER found EXCLUDE REGEX ".*/game/bridge/JniEnvLayer\\.cpp$")
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# lustrafel_add_libraries(ROOT [BROWSER]): the four libraries from the sources
# under ROOT with the desktop's back ends, or with BROWSER the page's. The
# caller adds what its platform needs (system libraries, its own sources, paths).
function(lustrafel_add_libraries root)
  cmake_parse_arguments(arg "BROWSER" "" "" ${ARGN})
  lustrafel_sources(engine_sources ${root} engine)
  set(other_backends ${LUSTRAFEL_BROWSER_BACKENDS})
  if(arg_BROWSER)
    set(other_backends ${LUSTRAFEL_DESKTOP_BACKENDS})
  endif()
  foreach(backend ${other_backends})
    list(FILTER engine_sources EXCLUDE REGEX "${backend}")
  endforeach()
  add_library(lustrafel_engine STATIC ${engine_sources})
  target_include_directories(lustrafel_engine PUBLIC ${root})

  lustrafel_sources(game_sources ${root} game)
  add_library(lustrafel_game STATIC ${game_sources})
  target_link_libraries(lustrafel_game PUBLIC lustrafel_engine)
  target_compile_definitions(lustrafel_game PRIVATE LUSTRAFEL_VERSION="${PROJECT_VERSION}")

  lustrafel_sources(shell_sources ${root} shell)
  add_library(lustrafel_shell STATIC ${shell_sources})
  target_link_libraries(lustrafel_shell PUBLIC lustrafel_game)

  lustrafel_sources(runner_sources ${root} runner)
  add_library(lustrafel_runner STATIC ${runner_sources})
  target_link_libraries(lustrafel_runner PUBLIC lustrafel_shell)
endfunction()
