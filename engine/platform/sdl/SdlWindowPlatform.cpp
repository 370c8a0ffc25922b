#include "engine/platform/sdl/SdlWindowPlatform.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/SdlAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/sdl/SdlWindowRenderer.h"
#include "engine/scene/RenderQueue.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace engine {

namespace {

constexpr double kLongestNap = 0.004;

// Reads the steady performance counter, so a change of the system clock does not disturb the frame
// timing. Dividing as doubles keeps the fractions of a second.
double seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// How long before a frame is shown its work starts.
constexpr double kFrameLeadSeconds = 0.012;

} // namespace

int SdlWindowPlatform::run(Application& app, const WindowOptions& options) {
    // The platform lives on this stack frame, so its destructor cleans up after a failed open() as
    // well as after a finished loop.
    SdlWindowPlatform platform(app, options);
    if (!platform.open()) return 1;
    return platform.loop();
}

SdlWindowPlatform::SdlWindowPlatform(Application& app, const WindowOptions& options) : app_(app), options_(options) {}

// Also runs when open() stopped half way, which is why the window, cursor and renderer may still
// be null here.
SdlWindowPlatform::~SdlWindowPlatform() {
    // The scenes and their textures go first, while the renderer that holds
    // the textures' copies still exists; then the devices.
    if (Director::exists()) {
        Director::getInstance()->end();
        Director::destroyInstance();
    }
    // The SDL renderer belongs to the window, so it is destroyed before SDL_DestroyWindow.
    renderer_.reset();
    if (cursor_) SDL_FreeCursor(cursor_);
    if (window_) SDL_DestroyWindow(window_);
    // The audio player is replaced while SDL is still up, since SDL_Quit shuts down the library it
    // plays through.
    AudioPlayer::install(nullptr);
    if (sdlStarted_) SDL_Quit();
}

bool SdlWindowPlatform::open() {
    // Decided before SDL's video starts: the GL driver is asked in a child process.
    std::string why;
    const WindowRendererKind kind = decideWindowRenderer(options_.renderer, why);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        logError("cannot start the window system: %s", SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options_.width), std::max(1, options_.height), flags);
    if (!window_) {
        logError("cannot open a window: %s", SDL_GetError());
        return false;
    }
    if (!options_.iconFile.empty()) {
        if (SDL_Surface* icon = IMG_Load(options_.iconFile.c_str())) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        } else {
            logWarning("no window icon from %s: %s", options_.iconFile.c_str(), IMG_GetError());
        }
    }
    // A pointing hand: everything in the game is touched.
    cursor_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    if (cursor_) SDL_SetCursor(cursor_);
    SDL_Renderer* sdl = createWindowRenderer(window_, kind);
    if (!sdl) {
        logError("cannot draw into the window: %s", SDL_GetError());
        return false;
    }
    renderer_ = std::make_unique<SdlWindowRenderer>(sdl);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl, &info) == 0) {
        log("window %dx%d drawn by the %s renderer (%s)", options_.width, options_.height, info.name, why.c_str());
        // A GPU filters scaled pictures for free; the software renderer draws
        // them from copies made at their size.
        if (!(info.flags & SDL_RENDERER_SOFTWARE)) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    }
    if (options_.audio) AudioPlayer::install(std::make_unique<SdlAudioPlayer>());

    Director* d = Director::getInstance();
    if (!d->getOpenGLView())
        d->setOpenGLView(
            std::make_unique<GLView>(options_.viewName, Size(float(options_.width), float(options_.height))));
    updateFrameSize();
    d->setRenderer(renderer_.get());
    // Frames are drawn here: pictures of the scenes that may come next are decoded ahead.
    d->getTextureCache()->setPrefetcher(std::make_shared<PicturePrefetcher>(PicturePrefetcher::kDefaultBudget));
    if (options_.beforeLaunch) options_.beforeLaunch();
    if (!app_.applicationDidFinishLaunching()) {
        logError("the application did not launch");
        return false;
    }
    updateFrameSize(); // the launch may have replaced the view
    return true;
}

