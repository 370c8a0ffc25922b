/*
 * Drives the engine's process-wide singletons on a virtual clock: the constructor resets them and
 * wires them to one session, stepFrame() moves the time and the director on by one interval, and
 * the destructor unwires them. Waits, taps, drags and awaitScene() all reach the clock through
 * frames(), which stops once a missing file has been noted. Touches go through the view, keys and
 * tilts to the event dispatcher, and trace events come back through a sink that stamps them with
 * the session's time. As the singletons are shared, two sessions must not live at once.
 */
#include "runner/HeadlessSession.h"

#include "runner/DataFolder.h"

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Trace.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Application.h"
#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkWorkers.h"
#include "engine/platform/headless/HeadlessRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/app/GameApp.h"
#include "game/base/DesignArea.h"
#include "game/bridge/NDKHelper.h"
#include "game/promo/Promotion.h"
#include "shell/AdlessPlatform.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using namespace engine;

// Defined here so that the header need not know the renderer. The destructor stands in this file
// for the same reason: unique_ptr needs the complete type to delete it.
struct HeadlessSession::Backends {
    HeadlessRenderer renderer;
};

namespace {

std::string defaultAssets() {
#ifdef LUSTRAFEL_SOURCE_DIR
    return std::string(LUSTRAFEL_SOURCE_DIR) + "/assets";
#else
    return "assets";
#endif
}

// mkdtemp overwrites the X's in place, hence the writable, null-terminated copy, and creates the
// folder itself. The fallback is only a name, which DataFolder::prepare() then creates.
std::string makeTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "lustrafel-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return (fs::temp_directory_path() / "lustrafel-data").string();
    return buf.data();
}

} // namespace

HeadlessSession::HeadlessSession() : HeadlessSession(Options{}) {}

HeadlessSession::HeadlessSession(Options options)
    : options_(std::move(options)), backends_(std::make_unique<Backends>()) {
    Director::destroyInstance();
    traceOpen_ = trace_.open(options_.traceTarget);
    trace_.keepInMemory(options_.keepTrace);
    // The sink reads time_ at each event and holds `this`, so it has to be removed before the
    // session is gone.
    Trace::setSink([this](const std::string& kind, const std::string& details) { trace_.add(time_, kind, details); });
    setLogToStderr(!options_.quietLog);

    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        dataDir_ = makeTempDir();
        // Set only for a folder chosen here: the destructor deletes it, while a folder the caller
        // named stays.
        ownsDataDir_ = true;
    }
    dataDir_ = DataFolder::prepare(dataDir_);

    FileUtils& files = FileUtils::instance();
    files.setAssetsRoot(options_.assetsDir.empty() ? defaultAssets() : options_.assetsDir);
    // Search paths outlive a session, so those of an earlier run are dropped before this one adds
    // its own.
    files.resetSearchPaths();
    if (options_.gameSearchPaths)
        for (const char* path : GameApp::kSearchPaths)
            files.addSearchPath(path);
    files.setWritablePath(dataDir_);
    // Keeps the first missing name only, as later ones are often its consequences. Without
    // strictAssets the flag stays false and the run goes on.
    files.setMissingFileHandler([this](const std::string& name) {
        if (!options_.strictAssets || missingAsset_) return;
        missingAsset_ = true;
        missingName_ = name;
    });
    Random::instance().seed(options_.seed);
    Device::setAccelerometerEnabled(false);

    // The store lives in the data folder, so this comes after prepare() has created it.
    UserDefault::instance().open(dataDir_);
    HttpClient::instance().setServerBase(options_.promoServer);
    AudioPlayer::install(std::make_unique<RecordingAudioPlayer>());

    Director* d = Director::getInstance();
    d->setOpenGLView(
        std::make_unique<GLView>(GameApp::kViewName, Size(float(options_.windowWidth), float(options_.windowHeight))));
    d->getOpenGLView()->setDesignResolutionSize(DesignArea::kWidth, DesignArea::kHeight, ResolutionPolicy::ExactFit);
    // A frame starts out as 1/30 s. stepFrame() and interval() ask the director each time, so a
    // later change takes effect at once.
    d->setAnimationInterval(1.0 / 30);
    // The director gets a plain pointer; backends_ owns the renderer and must outlive the
    // director, which the destructor sees to by destroying the director in its body, before the
    // members go.
    d->setRenderer(&backends_->renderer);
    if (options_.answerInterstitial) {
        platform_ = std::make_unique<AdlessPlatform>();
        NDKHelper::setTransport(platform_.get());
    }
}

