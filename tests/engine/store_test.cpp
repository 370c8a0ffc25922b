/*
 * Checks a key/value store that keeps its typed values in a JSON file, working against real
 * folders on disk. A test typically opens the store in its own temporary folder, writes to it,
 * then reopens it or reads the file directly, so that the answer comes from disk and not from
 * memory. The store is one instance shared by the whole process, so the fixture closes it after
 * each test to drop its values and path. Captured trace events show what the values alone can't,
 * such as refused writes, ignored members and files set aside. The kill test forks children that
 * die while writing, to check that the file is replaced whole or not at all.
 */
#include "engine/store/UserDefault.h"

#include "TraceCapture.h"

#include "engine/base/Trace.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <jansson.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using engine::UserDefault;

namespace {

// A file that cannot be opened gives "", the same as an empty one, so a caller that must tell them
// apart checks for existence first.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is closed on return, so the bytes are in the file before a test goes on to open the
// store.
void writeAll(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

// The store is left closed by SetUp, because some tests must plant a file before the first open
// and one never opens it. googletest builds a new fixture object for each test, so the folder and
// the capture are fresh while the store instance is not.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "store-test-XXXXXX").string();
        // mkdtemp puts the real name over the X's in the string's own buffer, so tmpl names the
        // new folder only after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        // Closed before the folder goes, or the next test would start with this one's values and
        // path.
        UserDefault::instance().close();
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::vector<std::string> eventsOf(const std::string& kind) const { return trace_.eventsOf(kind); }
    bool logged(const std::string& part) const { return trace_.logged(part); }
    // The name open() uses when it is given only a folder.
    fs::path file() const { return dir_ / "UserDefault.json"; }
    // Temporary files of the store's writes in its folder.
    std::vector<std::string> temporaries() const {
        // Matches by prefix, so files of any writer's process id are found, including those of
        // killed children.
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("UserDefault.json.tmp", 0) == 0) out.push_back(e.path().string());
        return out;
    }
    UserDefault& store() { return UserDefault::instance(); }
    // Closing forgets the values, so whatever is read afterwards came from the file. This goes to
    // the default file name, even if another one was open before.
    void reopen() {
        store().close();
        store().open(dir_.string());
    }

    fs::path dir_;
    TraceCapture trace_;
};

TEST_F(StoreTest, KeysNeverWrittenAnswerTheDefault) {
    store().open(dir_.string());
    EXPECT_FALSE(store().getBoolForKey("missing"));
    EXPECT_TRUE(store().getBoolForKey("missing", true));
    EXPECT_EQ(store().getIntegerForKey("missing"), 0);
    EXPECT_EQ(store().getIntegerForKey("missing", 20), 20);
    EXPECT_EQ(store().getFloatForKey("missing"), 0.0f);
    EXPECT_EQ(store().getFloatForKey("missing", 1.5f), 1.5f);
    EXPECT_EQ(store().getStringForKey("missing"), "");
    EXPECT_EQ(store().getStringForKey("missing", "NULL"), "NULL");
    // Asking with a default does not create the key: it is still absent after the eight reads
    // above.
    EXPECT_FALSE(store().hasKey("missing"));
    EXPECT_EQ(store().filePath(), file().string());
    // Opening a folder without a file creates an empty store file there.
    EXPECT_TRUE(fs::exists(file()));
}

