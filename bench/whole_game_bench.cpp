// One playthrough of the whole game as a whole process: the headless program
// started as a player would start it, from a plain launch (a fresh data
// folder) through the splash, the main menu, the level selection, all five
// tasks to their popups, the decoration, the photos and their saves, under
// --strict-assets, at the design size (960 x 640) and at 1920 x 1080. Reports
// game seconds played per wall second (the goal is at least 500), per CPU
// second of the whole process, and its peak resident memory.
#include "ProcessRun.h"
#include "WholeGameScript.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The time of the trace's last event ("TIME KIND DETAILS" a line).
double lastEventTime(const std::string& trace) {
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last.empty() ? 0 : std::stod(last.substr(0, last.find(' ')));
}

void WholeGameProcess(benchmark::State& state, const char* window) {
    const fs::path dir = fs::temp_directory_path() / ("lustrafel-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string script = (dir / "whole-game.script").string();
    std::ofstream(script) << wholeGameScript(LUSTRAFEL_TESTS_DIR "/playthrough");
    double gameSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
    long peakKb = 0;
    for (auto _ : state) {
        fs::remove_all(dir / "data");
        const std::string trace = (dir / "whole-game.trace").string();
        const ProcessRun run = runProcess({LUSTRAFEL_BINARY, "--headless", "--strict-assets", "--assets",
                                           LUSTRAFEL_ASSETS_DIR, "--data-dir", (dir / "data").string(), "--script",
                                           script, "--trace", trace, "--window", window},
                                          (dir / "run.log").string());
        if (run.status != 0) {
            state.SkipWithError(
                ("the run ended with status " + std::to_string(run.status) + ", see " + (dir / "run.log").string())
                    .c_str());
            return;
        }
        gameSeconds = lastEventTime(trace);
        wallSeconds += run.wallSeconds;
        cpuSeconds += run.cpuSeconds;
        peakKb = std::max(peakKb, run.peakKb);
        state.SetIterationTime(run.wallSeconds);
    }
    const double runs = double(state.iterations());
    state.counters["game_s"] = gameSeconds;
    state.counters["game_s_per_wall_s"] = gameSeconds * runs / wallSeconds;
    state.counters["game_s_per_cpu_s"] = gameSeconds * runs / cpuSeconds;
    state.counters["peak_MB"] = double(peakKb) / 1024;
    fs::remove_all(dir);
}

BENCHMARK_CAPTURE(WholeGameProcess, 960x640, "960x640")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeGameProcess, 1920x1080, "1920x1080")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
