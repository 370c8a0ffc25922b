#pragma once
// One headless run of the engine (and, when asked, the game) on a virtual
// clock: the view, the recording audio player, the trace, the store in the
// data folder. The script runner and the in-process tests drive it alike.
#include "engine/base/Vec2.h"
#include "runner/TraceLog.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class MessageTransport;
namespace engine {
class Application;
class Node;
class Scene;
} // namespace engine

class HeadlessSession {
public:
    struct Options {
        std::string assetsDir; // default: the source tree's assets/
        std::string dataDir;   // default: a fresh temporary folder, removed at the end
        int windowWidth = 960;
        int windowHeight = 640;
        uint32_t seed = 1;
        bool strictAssets = false;
        std::string traceTarget; // "" memory only, "-" standard output, else a file
        bool keepTrace = true;   // also keep the events in memory (trace(), events(), firstTime())
        std::string promoServer;
        bool quietLog = true;        // engine log lines go to the trace only
        bool gameSearchPaths = true; // the game's search paths, for scenes run without launching the game
        // The platform side answers as the window's does without --ads: the
        // interstitial request is reported closed at once (AdlessPlatform).
        bool answerInterstitial = false;
    };

    explicit HeadlessSession(Options options);
    HeadlessSession();
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Launches the game: its start-up sequence, or, with a scene class name,
    // the start values and then that scene. False for an unknown scene.
    bool launchGame(const std::string& startScene = "");
    // Runs a scene of a test's own as the first scene (entered at the next frame).
    void runScene(engine::Scene* scene);

    // The virtual clock.
    void frames(int n);
    void wait(double seconds);
    double time() const { return time_; }
    double interval() const;

    // Input, in design units (converted through the view like a real screen).
    enum class Phase { Down, Move, Up, Cancel };
    void touch(Phase phase, engine::Vec2 design);
    void tap(engine::Vec2 design);
    void drag(engine::Vec2 from, engine::Vec2 to, int steps);
    // "back" (escape), "backspace", or another key name.
    void key(const std::string& name);
    void tilt(double x, double y, double z);
    void platformMessage(const std::string& text);
    void background();
    void foreground();

    // Advances until the running scene's layer is `className`; false after `seconds`.
    bool awaitScene(const std::string& className, double seconds);
    std::string runningSceneName() const;
    // Captures the screen into a PNG (a relative name is taken from the working folder); no time passes.
    bool shot(const std::string& file);
    // Writes the running scene's node tree into the trace.
    void dump();
    static std::string describeTree(const engine::Node* root);

    const TraceLog& trace() const { return trace_; }
    bool isTraceOpen() const { return traceOpen_; }
    // The game asked to end (the director was ended).
    bool ended() const;
    TraceLog& trace() { return trace_; }
    // Every detail of events of one kind, in order.
    std::vector<std::string> events(const std::string& kind) const;
    std::optional<double> firstTime(const std::string& kind, const std::string& details) const;
    bool missingAsset() const { return missingAsset_; }
    const std::string& missingAssetName() const { return missingName_; }
    const std::string& dataDir() const { return dataDir_; }
    void recordExit(int status);

private:
    void stepFrame();
    Options options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    TraceLog trace_;
    double time_ = 0;
    double waitCarry_ = 0; // what a wait left over that is shorter than a frame
    bool traceOpen_ = true;
    bool missingAsset_ = false;
    std::string missingName_;
    std::unique_ptr<engine::Application> app_;
    struct Backends;
    std::unique_ptr<Backends> backends_;
    std::unique_ptr<MessageTransport> platform_;
};
