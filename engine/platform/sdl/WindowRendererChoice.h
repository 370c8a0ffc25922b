#pragma once
// Which SDL renderer draws the window. On a real GPU OpenGL is the cheapest;
// where OpenGL itself runs on the CPU (Mesa's llvmpipe, softpipe or swrast,
// SwiftShader: virtual machines, machines without GPU drivers) SDL's software
// renderer writing straight into the window's frame buffer costs many times
// less than the GL rasteriser, so the automatic choice asks the GL driver
// first. A flag or LUSTRAFEL_RENDERER forces either; SDL_RENDER_DRIVER, when
// set, is left to SDL.
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

enum class WindowRendererKind { Automatic, OpenGL, Software };

// "auto", "opengl" or "software"; false for anything else.
bool parseWindowRendererKind(const std::string& name, WindowRendererKind& kind);

// True when a GL renderer string names a rasteriser that runs on the CPU.
bool isSoftwareRasteriser(const std::string& glRenderer);

// The GL driver's renderer string, read from a context on a hidden window in
// a child process (so that a rasteriser's threads and libraries never load
// into this one); "" when no GL context can be made. Call before SDL starts
// its video.
std::string probeGlRenderer();

// What draws the window for the choice asked for (LUSTRAFEL_RENDERER
// overrides an automatic one): OpenGL, Software, or Automatic for SDL's own
// pick. Call before SDL starts its video; `why` says why, for the log.
WindowRendererKind decideWindowRenderer(WindowRendererKind asked, std::string& why);

// The renderer for `window` of that kind (software: straight into the
// window's frame buffer); the software one when it cannot be made; null
// when none can.
SDL_Renderer* createWindowRenderer(SDL_Window* window, WindowRendererKind kind);

} // namespace engine
