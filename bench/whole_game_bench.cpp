// One playthrough of the whole game as a whole process: the headless program
// started as a player would start it, from a plain launch (a fresh data
// folder) through the splash, the main menu, the level selection, all five
// tasks to their popups, the decoration, the photos and their saves, under
// --strict-assets. Reports game seconds played per wall second (the goal is
// at least 500), the process's CPU time and its peak resident memory.
#include "WholeGameScript.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProcessRun {
    int status = -1;
    double wallSeconds = 0, cpuSeconds = 0;
    long peakKb = 0;
};

// Starts the program with `args`, its output into `log`, and waits for it.
ProcessRun runProcess(std::vector<std::string> args, const std::string& log) {
    ProcessRun run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    run.peakKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The time of the trace's last event ("TIME KIND DETAILS" a line).
double lastEventTime(const std::string& trace) {
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    return last.empty() ? 0 : std::stod(last.substr(0, last.find(' ')));
}

void WholeGameProcess(benchmark::State& state) {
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
                                           script, "--trace", trace},
                                          (dir / "run.log").string());
        if (run.status != 0) {
            state.SkipWithError(("the run ended with status " + std::to_string(run.status) + ", see " +
                                 (dir / "run.log").string())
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

BENCHMARK(WholeGameProcess)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
