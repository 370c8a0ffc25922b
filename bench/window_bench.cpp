// The game in a real window on a virtual X display (Xvfb, 1920 x 1080, no
// GPU: OpenGL there is Mesa's CPU rasteriser), each run in a child process
// so that its CPU time and memory are the whole process's:
//   Hall/<renderer>:     whole-process CPU per frame (all threads, the GL
//                        rasteriser's too) over 10 s of the hall in a
//                        1920 x 1080 window, once the task is on screen, and
//                        the resident memory at the end;
//                        auto      the window's own choice,
//                        forced    SDL_RENDER_DRIVER=software and
//                                  SDL_FRAMEBUFFER_ACCELERATION=0 in the
//                                  environment (SDL's fastest path by hand),
//                        opengl    OpenGL on the rasteriser.
//   Switches/<renderer>: every scene switch along the game (main menu,
//                        level selection, the five tasks, decoration, photo,
//                        main menu), each made as a button makes it: the
//                        longest gap between two shown frames from the switch
//                        until the new scene has run for half a second,
//                        against a 30 frames a second game's 33 ms; beside
//                        it the longest frame's main-thread CPU time (the
//                        build, the drawing and readying the next scene's
//                        pictures), which does not depend on how busy the
//                        machine is. The same longest gap over the frames
//                        between switches (steady_gap_ms) tells what the
//                        machine's own scheduling adds; *_missed count the
//                        gaps of a frame and a half or more (a frame not
//                        shown on its turn) among *_frames.
// Needs Xvfb; skipped without it.
#include "CpuClock.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/net/NetworkWorkers.h"
#include "engine/platform/sdl/SdlWindowPlatform.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "engine/store/UserDefault.h"
#include "game/app/GameApp.h"
#include "game/base/SceneOrder.h"
#include "shell/DesktopShell.h"

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kHallSettleSeconds = 8; // the task's loading card has closed
constexpr double kHallSeconds = 10;
constexpr float kFade = 0.5f;
constexpr double kSceneSeconds = 1.5; // time in each scene before the next switch
constexpr double kAfterSeconds = 0.5; // the new scene's first half second
// A gap this long means a frame was not shown on its turn (30 frames a second).
constexpr double kMissed = 1.5 / 30;

const SceneId kPath[] = {
    SceneId::GamePlaySceneSelection, SceneId::GamePlaySceneHall,       SceneId::GamePlaySceneTable,
    SceneId::GamePlaySceneWall,      SceneId::GamePlaySceneTableClean, SceneId::GamePlaySceneGarden,
    SceneId::GamePlaySceneDressUp,   SceneId::GamePlaySceneSnapShot,   SceneId::MainMenu,
};

double seconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

double residentMegabytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::string runningName() {
    Scene* s = Director::getInstance()->getRunningScene();
    return s && !dynamic_cast<TransitionFade*>(s) ? s->layerClassName() : std::string();
}

// A virtual X display for the benchmark's windows, ended with it.
class VirtualDisplay {
public:
    VirtualDisplay() {
        for (int n = 91; n < 120 && pid_ <= 0; ++n) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            const std::string name = ":" + std::to_string(n),
                              screen = std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
            pid_ = fork();
            if (pid_ == 0) {
                const int null = ::open("/dev/null", O_WRONLY);
                dup2(null, 1);
                dup2(null, 2);
                execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr);
                _exit(127);
            }
            for (int i = 0; i < 100 && !fs::exists(socket); ++i)
                usleep(50000);
            if (!fs::exists(socket)) {
                stop();
                continue;
            }
            name_ = name;
        }
    }
    ~VirtualDisplay() { stop(); }
    const std::string& name() const { return name_; }

private:
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid_ = -1;
    std::string name_;
};

VirtualDisplay& display() {
    static VirtualDisplay d;
    return d;
}

// Runs `play` on a window of the game in a child process; the child writes
// name=value lines to the pipe, which are read back as counters.
using Play = std::function<void(WindowOptions&, std::map<std::string, double>& results)>;

std::map<std::string, double> inChild(const std::string& renderer, const std::string& start, const Play& play) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setenv("DISPLAY", display().name().c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.audio = false;
        if (renderer == "forced") {
            setenv("SDL_RENDER_DRIVER", "software", 1);
            setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        } else {
            parseWindowRendererKind(renderer, o.renderer);
        }
        const fs::path data = fs::temp_directory_path() / ("window-bench-" + std::to_string(getpid()));
        fs::create_directories(data);
        FileUtils::instance().setAssetsRoot(LUSTRAFEL_ASSETS_DIR);
        FileUtils::instance().setWritablePath(data.string());
        UserDefault::instance().open(data.string());
        std::map<std::string, double> results;
        {
            GameApp app;
            if (!start.empty()) app.setStartScene(start);
            DesktopShell::install(ShellOptions{});
            play(o, results);
            SdlWindowPlatform::run(app, o);
            DesktopShell::uninstall();
        }
        HttpClient::instance().shutdown();
        NetworkWorkers::instance().shutdown();
        std::string out;
        for (const auto& [k, v] : results)
            out += k + "=" + std::to_string(v) + "\n";
        if (write(fds[1], out.data(), out.size()) < 0) _exit(1);
        std::error_code ec;
        fs::remove_all(data, ec);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    close(fds[0]);
    waitpid(child, nullptr, 0);
    std::map<std::string, double> results;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at), eq = text.find('=', at);
        if (end == std::string::npos || eq == std::string::npos || eq > end) break;
        results[text.substr(at, eq - at)] = std::atof(text.substr(eq + 1, end - eq - 1).c_str());
        at = end + 1;
    }
    return results;
}