// Order matters here. Network work stops before the director and the game go, and the trace sink
// is removed after them, so that events raised while they shut down are still recorded. Members
// are destroyed only after this body, so whatever points into them has to be unhooked by its end.
HeadlessSession::~HeadlessSession() {
    // The feed of this run reports to nobody; its requests and downloads stop.
    Promotion::destroyInstance();
    // Another transport installed in the meantime is left in place.
    if (platform_ && NDKHelper::getTransport() == platform_.get()) NDKHelper::setTransport(nullptr);
    HttpClient::instance().shutdown();
    NetworkWorkers::instance().shutdown();
    Director::destroyInstance();
    app_.reset();
    AudioPlayer::install(nullptr);
    UserDefault::instance().close();
    FileUtils::instance().setMissingFileHandler(nullptr);
    Trace::setSink(nullptr);
    setLogToStderr(true);
    // Comes after the store is closed, since its files lie in this folder. The error_code form
    // reports a failure without throwing out of the destructor.
    if (ownsDataDir_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

bool HeadlessSession::launchGame(const std::string& startScene) {
    // The game appends its own search paths at launch.
    FileUtils::instance().resetSearchPaths();
    auto app = std::make_unique<GameApp>();
    // For an unknown scene the local app is dropped and app_ stays as it was, but the search paths
    // have already been reset.
    if (!startScene.empty() && !app->setStartScene(startScene)) return false;
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    app_ = std::move(app);
    return true;
}

void HeadlessSession::runScene(Scene* scene) { Director::getInstance()->runWithScene(scene); }

double HeadlessSession::interval() const { return Director::getInstance()->getAnimationInterval(); }

void HeadlessSession::stepFrame() {
    // A frame's events carry the time the frame brings the game to.
    // The network keeps in step with the virtual clock: a frame does not begin
    // while a request or a download is in flight (each is bounded by its own
    // time-outs and limits), so an answer always arrives in the frame after
    // the one that asked, however fast or slow the server.
    NetworkWorkers::instance().waitForIdle();
    Director* d = Director::getInstance();
    time_ += d->getAnimationInterval();
    // While the animation is stopped, as in the background, the clock still advances but the game
    // gets no frame.
    if (d->isAnimating()) d->mainLoop(d->getAnimationInterval());
}

void HeadlessSession::frames(int n) {
    for (int i = 0; i < n && !missingAsset_; ++i)
        stepFrame();
}

// With 1/30 s frames, wait(0.05) is 1.5 frames: one runs and about 0.0167 s is carried. A second
// wait(0.05) then has 0.0667 s and runs two.
void HeadlessSession::wait(double seconds) {
    // One frame interval at a time; what is left shorter than a frame is kept
    // for the next wait, so that many short waits add up.
    waitCarry_ += seconds;
    const double step = interval();
    // The small tolerance keeps a quotient such as 2.9999999, a rounding error short of 3, from
    // losing a frame.
    const int n = int(std::floor(waitCarry_ / step + 1e-6));
    // The tolerance can count a frame slightly early, which would leave a tiny negative rest;
    // max() cuts it to zero.
    waitCarry_ = std::max(0.0, waitCarry_ - n * step);
    frames(n);
}

// Delivers the touch at once and passes no time; the caller runs the frames.
void HeadlessSession::touch(Phase phase, Vec2 design) {
    GLView* view = Director::getInstance()->getOpenGLView();
    const Vec2 pixels = view->designToView(design);
    // Indexed by Phase, so the entries must keep the order Down, Move, Up, Cancel.
    static const GLView::TouchPhase map[] = {GLView::TouchPhase::Began, GLView::TouchPhase::Moved,
                                             GLView::TouchPhase::Ended, GLView::TouchPhase::Cancelled};
    // Each touch has the id 0, so a session plays with a single finger.
    view->handleTouch(map[int(phase)], 0, pixels);
}

// Takes two frames: one with the finger down, one after it is lifted, so the game can react to
// each half.
void HeadlessSession::tap(Vec2 design) {
    touch(Phase::Down, design);
    frames(1);
    touch(Phase::Up, design);
    frames(1);
}

void HeadlessSession::drag(Vec2 from, Vec2 to, int steps) {
    touch(Phase::Down, from);
    for (int i = 1; i <= steps; ++i) {
        // With 4 steps k is 0.25, 0.5, 0.75 and 1, so the last move already lands on `to`. The
        // release follows without a frame of its own, unlike in tap().
        const float k = float(i) / float(steps);
        touch(Phase::Move, from + (to - from) * k);
        frames(1);
    }
    touch(Phase::Up, to);
}

// A name not listed is sent as KEY_OTHER rather than refused. Press and release go out together,
// with no frame between them.
void HeadlessSession::key(const std::string& name) {
    EventKeyboard::KeyCode code = EventKeyboard::KeyCode::KEY_OTHER;
    if (name == "back" || name == "escape")
        code = EventKeyboard::KeyCode::KEY_BACK;
    else if (name == "backspace")
        code = EventKeyboard::KeyCode::KEY_BACKSPACE;
    else if (name == "enter" || name == "return")
        code = EventKeyboard::KeyCode::KEY_ENTER;
    else if (name == "space")
        code = EventKeyboard::KeyCode::KEY_SPACE;
    else if (name == "f11")
        code = EventKeyboard::KeyCode::KEY_F11;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    events->dispatchKey(code, true);
    events->dispatchKey(code, false);
}

void HeadlessSession::tilt(double x, double y, double z) {
    // Like a phone, the scripted device reports tilt only while the game has the accelerometer on.
    if (!Device::isAccelerometerEnabled()) {
        log("tilt ignored: the accelerometer is off");
        return;
    }
    Acceleration a;
    a.x = x;
    a.y = y;
    a.z = z;
    a.timestamp = time_;
    Director::getInstance()->getEventDispatcher()->dispatchAcceleration(a);
}

void HeadlessSession::platformMessage(const std::string& text) { CPPNativeCallHandler(text.c_str()); }

// A scene started through runScene() has no app to notify, so the director is stopped directly;
// foreground() mirrors this.
void HeadlessSession::background() {
    if (app_)
        app_->applicationDidEnterBackground();
    else
        Director::getInstance()->stopAnimation();
}

void HeadlessSession::foreground() {
    if (app_)
        app_->applicationWillEnterForeground();
    else
        Director::getInstance()->startAnimation();
}

// Empty while no scene runs, for instance before the first frame.
std::string HeadlessSession::runningSceneName() const {
    Scene* s = Director::getInstance()->getRunningScene();
    return s ? s->layerClassName() : std::string();
}

bool HeadlessSession::awaitScene(const std::string& className, double seconds) {
    // At 1/30 s a limit of 2 seconds is 60 frames. The loop checks once more than it steps, before
    // the first frame and after the last, so a scene already running costs no time and a limit of
    // 0 still checks once.
    const int limit = int(std::llround(seconds / interval()));
    for (int i = 0; i <= limit; ++i) {
        if (runningSceneName() == className) return true;
        if (i < limit) frames(1);
        // frames() no longer advances after a missing file, so waiting on would be pointless.
        if (missingAsset_) return false;
    }
    return false;
}

bool HeadlessSession::shot(const std::string& file) {
    const std::string path = file;
    const bool ok = backends_->renderer.captureNow(path);
    // Traced either way, so a failed capture shows even where the caller ignores the result, as
    // the script runner does.
    Trace::event("capture", file + (ok ? " ok" : " failed"));
    return ok;
}

// Walks depth first, each parent before its children, indented two spaces a level: a grandchild of
// the root starts after four. A nameless node shows as "-", and a null root gives an empty text.
std::string HeadlessSession::describeTree(const Node* root) {
    std::ostringstream out;
    // A lambda cannot name itself, so it is handed itself as the first argument in order to
    // recurse.
    auto walk = [&](auto&& self, const Node* n, int depth) -> void {
        out << std::string(size_t(depth) * 2, ' ') << (n->getName().empty() ? "-" : n->getName());
        if (auto* s = dynamic_cast<const Sprite*>(n); s && !s->getFileName().empty())
            out << " tex=" << s->getFileName();
        char buf[160];
        std::snprintf(buf, sizeof buf, " pos=%g,%g z=%d opacity=%d visible=%d scale=%g,%g", n->getPositionX(),
                      n->getPositionY(), n->getLocalZOrder(), int(n->getOpacity()), n->isVisible() ? 1 : 0,
                      n->getScaleX(), n->getScaleY());
        out << buf << '\n';
        for (const Node* c : n->getChildren())
            self(self, c, depth + 1);
    };
    if (root) walk(walk, root, 0);
    return out.str();
}

void HeadlessSession::dump() {
    // Split up so that each node becomes a trace event of its own.
    std::istringstream lines(describeTree(Director::getInstance()->getRunningScene()));
    for (std::string line; std::getline(lines, line);)
        Trace::event("dump", line);
}

// Reads the events kept in memory, so it depends on keepTrace; so does firstTime().
std::vector<std::string> HeadlessSession::events(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& e : trace_.events())
        if (e.kind == kind) out.push_back(e.details);
    return out;
}

// Both kind and details must match exactly; part of a detail is not enough.
std::optional<double> HeadlessSession::firstTime(const std::string& kind, const std::string& details) const {
    for (const auto& e : trace_.events())
        if (e.kind == kind && e.details == details) return e.time;
    return std::nullopt;
}

bool HeadlessSession::ended() const { return Director::exists() && Director::getInstance()->isEnded(); }

void HeadlessSession::recordExit(int status) { Trace::event("exit", std::to_string(status)); }
