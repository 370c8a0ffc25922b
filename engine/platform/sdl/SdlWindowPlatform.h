#pragma once
// The desktop platform: a resizable window (F11 toggles full screen) that
// shows the design area on the game's surface, the largest rectangle of the
// design's shape centred in the window with a quiet border around it (or, when
// asked, stretched over the whole window), the mouse as the one finger,
// Escape and Backspace as the back key, losing focus or being minimised as
// the background (the game stops its frame loop) and coming back as the
// foreground. The loop runs a frame per animation interval while the
// director animates and otherwise waits for events; closing the window ends
// the run cleanly. The runner may watch the frames and the player's input
// (to record a replay); every frame advances the game by one fixed interval,
// as in a headless run, so a recording lands its events in the same frames.
#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"
#include "engine/input/PointerMoveLimiter.h"
#include "engine/platform/sdl/WindowRendererChoice.h"

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace engine {

class Application;
class SdlWindowRenderer;

// One thing the player did, as the game is about to get it.
struct WindowInput {
    enum class Kind { Touch, Key, Background, Foreground };
    Kind kind = Kind::Touch;
    int phase = 0;   // touches: a GLView::TouchPhase
    Vec2 design;     // touches: where, in design units
    std::string key; // keys: "back", "backspace", "enter" or "space"
    bool pressed = false;
};

struct WindowOptions {
    int width = 0; // the window's size in pixels, which the game chooses
    int height = 0;
    bool fullscreen = false;
    bool stretch = false; // the design area fills the whole window, whatever its shape
    WindowRendererKind renderer = WindowRendererKind::Automatic;
    double quitAfterSeconds = 0;                     // ends the run by itself after this long (0: never)
    unsigned maxFrames = 0;                          // ... or after this many frames (0: no limit)
    bool audio = true;                               // false: the silent player stays installed
    std::string title;                               // the window's title
    std::string viewName;                            // the name of the view made for the window
    std::string iconFile;                            // a PNG for the window's icon ("" none)
    std::function<void()> beforeLaunch;              // called once the window is up, before the game starts
    std::function<void()> beforeFrame;               // called before each frame runs
    std::function<void(const WindowInput&)> onInput; // called before the game gets the input
    // Called after each frame with when it was shown (SDL's performance counter, in seconds).
    std::function<void(double shownAt)> afterFrame;
};

class SdlWindowPlatform {
public:
    // Opens the window, launches the application and runs until the window
    // is closed (or a limit is reached). Answers the exit status: 0 after a
    // clean end, 1 when no window could be opened or the launch failed.
    static int run(Application& app, const WindowOptions& options);
    // The game's surface in a window of `output` pixels: the design's shape,
    // as large as fits, centred, in whole pixels (the whole window with `stretch`).
    static Rect surfaceFor(Size output, Size design, bool stretch);

    ~SdlWindowPlatform();
    SdlWindowPlatform(const SdlWindowPlatform&) = delete;
    SdlWindowPlatform& operator=(const SdlWindowPlatform&) = delete;

private:
    SdlWindowPlatform(Application& app, const WindowOptions& options);
    bool open();
    int loop();
    void handle(const SDL_Event& event);
    void touch(int phase, int windowX, int windowY);
    void deliverHeldMove(bool due);
    void key(int sdlKey, bool pressed);
    void report(const WindowInput& input);
    void toggleFullscreen();
    void updateFrameSize();
    void enterBackground();
    void enterForeground();
    void redraw();

    Application& app_;
    WindowOptions options_;
    bool sdlStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Cursor* cursor_ = nullptr;
    std::unique_ptr<SdlWindowRenderer> renderer_;
    bool running_ = true;
    bool pressed_ = false;
    int lastX_ = 0, lastY_ = 0; // where the finger was last seen (window coordinates)
    PointerMoveLimiter moves_;  // the finger's moves reach the game at most 60 a second
    bool background_ = false;
    bool resync_ = true; // the frame clock restarts (at start and after the background)
};

} // namespace engine