TEST_F(StoreTest, ValuesSurviveCloseAndOpen) {
    store().open(dir_.string());
    // Holds what JSON must escape, a two-byte UTF-8 character and a NUL. The NUL is appended as a
    // single char, since a conversion from a plain literal would stop there.
    const std::string awkward = std::string("line\n\"quoted\" \\ caf\xc3\xa9 ") + '\0' + "after nul";
    store().setBoolForKey("soundState", true);
    store().setBoolForKey("scaleY", false);
    store().setIntegerForKey("min", INT_MIN);
    store().setIntegerForKey("max", INT_MAX);
    // 0.1 has no exact binary form, so this and the two limits below show whether the text in the
    // file keeps enough digits. The reads compare for equality, not nearness.
    store().setFloatForKey("tenth", 0.1f);
    store().setFloatForKey("tiny", FLT_MIN);
    store().setFloatForKey("huge", FLT_MAX);
    store().setStringForKey("text", awkward);
    store().setStringForKey("empty", "");
    store().setIntegerForKey("gone", 5);
    store().deleteValueForKey("gone");

    store().close();
    EXPECT_EQ(store().getIntegerForKey("max", 7), 7) << "close forgets the values";
    EXPECT_EQ(store().filePath(), "");

    store().open(dir_.string());
    // The defaults here are the opposite of the stored values, so a lost key can't pass for a kept
    // one.
    EXPECT_TRUE(store().getBoolForKey("soundState", false));
    EXPECT_FALSE(store().getBoolForKey("scaleY", true));
    EXPECT_EQ(store().getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(store().getIntegerForKey("max"), INT_MAX);
    EXPECT_EQ(store().getFloatForKey("tenth"), 0.1f);
    EXPECT_EQ(store().getFloatForKey("tiny"), FLT_MIN);
    EXPECT_EQ(store().getFloatForKey("huge"), FLT_MAX);
    EXPECT_EQ(store().getStringForKey("text"), awkward);
    // An empty string is a stored value: the key exists and the default "x" is not used.
    EXPECT_TRUE(store().hasKey("empty"));
    EXPECT_EQ(store().getStringForKey("empty", "x"), "");
    EXPECT_FALSE(store().hasKey("gone"));
    EXPECT_EQ(store().getIntegerForKey("gone", -1), -1);
}

TEST_F(StoreTest, StoresWithDifferentFileNamesAreSeparate) {
    store().open(dir_.string(), "Other.json");
    store().setIntegerForKey("k", 1);
    // Moves from Other.json to the default file, where "k" was never written. The 2 stored there
    // must then leave the 1 in Other.json alone.
    reopen();
    EXPECT_EQ(store().getIntegerForKey("k", -1), -1);
    store().setIntegerForKey("k", 2);
    store().close();
    store().open(dir_.string(), "Other.json");
    EXPECT_EQ(store().getIntegerForKey("k"), 1);
}

// Nothing is converted between types: the integer 1 is not true and the string "1" is not 1. The
// caller's default comes back, and the key keeps its value.
TEST_F(StoreTest, AReadOfAnotherTypeAnswersTheDefault) {
    store().open(dir_.string());
    store().setIntegerForKey("int", 1);
    store().setBoolForKey("bool", true);
    store().setFloatForKey("float", 2.0f);
    store().setStringForKey("string", "1");
    // The second pass depends on the file telling 2.0 from 2, or "float" would come back as an
    // integer. The reopen that ends it leaves the store open for the write below.
    for (int pass = 0; pass < 2; ++pass) { // in memory, then loaded from the file
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopening");
        EXPECT_FALSE(store().getBoolForKey("int", false));
        EXPECT_TRUE(store().getBoolForKey("int", true));
        EXPECT_EQ(store().getFloatForKey("int", 9.0f), 9.0f);
        EXPECT_EQ(store().getStringForKey("int", "d"), "d");
        EXPECT_EQ(store().getIntegerForKey("bool", 9), 9);
        EXPECT_EQ(store().getIntegerForKey("float", 9), 9) << "a whole float is still a float";
        EXPECT_EQ(store().getIntegerForKey("string", 9), 9);
        EXPECT_FALSE(store().getBoolForKey("string", false));
        reopen();
    }
    // A new write replaces the type.
    store().setStringForKey("int", "now text");
    EXPECT_EQ(store().getIntegerForKey("int", 9), 9);
    EXPECT_EQ(store().getStringForKey("int"), "now text");
}

TEST_F(StoreTest, WritesAreTracedAsKeyAndValue) {
    store().open(dir_.string());
    store().setBoolForKey("scaleY", false);
    store().setBoolForKey("touchState", true);
    store().setIntegerForKey("totalCoins", 20);
    store().setIntegerForKey("currentLevel", -3);
    store().setFloatForKey("volume", 0.1f);
    store().setFloatForKey("whole", 2.0f);
    store().setStringForKey("rulesMetaResponce", "NULL");
    store().setStringForKey("quoted", "a \"b\"\n");
    // Deleting adds no "set" event: nine calls are made here and eight lines expected.
    store().deleteValueForKey("whole");
    const std::vector<std::string> expected = {
        "scaleY false",
        "touchState true",
        "totalCoins 20",
        "currentLevel -3",
        "volume 0.1",
        "whole 2",
        "rulesMetaResponce \"NULL\"",
        "quoted \"a \\\"b\\\"\\n\"",
    };
    EXPECT_EQ(eventsOf("set"), expected);
}

TEST_F(StoreTest, RepeatingAValueIsTracedButLeavesTheFileAlone) {
    store().open(dir_.string());
    store().setBoolForKey("touchState", true);
    // A real write puts a new file in place of the old, so the inode number tells whether one
    // happened, even within the resolution of the file's times.
    struct stat before {};
    ASSERT_EQ(::stat(file().c_str(), &before), 0);
    store().setBoolForKey("touchState", true);
    struct stat same {};
    ASSERT_EQ(::stat(file().c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino) << "an unchanged value replaced the file";

    // Another value, or the same bits under another type, is written.
    store().setIntegerForKey("touchState", 1);
    struct stat changed {};
    ASSERT_EQ(::stat(file().c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, before.st_ino);
    reopen();
    EXPECT_EQ(store().getIntegerForKey("touchState"), 1);
    // The trace has three lines though only two of the writes changed the file.
    EXPECT_EQ(eventsOf("set"), (std::vector<std::string>{"touchState true", "touchState true", "touchState 1"}));
}

TEST_F(StoreTest, ValuesThatCannotBeStoredAreRefusedAndTheOldValueKept) {
    store().open(dir_.string());
    store().setFloatForKey("f", 1.5f);
    store().setStringForKey("s", "old");
    // Drops the events of the setup, so the counts below belong to the five refused writes alone.
    trace_.clear();

    // JSON has no form for NaN or infinity.
    store().setFloatForKey("f", NAN);
    store().setFloatForKey("f", INFINITY);
    store().setStringForKey("s", "bad \xff\xfe bytes");
    // The length 7 keeps the NUL inside the key. Without it the key would be plain "nul", which is
    // valid; the last check makes sure that no such shortened key was stored.
    store().setIntegerForKey(std::string("nul\0key", 7), 1);
    // The first byte opens a two-byte UTF-8 sequence, and "(" cannot continue it.
    store().setIntegerForKey("\xc3(", 1);

    EXPECT_TRUE(eventsOf("set").empty());
    EXPECT_EQ(eventsOf("log").size(), 5u);
    EXPECT_TRUE(logged("not UTF-8"));
    reopen();
    EXPECT_EQ(store().getFloatForKey("f"), 1.5f);
    EXPECT_EQ(store().getStringForKey("s"), "old");
    EXPECT_FALSE(store().hasKey("nul"));
}

TEST_F(StoreTest, ACorruptFileIsSetAsideAndTheStoreStartsEmpty) {
    // The array and the string are valid JSON, but a store's file must hold an object at the top.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not JSON", "this is not json {"},
        {"cut short", "{\"totalCoins\": 20, \"soundSt"},
        {"empty file", ""},
        {"an array", "[1, 2, 3]"},
        {"a string", "\"text\""},
        {"binary", std::string("\x00\x01\x02\xff", 4)},
    };
    // Files set aside by earlier cases stay in the folder, so the number goes up with each case:
    // the third one expects the suffix corrupt-3.
    int n = 0;
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        ++n;
        trace_.clear();
        // The store is still open from the case before; it has to be closed first so that the next
        // open reads the planted content.
        store().close();
        writeAll(file(), content);

        store().open(dir_.string());
        const fs::path aside = dir_ / ("UserDefault.json.corrupt-" + std::to_string(n));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(readAll(aside), content) << "the bad file is kept as it was";
        EXPECT_TRUE(logged("set aside as " + aside.string()));
        EXPECT_FALSE(store().hasKey("totalCoins"));
        EXPECT_EQ(store().getIntegerForKey("totalCoins", 20), 20);

        // The store works again and its file is sound.
        store().setIntegerForKey("totalCoins", 25);
        // A second open proves the new file readable, not just the value in memory.
        reopen();
        EXPECT_EQ(store().getIntegerForKey("totalCoins"), 25);
    }
}

// Whatever is put in the file's place that is not a small regular file is
// never read (a pipe would block the start for ever, /dev/zero or a huge
// file would fill the memory): it is set aside as it is, and the store runs
// on fresh values in a new regular file.
TEST_F(StoreTest, AnythingButARegularFileOfAtMostOneMebibyteIsSetAsideUnread) {
    // The target of the planted link. It is a valid store, so following the link would show as a
    // "totalCoins" key, and writing through it as changed text.
    const fs::path victim = dir_ / "victim.json";
    const std::string victimText = R"({"totalCoins": 99})";
    struct Case {
        const char* name;
        std::function<void()> plant;
        bool setAside;
        const char* why;
    };
    const size_t limit = UserDefault::kMaxFileBytes;
    // A valid store of exactly the limit, laid out as the store writes it (so
    // that writing 25 for 70 keeps the size): the largest that is still read.
    auto exactly = [](size_t size) {
        // Head and tail take 36 bytes together, and the x's fill the rest, so the text is exactly
        // size bytes long. Asking for one byte more adds one x and stays valid JSON, which leaves
        // the size as the only reason to refuse it.
        const std::string head = "{\n  \"totalCoins\": 70,\n  \"pad\": \"", tail = "\"\n}\n";
        return head + std::string(size - head.size() - tail.size(), 'x') + tail;
    };
    const Case cases[] = {
        {"named pipe", [&] { ASSERT_EQ(::mkfifo(file().c_str(), 0644), 0); }, true, "not a regular file"},
        {"link to /dev/zero", [&] { fs::create_symlink("/dev/zero", file()); }, true, "not a regular file"},
        {"link to another file", [&] { fs::create_symlink(victim, file()); }, true, "not a regular file"},
        {"dangling link", [&] { fs::create_symlink(dir_ / "nowhere", file()); }, true, "not a regular file"},
        {"a folder", [&] { fs::create_directory(file()); }, true, "not a regular file"},
        {"one byte too large", [&] { writeAll(file(), exactly(limit + 1)); }, true, "larger than 1 MiB"},
        {"exactly the limit", [&] { writeAll(file(), exactly(limit)); }, false, ""},
    };
    // A start that blocks on the pipe ends the test here instead of hanging it.
    ::alarm(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().close();
        // An empty folder lets every case expect the suffix corrupt-1. Removing a link here does
        // not touch what it points to.
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove_all(e.path());
        writeAll(victim, victimText);
        trace_.clear();
        c.plant();
        // Looks at the link itself, where status() would report its target. It must be taken
        // before the open, which moves the entry away.
        const fs::file_type planted = fs::symlink_status(file()).type();

        store().open(dir_.string());
        const fs::path aside = dir_ / "UserDefault.json.corrupt-1";
        if (c.setAside) {
            EXPECT_EQ(fs::symlink_status(aside).type(), planted) << "set aside as it was";
            EXPECT_TRUE(logged(std::string("is ") + c.why + "; set aside as " + aside.string()));
            EXPECT_FALSE(store().hasKey("totalCoins"));
        } else {
            // Asked through symlink_status so that even a dangling link under this name would
            // count as present.
            EXPECT_FALSE(fs::exists(fs::symlink_status(aside)));
            EXPECT_EQ(store().getIntegerForKey("totalCoins"), 70);
        }
        // The store works on a regular file of its own; the link's target is untouched.
        store().setIntegerForKey("totalCoins", 25);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file())));
        reopen();
        EXPECT_EQ(store().getIntegerForKey("totalCoins"), 25);
        EXPECT_EQ(readAll(victim), victimText);
    }
    ::alarm(0);
}

