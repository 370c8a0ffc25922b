// The log: every line reaches the trace and the log file, standard error
// only the lines at its level, and the log file stays within its bounds.
#include "RunProgram.h"

#include "engine/base/Log.h"
#include "engine/base/LogFile.h"
#include "engine/base/Trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Read in binary, so the text has the same bytes as the file and its length can be compared with
// size limits. A file that cannot be opened gives an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path makeTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "lustrafel-log-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs the string's own
    // writable buffer.
    return ::mkdtemp(tmpl.data());
}

// Gives each test a folder of its own and collects the log texts that reach the trace. The log
// file, the trace sink and the standard error level are shared by the whole process, so TearDown
// puts them back.
struct LogFixture : ::testing::Test {
    fs::path dir = makeTempDir();
    std::vector<std::string> traced;
    void SetUp() override {
        // The sink holds a pointer to this fixture, so it must be removed before the fixture is
        // destroyed. Traces of other kinds are left out.
        engine::Trace::setSink([this](const std::string& kind, const std::string& d) {
            if (kind == "log") traced.push_back(d);
        });
    }
    void TearDown() override {
        // The log file is closed before its folder is deleted.
        engine::LogFile::close();
        engine::Trace::setSink(nullptr);
        engine::setStderrLogLevel(engine::LogLevel::Info);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

} // namespace

TEST_F(LogFixture, StandardErrorShowsTheLinesAtItsLevelAndTheTraceAndFileGetThemAll) {
    // The folder "log" does not exist yet; opening the log makes it.
    ASSERT_TRUE(engine::LogFile::open((dir / "log").string()));
    engine::setStderrLogLevel(engine::LogLevel::Warning);
    testing::internal::CaptureStderr();
    engine::log("eye position  = %f,%f", 1.0, 2.0);
    engine::logWarning("no audio: %s; sounds are off", "none");
    engine::logError("missing content file: %s", "a.png");
    const std::string terminal = testing::internal::GetCapturedStderr();
    // The first line is below the warning level, so it is missing here. The others get their level
    // as a word in front, which the trace leaves out.
    EXPECT_EQ(terminal, "warning: no audio: none; sounds are off\nerror: missing content file: a.png\n");
    // The trace keeps the text as it is, whatever the level.
    EXPECT_EQ(traced, (std::vector<std::string>{"eye position  = 1.000000,2.000000", "no audio: none; sounds are off",
                                                "missing content file: a.png"}));
    const std::string file = readAll(dir / "log" / "lustrafel.log");
    // In the file the level is a single letter. The match starts at the space before that letter,
    // so whatever comes earlier on the line is not checked.
    for (const char* line : {" I eye position  = 1.000000,2.000000\n", " W no audio: none; sounds are off\n",
                             " E missing content file: a.png\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << "\n" << file;
}

TEST_F(LogFixture, TheFileIsRotatedAndTheFolderStaysWithinItsBound) {
    constexpr uint64_t limit = 400;
    // Two older files beside the current one make three files, and 3 * 400 = 1200 bytes at most.
    constexpr int kept = 2;
    ASSERT_TRUE(engine::LogFile::open(dir.string(), limit, kept));
    // Keeps the 200 lines out of the test's own output; it is switched back on right after the
    // loop.
    engine::setLogToStderr(false);
    // Each message has 29 characters, so the 200 of them come to at least 5800 bytes. That is far
    // more than the 1200 allowed, so the oldest lines have to be dropped.
    for (int i = 0; i < 200; ++i)
        engine::log("line %03d of the rotation test", i);
    engine::setLogToStderr(true);
    engine::LogFile::close();
    uint64_t total = 0;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
        EXPECT_LE(e.file_size(), limit) << e.path();
        total += e.file_size();
    }
    std::sort(names.begin(), names.end());
    // The exact list also shows that no third older file was left behind.
    EXPECT_EQ(names, (std::vector<std::string>{"lustrafel.log", "lustrafel.log.1", "lustrafel.log.2"}));
    EXPECT_LE(total, (kept + 1) * limit);
    // The newest lines are in the current file, the ones before in .1.
    EXPECT_NE(readAll(dir / "lustrafel.log").find("line 199 "), std::string::npos);
    const std::string older = readAll(dir / "lustrafel.log.1");
    EXPECT_EQ(older.find("line 199 "), std::string::npos);
    EXPECT_NE(older.find("line 19"), std::string::npos);
    EXPECT_EQ(traced.size(), 200u) << "the trace keeps every line";

    // A new session appends to a file that has room, and starts afresh once it is full.
    ASSERT_TRUE(engine::LogFile::open(dir.string(), limit, kept));
    const std::string before = readAll(dir / "lustrafel.log");
    engine::LogFile::write(engine::LogLevel::Info, "next session");
    engine::LogFile::close();
    const std::string after = readAll(dir / "lustrafel.log");
    // 40 bytes is the room allowed for the new line. If it fits, the old content must still stand
    // at the start of the file; if not, the file may hold none of the earlier lines.
    if (before.size() + 40 < limit)
        EXPECT_EQ(after.rfind(before, 0), 0u);
    else
        EXPECT_EQ(after.find("line "), std::string::npos);
}

TEST_F(LogFixture, AFolderThatCannotBeMadeLeavesTheFileClosed) {
    // A plain file stands where a parent folder is needed, so no folder can be made below it.
    const fs::path blocker = dir / "file";
    std::ofstream(blocker) << "x";
    EXPECT_FALSE(engine::LogFile::open((blocker / "log").string()));
    EXPECT_FALSE(engine::LogFile::isOpen());
    engine::LogFile::write(engine::LogLevel::Error, "goes nowhere"); // and does not crash
}

TEST_F(LogFixture, TheWindowGameWritesItsLogUnderTheStateFolderAndShowsOnlyWarningsUnlessVerbose) {
    // Set before the program is started, so that it puts its state below the test's folder. SDL's
    // dummy drivers let it run without a display or a sound device.
    setenv("XDG_STATE_HOME", dir.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string data = (dir / "data").string();
    // The frame limit makes the program end by itself.
    const ProgramResult quiet = runProgram({"--data-dir", data, "--mute", "--max-frames", "3"});
    EXPECT_EQ(quiet.status, 0) << quiet.output;
    std::istringstream lines(quiet.output);
    // Whatever the quiet run prints must be a warning or an error; printing nothing is fine too.
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0) << line;
    const std::string file = readAll(dir / "lustrafel" / "log" / "lustrafel.log");
    // An information line, so it is kept off the terminal in this run but still reaches the file.
    EXPECT_NE(file.find(" I window 960x640 drawn by the "), std::string::npos) << file;

    const ProgramResult verbose = runProgram({"--data-dir", data, "--mute", "--max-frames", "3", "--verbose"});
    EXPECT_EQ(verbose.status, 0) << verbose.output;
    // The same line, which --verbose now brings to the terminal as well.
    EXPECT_NE(verbose.output.find("window 960x640 drawn by the "), std::string::npos) << verbose.output;
    // The environment belongs to the whole test process, so it is cleared for the tests that
    // follow.
    unsetenv("XDG_STATE_HOME");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
}
