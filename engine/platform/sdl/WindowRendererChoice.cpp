/*
 * Settles how the window is drawn, in two steps: decideWindowRenderer picks a kind and a reason
 * for the log, and createWindowRenderer later turns that kind into an SDL renderer. When neither
 * the caller nor the environment settles it, a forked child asks OpenGL for its renderer's name
 * and sends it back through a pipe. A GL that itself runs on the CPU gives way to SDL's software
 * renderer. The decision comes before this process starts SDL's video, so a driver that crashes or
 * hangs does so in the child alone.
 */
#include "engine/platform/sdl/WindowRendererChoice.h"

#include "engine/base/Log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr unsigned kGlRenderer = 0x1F01; // GL_RENDERER
constexpr int kProbeMilliseconds = 5000;

std::string lower(std::string s) {
    // Taken as unsigned char because std::tolower is undefined for negative values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// SDL's index of the named render driver, or -1.
int driverIndex(const char* name) {
    // The index depends on the drivers built into SDL. SDL_CreateRenderer reads -1 as the first
    // driver that supports the flags.
    const int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::string(info.name) == name) return i;
    }
    return -1;
}

// The software renderer drawing into the window's own frame buffer, not into
// a frame buffer that is itself shown through OpenGL.
SDL_Renderer* createDirectSoftware(SDL_Window* window) {
    // Set before the renderer is made, since SDL reads the hint when it creates the window's frame
    // buffer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, driverIndex("software"), SDL_RENDERER_SOFTWARE);
}

} // namespace

// An unknown name leaves `kind` as it was, which decideWindowRenderer relies on to stay with
// Automatic.
bool parseWindowRendererKind(const std::string& name, WindowRendererKind& kind) {
    if (name == "auto")
        kind = WindowRendererKind::Automatic;
    else if (name == "opengl")
        kind = WindowRendererKind::OpenGL;
    else if (name == "software")
        kind = WindowRendererKind::Software;
    else
        return false;
    return true;
}

// A name within the string is enough: "llvmpipe (LLVM 15)" matches. An empty string matches
// nothing.
bool isSoftwareRasteriser(const std::string& glRenderer) {
    const std::string s = lower(glRenderer);
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (s.find(name) != std::string::npos) return true;
    return false;
}

namespace {

std::string readGlRendererHere() {
    SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!probe) return {};
    std::string name;
    if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
        using GetString = const unsigned char* (*)(unsigned);
        // The name is copied before the context goes, as the driver owns the string.
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (getString && SDL_GL_MakeCurrent(probe, context) == 0)
            if (const unsigned char* s = getString(kGlRenderer)) name = reinterpret_cast<const char*>(s);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(probe);
    return name;
}

} // namespace

std::string probeGlRenderer() {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string name;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) name = readGlRendererHere();
        if (!name.empty() && ::write(fds[1], name.data(), name.size()) < 0) name.clear();
        ::_exit(0);
    }
    ::close(fds[1]);
    if (child < 0) {
        ::close(fds[0]);
        return {};
    }
    // A driver that hangs is given a few seconds.
    std::string name;
    char buffer[256];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        // The limit holds for each wait, not for the whole probe. On a timeout the part already
        // read is dropped too.
        if (::poll(&p, 1, kProbeMilliseconds) <= 0) {
            ::kill(child, SIGKILL);
            name.clear();
            break;
        }
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // Zero means the child has ended; it arrives only because the parent closed its own
        // writing end above.
        if (n <= 0) break;
        name.append(buffer, size_t(n));
    }
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return name;
}

WindowRendererKind decideWindowRenderer(WindowRendererKind kind, std::string& why) {
    // The variable replaces only an automatic choice; a kind the caller asked for wins.
    if (const char* forced = std::getenv("LUSTRAFEL_RENDERER");
        forced && *forced && kind == WindowRendererKind::Automatic) {
        if (!parseWindowRendererKind(forced, kind))
            log("LUSTRAFEL_RENDERER=%s is not auto, opengl or software", forced);
    }
    if (kind == WindowRendererKind::Software) {
        why = "software, as asked";
        return kind;
    }
    if (kind == WindowRendererKind::OpenGL) {
        why = "OpenGL, as asked";
        return kind;
    }
    // SDL follows this variable itself when no driver index is given, so no probe is needed.
    if (const char* sdlDriver = std::getenv("SDL_RENDER_DRIVER"); sdlDriver && *sdlDriver) {
        why = std::string("SDL_RENDER_DRIVER=") + sdlDriver;
        return WindowRendererKind::Automatic;
    }
    const std::string gl = probeGlRenderer();
    if (isSoftwareRasteriser(gl)) {
        why = "OpenGL runs on the CPU here (" + gl + ")";
        return WindowRendererKind::Software;
    }
    why = gl.empty() ? std::string("no OpenGL") : "OpenGL on " + gl;
    return WindowRendererKind::Automatic;
}

SDL_Renderer* createWindowRenderer(SDL_Window* window, WindowRendererKind kind) {
    SDL_Renderer* renderer = nullptr;
    switch (kind) {
    case WindowRendererKind::Software:
        renderer = createDirectSoftware(window);
        break;
    case WindowRendererKind::OpenGL:
        renderer = SDL_CreateRenderer(window, driverIndex("opengl"), SDL_RENDERER_ACCELERATED);
        break;
    case WindowRendererKind::Automatic:
        renderer = SDL_CreateRenderer(window, -1, 0);
        break;
    }
    // Software is not tried twice; null comes back if it fails as well.
    if (!renderer && kind != WindowRendererKind::Software) {
        log("cannot make the window's renderer: %s; trying the software one", SDL_GetError());
        renderer = createDirectSoftware(window);
    }
    return renderer;
}

} // namespace engine
