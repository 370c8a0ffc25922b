// Plays every playthrough script (and the whole game, and a stretch of random
// play) through the program under strict assets and compares each trace, byte
// for byte, with the one recorded in tests/playthrough/golden. A change to the
// code's shape must leave every trace as it was; a change a player can notice
// is recorded again on purpose with scripts/record-traces.sh, and the golden
// files' diff then shows exactly what a player meets differently.
#include "RunProgram.h"
#include "TestPaths.h"
#include "WholeGameScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Recorded {
    const char* name;       // the golden file is golden/NAME.trace
    const char* startScene; // nullptr: a plain launch
    const char* script;     // in tests/playthrough/; nullptr: the whole game
    const char* monkeySeed; // set: random play for 40 s from this seed instead of a script
};

const Recorded kRecorded[] = {
    {"opening", nullptr, "opening.script", nullptr},
    {"hall", "GamePlaySceneHall", "hall.script", nullptr},
    {"table", "GamePlaySceneTable", "table.script", nullptr},
    {"wall", "GamePlaySceneWall", "wall.script", nullptr},
    {"dining", "GamePlaySceneTableClean", "dining.script", nullptr},
    {"garden", "GamePlaySceneGarden", "garden.script", nullptr},
    {"decoration", "GamePlaySceneDressUp", "decoration.script", nullptr},
    {"exit", "GamePlaySceneHall", "exit.script", nullptr},
    {"whole-game", nullptr, nullptr, nullptr},
    {"monkey-7", nullptr, nullptr, "7"},
};

// Names a row in a failure, in place of its bytes.
void PrintTo(const Recorded& r, std::ostream* out) { *out << r.name; }

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The scratch data folder differs between runs; it is written as DATA.
std::string withDataFolderNamed(std::string text, const std::string& data) {
    for (size_t at = text.find(data); at != std::string::npos; at = text.find(data, at + 4))
        text.replace(at, data.size(), "DATA");
    return text;
}

std::string playAndTrace(const Recorded& r) {
    const fs::path trace = writeTempFile(std::string(r.name) + ".trace", "");
    const fs::path data = trace.parent_path() / (std::string(r.name) + "-data");
    fs::remove_all(data);
    std::vector<std::string> args{"--headless", "--strict-assets", "--assets", assetsDir(),
                                  "--data-dir", data.string(),     "--trace",  trace.string()};
    if (r.startScene) args.insert(args.end(), {"--start", r.startScene});
    if (r.monkeySeed) {
        args.insert(args.end(), {"--monkey", "40", "--seed", r.monkeySeed});
    } else {
        const std::string script =
            r.script ? testsDir() + "/playthrough/" + r.script
                     : writeTempFile("whole-game.script", wholeGameScript(testsDir() + "/playthrough"));
        args.insert(args.end(), {"--script", script});
    }
    const ProgramResult run = runProgram(args);
    EXPECT_EQ(run.status, 0) << r.name << ":\n" << run.output;
    std::string text = withDataFolderNamed(readAll(trace), data.string());
    fs::remove_all(data);
    fs::remove(trace);
    return text;
}

// The first line where the two differ, both sides shown.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream a(expected), b(actual);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = bool(std::getline(a, la)), moreB = bool(std::getline(b, lb));
        if (!moreA && !moreB) return "no line differs (line endings?)";
        if (!moreA || !moreB || la != lb)
            return "line " + std::to_string(line) + ":\n  recorded: " + (moreA ? la : "<end>") +
                   "\n  now:      " + (moreB ? lb : "<end>");
    }
}

class TraceGolden : public ::testing::TestWithParam<Recorded> {};

TEST_P(TraceGolden, TraceIsTheRecordedOne) {
    const Recorded& r = GetParam();
    const fs::path golden = fs::path(testsDir()) / "playthrough" / "golden" / (std::string(r.name) + ".trace");
    const std::string now = playAndTrace(r);
    if (std::getenv("LUSTRAFEL_RECORD_TRACES")) {
        fs::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << now;
        GTEST_SKIP() << "recorded " << golden;
    }
    ASSERT_TRUE(fs::is_regular_file(golden)) << golden << " is missing: run scripts/record-traces.sh";
    const std::string recorded = readAll(golden);
    EXPECT_TRUE(recorded == now) << r.name << ": the trace differs from " << golden << " at "
                                 << firstDifference(recorded, now)
                                 << "\nA change meant to be seen or heard is recorded again with "
                                    "scripts/record-traces.sh (then read the golden files' diff); a "
                                    "change of the code's shape alone must leave the trace as it was.";
}

INSTANTIATE_TEST_SUITE_P(EveryPlaythrough, TraceGolden, ::testing::ValuesIn(kRecorded),
                         [](const ::testing::TestParamInfo<Recorded>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

} // namespace