// A link planted under the name of the next write's temporary file must not
// make the store write through it into another file.
TEST_F(StoreTest, ALinkInPlaceOfTheTemporaryFileIsNotWrittenThrough) {
    store().open(dir_.string());
    const fs::path victim = dir_ / "victim.txt";
    writeAll(victim, "precious");
    // Must match the name the store gives its temporary file: the file's path, ".tmp" and the id
    // of the writing process.
    const fs::path tmp = file().string() + ".tmp" + std::to_string(::getpid());
    // An existing target would be overwritten through the link, a missing one would be created by
    // it.
    for (const fs::path& target : {victim, dir_ / "not-there-yet"}) {
        SCOPED_TRACE(target.string());
        // Planted after the open, because opening clears temporary files that carry this process's
        // own id. The reopen below comes before the next link for the same reason.
        fs::create_symlink(target, tmp);
        store().setStringForKey("k", target.string());
        EXPECT_EQ(readAll(victim), "precious");
        EXPECT_FALSE(fs::exists(dir_ / "not-there-yet"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
        reopen();
        EXPECT_EQ(store().getStringForKey("k"), target.string());
    }
}

TEST_F(StoreTest, MembersOfOtherTypesAreIgnoredWithALogLineButKept) {
    // 99999999999 is a whole number but does not fit an int, whose largest value is 2147483647, so
    // it is treated like a member of a foreign type.
    writeAll(file(), R"({"nothing": null, "list": [1, 2], "map": {"a": 1},
                         "tooBig": 99999999999, "hand": 1})");
    store().open(dir_.string());
    EXPECT_EQ(store().getIntegerForKey("hand"), 1);
    for (const char* key : {"nothing", "list", "map", "tooBig"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store().hasKey(key));
        EXPECT_EQ(store().getIntegerForKey(key, -1), -1);
        EXPECT_TRUE(logged(std::string("ignoring \"") + key + "\""));
    }
    // One unusable member does not make the file corrupt, since its top level is still an object.
    EXPECT_FALSE(fs::exists(dir_ / "UserDefault.json.corrupt-1"));

    // Rewriting the file does not lose what we could not read.
    store().setIntegerForKey("hand", 2);
    json_error_t err;
    // Read with jansson directly, because the store itself does not show the members it ignores.
    json_t* doc = json_load_file(file().c_str(), 0, &err);
    ASSERT_NE(doc, nullptr) << err.text;
    // json_object_get lends its result without a new reference, so only doc is released.
    EXPECT_EQ(json_array_size(json_object_get(doc, "list")), 2u);
    EXPECT_EQ(json_integer_value(json_object_get(doc, "tooBig")), 99999999999LL);
    EXPECT_EQ(json_integer_value(json_object_get(doc, "hand")), 2);
    json_decref(doc);
}

TEST_F(StoreTest, WithoutAnOpenFileValuesStayInMemoryAndThatIsLoggedOnce) {
    store().setIntegerForKey("a", 1);
    store().setStringForKey("b", "two");
    store().setBoolForKey("c", true);
    EXPECT_EQ(store().getIntegerForKey("a"), 1);
    EXPECT_EQ(store().getStringForKey("b"), "two");
    EXPECT_TRUE(store().getBoolForKey("c"));
    // Three writes give one notice but three "set" events.
    EXPECT_EQ(eventsOf("log").size(), 1u);
    EXPECT_TRUE(logged("in memory only"));
    EXPECT_EQ(eventsOf("set").size(), 3u);
    EXPECT_EQ(store().filePath(), "");
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(StoreTest, AFileThatCannotBeReadIsNeverReplaced) {
    if (::geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    writeAll(file(), R"({"totalCoins": 99})");
    fs::permissions(file(), fs::perms::none);
    store().open(dir_.string());
    store().setIntegerForKey("totalCoins", 1);
    EXPECT_EQ(store().getIntegerForKey("totalCoins"), 1);
    EXPECT_TRUE(logged("cannot read"));
    // Permission is given back only so that the test can read the file. It must still hold 99,
    // while the 1 lived in memory.
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readAll(file()), R"({"totalCoins": 99})");
}

// The blob written in round k: its own number, then one letter repeated, so
// that a torn or mixed file shows at once.
std::string blobFor(long k) { return "k=" + std::to_string(k) + ";" + std::string(48 * 1024, char('a' + k % 26)); }

// Gives the round a blob was written in, or -1 if it is not exactly what blobFor makes. Round 27
// must be "k=27;" followed only by 'b', as 27 % 26 is 1; one other letter or a missing byte gives
// -1.
long blobNumber(const std::string& blob) {
    const size_t semi = blob.find(';');
    if (blob.rfind("k=", 0) != 0 || semi == std::string::npos) return -1;
    const long k = std::strtol(blob.c_str() + 2, nullptr, 10);
    return blob == blobFor(k) ? k : -1;
}

TEST_F(StoreTest, AKillDuringAStormOfWritesLeavesTheOldOrTheNewFile) {
    store().open(dir_.string());
    store().setIntegerForKey("n", 0);
    store().setStringForKey("blob", blobFor(0));
    // Closed before the forks, so that each child loads the file itself instead of inheriting open
    // state.
    store().close();

    // The fixed seed repeats the same pauses, from 0 to 4 ms, though where in a write a kill lands
    // still varies.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pauseMicros(0, 4000);
    long lastSeen = 0;
    int litterLeft = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            engine::Trace::setSink(nullptr);
            UserDefault& s = UserDefault::instance();
            s.open(dir_.string());
            // Goes on from the stored number, so that n keeps rising from one child to the next.
            long k = s.getIntegerForKey("n", -1);
            for (int i = 0; i < 100000; ++i) { // bounded; the parent kills it long before
                ++k;
                s.setIntegerForKey("n", int(k));
                s.setStringForKey("blob", blobFor(k));
                // The byte is sent only after a whole first round. If the last kill left n=12 with
                // blob 11, this child first writes n=13 beside blob 11; a kill at that point would
                // leave a gap of two, which the check below does not allow.
                if (i == 0 && ::write(ready[1], "x", 1) != 1) ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char c;
        // If the child ends early, its end of the pipe closes and the read returns 0 instead of
        // waiting. That needs the parent's own write end closed first.
        const bool started = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        ::usleep(useconds_t(pauseMicros(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Checked only after the child is killed and reaped, so a failure here leaves no writer
        // running.
        ASSERT_TRUE(started);

        // The file parses and holds a complete set of values.
        json_error_t err;
        // Parsed before the store opens the file, since opening would set a torn one aside and
        // start afresh.
        json_t* doc = json_load_file(file().c_str(), 0, &err);
        ASSERT_NE(doc, nullptr) << "torn file: " << err.text;
        json_t* n = json_object_get(doc, "n");
        json_t* blob = json_object_get(doc, "blob");
        ASSERT_TRUE(json_is_integer(n));
        ASSERT_TRUE(json_is_string(blob));
        const long k = blobNumber(json_string_value(blob));
        // A kill between the two writes of round 12 leaves n=12 with blob 11, and one after both
        // leaves 12 and 12. Both values are copied out before doc is released.
        const long stored = long(json_integer_value(n));
        json_decref(doc);
        ASSERT_GE(k, 0) << "the blob is not one that was written";
        // "n" is written just before the blob of the same round.
        EXPECT_TRUE(stored == k || stored == k + 1) << "n=" << stored << " blob=" << k;
        EXPECT_GE(stored, lastSeen) << "an older file came back";
        lastSeen = stored;

        // Counted before the open below, which removes them.
        litterLeft += int(temporaries().size());
        store().open(dir_.string());
        EXPECT_EQ(store().getIntegerForKey("n", -1), stored);
        EXPECT_TRUE(temporaries().empty()) << "litter after a launch: " << temporaries().front();
        store().close();
    }
    EXPECT_FALSE(fs::exists(dir_ / "UserDefault.json.corrupt-1"));
    EXPECT_GT(lastSeen, 0);
    // Some kills land inside a write; each left a temporary file that the next launch removed.
    EXPECT_GT(litterLeft, 0);
    std::printf("100 kills during writes: no torn file, %d temporary files left, all removed at the next launch\n",
                litterLeft);
}

TEST_F(StoreTest, ALaunchRemovesOnlyTemporaryFilesWhoseWriterIsGone) {
    // A process that has ended: a child reaped at once.
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    // _exit ends the copy without running the test program's exit handlers or flushing its buffers
    // a second time.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string base = file().string();
    struct Case {
        std::string name;
        bool removed;
    };
    // The owner is read from the digits right after ".tmp", and only names built on this store's
    // own file count. The parent process stands for a live writer.
    const Case cases[] = {
        {base + ".tmp" + std::to_string(gone), true},         // its writer ended mid-write
        {base + ".tmp" + std::to_string(::getpid()), true},   // ours, from before this launch
        {base + ".tmp" + std::to_string(::getppid()), false}, // another live process may be writing
        {base + ".tmpx" + std::to_string(gone), false},       // not one of ours
        {(dir_ / "Other.json.tmp").string() + std::to_string(gone), false},
        {base + ".corrupt-1", false},
    };
    for (const Case& c : cases)
        writeAll(c.name, "{\"half");
    store().open(dir_.string());
    for (const Case& c : cases)
        EXPECT_EQ(!fs::exists(c.name), c.removed) << c.name;
    EXPECT_TRUE(logged("left by a write that did not finish"));
}

} // namespace