Rect SdlWindowPlatform::surfaceFor(Size output, Size design, bool stretch) {
    const float w = std::round(output.width), h = std::round(output.height);
    if (stretch || w <= 0 || h <= 0 || design.width <= 0 || design.height <= 0) return Rect(0, 0, w, h);
    const float shape = design.width / design.height;
    const float sw = std::min(w, std::round(h * shape)), sh = std::min(h, std::round(w / shape));
    return Rect(std::floor((w - sw) / 2), std::floor((h - sh) / 2), sw, sh);
}

void SdlWindowPlatform::updateFrameSize() {
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view || !renderer_) return;
    const Size out = renderer_->renderer().outputSize();
    if (out.width <= 0 || out.height <= 0) return;
    // The view is the game's surface: the game sees its design area fitted
    // to it exactly, as on a phone's screen.
    const Rect surface = surfaceFor(out, view->getDesignResolutionSize(), options_.stretch);
    renderer_->setSurface(surface);
    if (!(view->getFrameSize() == surface.size)) view->setFrameSize(surface.size);
}

int SdlWindowPlatform::loop() {
    Director* d = Director::getInstance();
    const double start = seconds();
    double deadline = start;
    unsigned frames = 0;
    while (running_) {
        SDL_Event event;
        // In the background nothing runs but the event queue.
        if (!d->isAnimating() && SDL_WaitEventTimeout(&event, 100)) handle(event);
        while (running_ && SDL_PollEvent(&event))
            handle(event);
        if (!running_ || d->isEnded()) break;
        const double now = seconds();
        if (options_.quitAfterSeconds > 0 && now - start >= options_.quitAfterSeconds) break;
        if (!d->isAnimating()) {
            resync_ = true;
            continue;
        }
        const double interval = d->getAnimationInterval() > 0 ? d->getAnimationInterval() : 1.0 / 60;
        // `deadline` is when the next frame is shown; its work starts a
        // little before, so that a frame that takes longer than most is
        // still shown on time and frames follow each other evenly.
        const double lead = std::min(kFrameLeadSeconds, interval / 2);
        if (resync_) {
            deadline = now + lead;
            resync_ = false;
        }
        if (now < deadline - lead) {
            // Short naps: the events are taken (and stamped) close to when
            // they happened, which the finger's move rate is counted by.
            std::this_thread::sleep_for(
                std::chrono::duration<double>(std::min({interval, deadline - lead - now, kLongestNap})));
            continue;
        }
        // The frame sees the finger where it is, when its turn has come.
        deliverHeldMove(true);
        // Each frame advances the game by one interval, as in headless runs.
        if (options_.beforeFrame) options_.beforeFrame();
        renderer_->setPresentTime(deadline);
        d->mainLoop(interval);
        ++frames;
        if (options_.afterFrame) options_.afterFrame(renderer_->lastShownTime());
        if (d->isEnded() || (options_.maxFrames > 0 && frames >= options_.maxFrames)) break;
        // A slow frame does not make the following ones run in a burst.
        deadline = std::max(deadline + interval, seconds() + lead - interval);
    }
    d->end();
    return 0;
}

void SdlWindowPlatform::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        running_ = false;
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            updateFrameSize();
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            if (!Director::getInstance()->isAnimating()) redraw();
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_DEVICE_RESET:
        // The device lost its textures: upload them again when next drawn.
        if (renderer_) renderer_->renderer().dropTextures();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && !pressed_) {
            pressed_ = true;
            moves_.reset();
            touch(int(GLView::TouchPhase::Began), e.button.x, e.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (pressed_ && moves_.move(e.motion.timestamp, Vec2(float(e.motion.x), float(e.motion.y))))
            touch(int(GLView::TouchPhase::Moved), e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && pressed_) {
            deliverHeldMove(false); // the last move still comes before the lift
            pressed_ = false;
            touch(int(GLView::TouchPhase::Ended), e.button.x, e.button.y);
        }
        break;
    case SDL_KEYDOWN:
        if (!e.key.repeat) key(e.key.keysym.sym, true);
        break;
    case SDL_KEYUP:
        key(e.key.keysym.sym, false);
        break;
    default:
        break;
    }
}