bool ready(benchmark::State& state) {
    if (display().name().empty()) {
        state.SkipWithError("no Xvfb: the window benchmark needs a virtual display");
        return false;
    }
    return true;
}

void Hall(benchmark::State& state, const std::string& renderer) {
    if (!ready(state)) return;
    for (auto _ : state) {
        auto results = inChild(renderer, "GamePlaySceneHall", [](WindowOptions& o, std::map<std::string, double>& r) {
            struct Watch {
                double hallSince = 0, cpu0 = 0, wall0 = 0;
                unsigned frames = 0;
                bool measuring = false;
            };
            auto w = std::make_shared<Watch>();
            o.afterFrame = [w, &r](double) {
                const double now = seconds();
                if (w->hallSince == 0) {
                    if (runningName() == "GamePlaySceneHall") w->hallSince = now;
                    return;
                }
                if (!w->measuring && now - w->hallSince >= kHallSettleSeconds) {
                    w->measuring = true;
                    w->cpu0 = processCpuSeconds();
                    w->wall0 = now;
                    return;
                }
                if (!w->measuring) return;
                ++w->frames;
                if (now - w->wall0 >= kHallSeconds) {
                    const double cpu = processCpuSeconds() - w->cpu0;
                    r["cpu_ms_per_frame"] = 1000 * cpu / w->frames;
                    r["cores_busy"] = cpu / (now - w->wall0);
                    r["frames_per_second"] = w->frames / (now - w->wall0);
                    r["resident_mb"] = residentMegabytes();
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                }
            };
        });
        if (results.empty()) {
            state.SkipWithError("the window run failed");
            return;
        }
        for (const auto& [k, v] : results)
            state.counters[k] = v;
    }
}

void Switches(benchmark::State& state, const std::string& renderer) {
    if (!ready(state)) return;
    for (auto _ : state) {
        auto results = inChild(renderer, "", [](WindowOptions& o, std::map<std::string, double>& r) {
            struct Watch {
                size_t next = 0; // the path's next scene
                double lastShown = 0, settledAt = 0, since = 0, longest = 0;
                double frameStart = 0, frameCpuStart = 0, build = 0, longestFrame = 0, longestFrameCpu = 0;
                bool switching = false;
                std::string from;
            };
            auto w = std::make_shared<Watch>();
            o.beforeFrame = [w] {
                w->frameStart = seconds();
                w->frameCpuStart = threadCpuSeconds();
                if (w->switching || w->settledAt == 0 || seconds() - w->settledAt < kSceneSeconds) return;
                if (w->next >= std::size(kPath)) {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    SDL_PushEvent(&quit);
                    return;
                }
                w->from = runningName();
                w->switching = true;
                w->longest = 0;
                w->since = 0;
                const SceneId to = kPath[w->next++];
                const double t0 = seconds();
                Director::getInstance()->replaceScene(TransitionFade::create(kFade, SceneOrder::create(to)));
                w->build = seconds() - t0;
                w->longestFrame = 0;
                w->longestFrameCpu = 0;
            };
            o.afterFrame = [w, &r](double shown) {
                const double now = shown;
                const double gap = w->lastShown > 0 ? now - w->lastShown : 0;
                w->lastShown = now;
                const std::string name = runningName();
                r.try_emplace("switch_missed", 0);
                r.try_emplace("steady_missed", 0);
                if (!w->switching) {
                    if (w->settledAt == 0 && name == "MainMenu") w->settledAt = now;
                    if (w->settledAt > 0 && gap > 0) {
                        r["steady_gap_ms"] = std::max(r["steady_gap_ms"], 1000 * gap);
                        r["steady_frames"] += 1;
                        if (gap >= kMissed) r["steady_missed"] += 1;
                    }
                    return;
                }
                w->longest = std::max(w->longest, gap);
                r["switch_frames"] += 1;
                if (gap >= kMissed) r["switch_missed"] += 1;
                w->longestFrame = std::max(w->longestFrame, seconds() - w->frameStart);
                w->longestFrameCpu = std::max(w->longestFrameCpu, threadCpuSeconds() - w->frameCpuStart);
                if (name.empty() || name == w->from) return;
                if (w->since == 0) w->since = now;
                if (now - w->since < kAfterSeconds) return;
                r[w->from + ">" + name + "_gap_ms"] = 1000 * w->longest;
                r[w->from + ">" + name + "_build_ms"] = 1000 * w->build;
                r[w->from + ">" + name + "_frame_ms"] = 1000 * w->longestFrame;
                r[w->from + ">" + name + "_frame_cpu_ms"] = 1000 * w->longestFrameCpu;
                r["worst_frame_cpu_ms"] = std::max(r["worst_frame_cpu_ms"], 1000 * w->longestFrameCpu);
                r["worst_gap_ms"] = std::max(r["worst_gap_ms"], 1000 * w->longest);
                w->switching = false;
                w->settledAt = now;
            };
        });
        if (results.empty()) {
            state.SkipWithError("the window run failed");
            return;
        }
        for (const auto& [k, v] : results)
            state.counters[k] = v;
    }
}

BENCHMARK_CAPTURE(Hall, auto, std::string("auto")) -> Iterations(1) -> Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Hall, forced, std::string("forced"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Hall, opengl, std::string("opengl"))->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Switches, auto, std::string("auto")) -> Iterations(1) -> Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Switches, opengl, std::string("opengl"))->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