void SdlWindowPlatform::touch(int phase, int windowX, int windowY) {
    lastX_ = windowX;
    lastY_ = windowY;
    GLView* view = Director::getInstance()->getOpenGLView();
    if (!view) return;
    // Window coordinates to the window's pixels (they differ on a
    // high-density screen), then to the surface's, which are the view's.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    const Size out = renderer_ ? renderer_->renderer().outputSize() : Size();
    const Rect surface = renderer_ ? renderer_->surface() : Rect();
    const float px = ww > 0 && out.width > 0 ? float(windowX) * out.width / float(ww) : float(windowX);
    const float py = wh > 0 && out.height > 0 ? float(windowY) * out.height / float(wh) : float(windowY);
    const float x = px - surface.origin.x, y = py - surface.origin.y;
    if (phase == int(GLView::TouchPhase::Began) && renderer_ &&
        (x < 0 || y < 0 || x > surface.size.width || y > surface.size.height)) {
        // A press on the border is no touch (a phone's screen has none); the
        // moves and release of a touch that leaves the surface still count.
        pressed_ = false;
        return;
    }
    WindowInput input;
    input.kind = WindowInput::Kind::Touch;
    input.phase = phase;
    input.design = view->viewToDesign(Vec2(x, y));
    report(input);
    view->handleTouch(GLView::TouchPhase(phase), 0, Vec2(x, y));
}

void SdlWindowPlatform::deliverHeldMove(bool due) {
    if (!pressed_ || !moves_.hasHeld()) return;
    Vec2 at;
    if (due ? moves_.takeDue(SDL_GetTicks(), at) : moves_.takeHeld(at))
        touch(int(GLView::TouchPhase::Moved), int(at.x), int(at.y));
}

void SdlWindowPlatform::key(int sdlKey, bool pressed) {
    using Code = EventKeyboard::KeyCode;
    Code code = Code::KEY_NONE;
    const char* name = "";
    switch (sdlKey) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        code = Code::KEY_BACK;
        name = "back";
        break;
    case SDLK_BACKSPACE:
        code = Code::KEY_BACKSPACE;
        name = "backspace";
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        code = Code::KEY_ENTER;
        name = "enter";
        break;
    case SDLK_SPACE:
        code = Code::KEY_SPACE;
        name = "space";
        break;
    case SDLK_F11:
        if (pressed) toggleFullscreen();
        return;
    default:
        return;
    }
    WindowInput input;
    input.kind = WindowInput::Kind::Key;
    input.key = name;
    input.pressed = pressed;
    report(input);
    Director::getInstance()->getEventDispatcher()->dispatchKey(code, pressed);
}

void SdlWindowPlatform::toggleFullscreen() {
    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        logWarning("cannot change to %s: %s", full ? "a window" : "full screen", SDL_GetError());
    updateFrameSize();
}

void SdlWindowPlatform::report(const WindowInput& input) {
    if (options_.onInput) options_.onInput(input);
}

void SdlWindowPlatform::enterBackground() {
    if (background_) return;
    background_ = true;
    if (pressed_) {
        // The finger is lifted by the platform, not by the game.
        deliverHeldMove(false);
        pressed_ = false;
        touch(int(GLView::TouchPhase::Cancelled), lastX_, lastY_);
    }
    WindowInput input;
    input.kind = WindowInput::Kind::Background;
    report(input);
    app_.applicationDidEnterBackground();
}

void SdlWindowPlatform::enterForeground() {
    if (!background_) return;
    background_ = false;
    // Restarts the frame clock even if the loop never saw the director stop.
    resync_ = true;
    WindowInput input;
    input.kind = WindowInput::Kind::Foreground;
    report(input);
    app_.applicationWillEnterForeground();
}

void SdlWindowPlatform::redraw() {
    // Shows the scene as it stands, without running a frame.
    if (!renderer_) return;
    RenderQueue queue;
    // Collects the quads without calling mainLoop(), so no game time passes.
    Director::getInstance()->collectFrame(queue);
    renderer_->drawFrame(queue);
}

} // namespace engine
