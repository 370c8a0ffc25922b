// The audio players: the SDL_mixer one on SDL's dummy audio driver (set by
// ctest), with sound files written by the test, and the recording one that
// the headless runner traces.
#include "TraceCapture.h"

#include "engine/audio/RecordingAudioPlayer.h"
#include "engine/audio/SdlAudioPlayer.h"
#include "engine/content/FileUtils.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Appends the low byte first because WAV fields are little-endian: 22050 is 0x5622, so 0x22 goes
// in ahead of 0x56.
void put16(std::string& s, uint16_t v) {
    s += char(v & 0xff);
    s += char(v >> 8);
}
// Writes the low half before the high one, which with put16 gives four little-endian bytes: 88236
// (0x000158AC) becomes AC 58 01 00.
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v & 0xffff));
    put16(s, uint16_t(v >> 16));
}

// A mono 16-bit PCM WAV file holding a tone.
std::string wavBytes(double seconds, int rate = 22050) {
    // The fraction of a sample is cut off. Two seconds at 22050 Hz give 44100 samples, so 88200
    // bytes of data.
    const uint32_t samples = uint32_t(seconds * rate);
    std::string data;
    // Each sample passes through int16_t before uint16_t, since converting a negative double
    // straight to an unsigned type is undefined. The peak of 8000 stays well inside the 16-bit
    // range.
    for (uint32_t i = 0; i < samples; ++i)
        put16(data, uint16_t(int16_t(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    std::string s = "RIFF";
    // The RIFF size counts all that follows this field: 4 bytes of "WAVE", 24 of format chunk, 8
    // of data chunk header and then the samples, hence 36 plus the data.
    put32(s, uint32_t(36 + data.size()));
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1); // PCM
    put16(s, 1); // mono
    put32(s, uint32_t(rate));
    // Bytes per second, then bytes per sample frame, then bits per sample. The three must agree:
    // one channel of 16 bits is 2 bytes a frame, so 22050 Hz gives 44100 bytes a second.
    put32(s, uint32_t(rate * 2));
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, uint32_t(data.size()));
    return s + data;
}

// MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, mono) with empty side
// information: a valid stream of silence.
std::string silentMp3(int frames) {
    // The length has to match the header, as a decoder looks for the next header right where this
    // frame ends: 144 * 128000 / 44100 is 417.9, cut to 417 for a frame without padding. At 1152
    // samples a frame, 40 frames last about one second.
    std::string frame(417, '\0');
    frame[0] = char(0xff);
    frame[1] = char(0xfb);
    frame[2] = char(0x90);
    frame[3] = char(0xc0);
    std::string s;
    for (int i = 0; i < frames; ++i)
        s += frame;
    return s;
}

// Gives each test its own content directory with a few sound files, and records the trace and the
// names reported missing. FileUtils is shared by the whole process, so what SetUp changes there
// has to be put back in TearDown.
class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "audio-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so tmpl holds the real directory name only after this
        // call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        FileUtils::instance().setAssetsRoot(dir_);
        FileUtils::instance().resetSearchPaths();
        FileUtils::instance().addSearchPath("sounds");
        // The directory has to exist before the writes below, because opening an ofstream creates
        // a file but not its parent directory.
        fs::create_directories(dir_ + "/sounds");
        write("sounds/beep.wav", wavBytes(2.0)); // long enough to outlast a slow test run
        write("sounds/long.wav", wavBytes(5.0));
        write("sounds/silence.mp3", silentMp3(40));
        write("sounds/broken.wav", "RIFF\x10\0\0\0WAVEnot really a sound file");
        // The handler captures this fixture, so it must not stay installed after the fixture is
        // gone; TearDown removes it first.
        FileUtils::instance().setMissingFileHandler([this](const std::string& name) { missing_.push_back(name); });
    }
    void TearDown() override {
        FileUtils::instance().setMissingFileHandler(nullptr);
        FileUtils::instance().resetSearchPaths();
        FileUtils::instance().setAssetsRoot(".");
        // With an error code, a directory that cannot be removed does not throw out of the
        // tear-down.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& name, const std::string& bytes) {
        // The temporary stream is closed at the end of the statement, so the bytes are on file
        // before a player opens it. Binary mode keeps them unchanged.
        std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
    }
    // Trace events other than log lines.
    std::vector<std::string> sounds() const {
        // Each event becomes one string: kind and details with a space between, or the kind alone
        // when there are no details, as in "music-stop".
        std::vector<std::string> out;
        for (const auto& [kind, details] : trace_.events())
            if (kind != "log") out.push_back(details.empty() ? kind : kind + " " + details);
        return out;
    }
    bool logged(const std::string& part) const { return trace_.logged(part); }

    std::string dir_;
    TraceCapture trace_;
    std::vector<std::string> missing_;
};

// Adds a real SDL player to the content directory. A test's body is skipped when no audio device
// opens, but TearDown still runs.
class SdlAudio : public AudioFiles {
protected:
    void SetUp() override {
        AudioFiles::SetUp();
        player_ = std::make_unique<SdlAudioPlayer>();
        if (!player_->isOpen()) GTEST_SKIP() << "no audio device (not even the dummy driver)";
    }
    void TearDown() override {
        // The player goes before the base class resets the content root and deletes the files it
        // played from.
        player_.reset();
        AudioFiles::TearDown();
    }
    std::unique_ptr<SdlAudioPlayer> player_;
};

TEST_F(SdlAudio, EffectStartsWithAnIdAndStopsById) {
    const unsigned a = player_->playEffect("beep.wav", false);
    const unsigned b = player_->playEffect("long.wav", true, 1.5f, -0.5f, 0.3f); // pitch, pan, gain accepted
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(player_->isEffectPlaying(a));
    EXPECT_TRUE(player_->isEffectPlaying(b));
    player_->stopEffect(b);
    EXPECT_FALSE(player_->isEffectPlaying(b));
    EXPECT_TRUE(player_->isEffectPlaying(a));
    // The freed channel takes the next effect; the old id does not follow it.
    const unsigned c = player_->playEffect("long.wav", false);
    // Ids are not reused, even when the sound may land on the channel that b had. Otherwise a
    // caller holding b could stop c by accident.
    EXPECT_NE(c, b);
    EXPECT_FALSE(player_->isEffectPlaying(b));
    player_->stopEffect(b); // stopping a stopped effect leaves the new one alone
    EXPECT_TRUE(player_->isEffectPlaying(c));
    // Decoded once, played from the cache after that.
    EXPECT_EQ(player_->cachedEffectCount(), 2u);
    // Zero is what playEffect returns on failure, so it must never count as a playing effect.
    EXPECT_FALSE(player_->isEffectPlaying(0));
}

TEST_F(SdlAudio, StopAllStopsLoopsAndEveryChannelGrowsAsNeeded) {
    // A set drops duplicates, so a size of 40 shows that the ids differ. One failed start would
    // still leave 40 distinct values, with 0 among them, which is why 0 is looked for separately.
    std::set<unsigned> ids;
    // More effects at once than the first channels (the decoration scene starts a dozen at a time).
    for (int i = 0; i < 40; ++i)
        ids.insert(player_->playEffect(i % 2 ? "long.wav" : "beep.wav", true));
    EXPECT_EQ(ids.size(), 40u);
    EXPECT_EQ(ids.count(0u), 0u);
    for (unsigned id : ids)
        EXPECT_TRUE(player_->isEffectPlaying(id));
    // The effects loop, so none can end by itself and the checks below depend on this call alone.
    player_->stopAllEffects();
    for (unsigned id : ids)
        EXPECT_FALSE(player_->isEffectPlaying(id));
}

TEST_F(SdlAudio, MissingOrUndecodableFilePlaysNothingAndIsLogged) {
    struct Case {
        const char* file;
        bool missing;
    };
    for (const Case& c : {Case{"sounds/nothing-here.mp3", true}, Case{"broken.wav", false}}) {
        SCOPED_TRACE(c.file);
        // Both records are emptied for each case, so a report from the first file cannot satisfy
        // the checks on the second.
        trace_.clear();
        missing_.clear();
        EXPECT_EQ(player_->playEffect(c.file, true), 0u);
        // The broken file is found, so the missing-file handler stays silent and the failure comes
        // from decoding. These checks come before the music call so that it cannot add to the
        // counts.
        EXPECT_EQ(missing_.size(), c.missing ? 1u : 0u);
        EXPECT_TRUE(logged(c.missing ? "missing content file" : "cannot decode sound"));
        player_->playBackgroundMusic(c.file, true);
        EXPECT_FALSE(player_->isBackgroundMusicPlaying());
    }
}

TEST_F(SdlAudio, Mp3IsDecoded) {
    // Asked first so that an absent decoder shows up by name ahead of the playback failures it
    // would cause.
    EXPECT_TRUE(SdlAudioPlayer::hasDecoder("MP3"));
    const unsigned id = player_->playEffect("silence.mp3", true);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(player_->isEffectPlaying(id));
    player_->playBackgroundMusic("silence.mp3", true);
    EXPECT_TRUE(player_->isBackgroundMusicPlaying());
}

TEST_F(SdlAudio, MusicLoopsStopsAndKeepsItsVolume) {
    EXPECT_FALSE(player_->isBackgroundMusicPlaying());
    // Set before any music plays: the volume belongs to the player and must survive the start of a
    // piece.
    player_->setBackgroundMusicVolume(0.0f);
    player_->playBackgroundMusic("beep.wav", true);
    EXPECT_TRUE(player_->isBackgroundMusicPlaying());
    EXPECT_EQ(player_->getBackgroundMusicVolume(), 0.0f);
    player_->stopBackgroundMusic();
    EXPECT_FALSE(player_->isBackgroundMusicPlaying());
    // Started again from what was decoded before.
    player_->playBackgroundMusic("beep.wav", true);
    EXPECT_TRUE(player_->isBackgroundMusicPlaying());
    player_->setBackgroundMusicVolume(1.0f);
    EXPECT_EQ(player_->getBackgroundMusicVolume(), 1.0f);
    // A request above the range must read back as full volume, not as 7.
    player_->setBackgroundMusicVolume(7.0f);
    EXPECT_EQ(player_->getBackgroundMusicVolume(), 1.0f);
}

TEST_F(SdlAudio, AskingForTheLoopingMusicAgainLetsItGoOn) {
    player_->playBackgroundMusic("long.wav", true);
    SDL_Delay(300); // the dummy device plays in real time
    const double before = player_->getBackgroundMusicPosition();
    // A negative position means that it is not known, and then nothing below can be compared.
    if (before < 0) GTEST_SKIP() << "this mixer cannot tell the music's position";
    // The position must be clearly past the start, or a restart could not be told from music that
    // went on. The 0.3 s wait leaves a margin over 0.1.
    ASSERT_GT(before, 0.1);
    player_->playBackgroundMusic("long.wav", true);
    EXPECT_GE(player_->getBackgroundMusicPosition(), before);
    // Another piece, or the same one once stopped, starts from the beginning.
    player_->playBackgroundMusic("beep.wav", true);
    EXPECT_LT(player_->getBackgroundMusicPosition(), before);
    // Lets the second piece move on before it is stopped. Without this wait its position would be
    // low even if playback resumed where it left off.
    SDL_Delay(300);
    player_->stopBackgroundMusic();
    player_->playBackgroundMusic("beep.wav", true);
    EXPECT_LT(player_->getBackgroundMusicPosition(), before);
}

TEST_F(AudioFiles, RecordingPlayerTracesWhatIsPlayed) {
    RecordingAudioPlayer p;
    const unsigned a = p.playEffect("beep.wav", false);
    // The trace keeps the name as the caller spelled it, with or without the directory.
    const unsigned b = p.playEffect("sounds/long.wav", true);
    p.playBackgroundMusic("silence.mp3", true);
    p.setBackgroundMusicVolume(0.0f);
    p.setBackgroundMusicVolume(0.25f);
    p.stopBackgroundMusic();
    p.stopAllEffects();
    // Only the loop gets its own line after "effects-stop"; the one-shot beep.wav, never stopped
    // by id, ends without one.
    EXPECT_EQ(sounds(), (std::vector<std::string>{"effect beep.wav loop=0", "effect sounds/long.wav loop=1",
                                                  "music silence.mp3", "music-volume 0", "music-volume 0.25",
                                                  "music-stop", "effects-stop", "effect-stop sounds/long.wav"}))
        << "stopping all names each loop it ended";
    EXPECT_NE(a, b);
    EXPECT_FALSE(p.isEffectPlaying(a));
    EXPECT_FALSE(p.isBackgroundMusicPlaying());
}

TEST_F(AudioFiles, RecordingPlayerKeepsIdsUntilStopped) {
    RecordingAudioPlayer p;
    const unsigned once = p.playEffect("beep.wav", false);
    const unsigned loop = p.playEffect("long.wav", true);
    EXPECT_TRUE(p.isEffectPlaying(once)); // no clock: playing until stopped
    EXPECT_TRUE(p.isEffectLooping(loop));
    EXPECT_FALSE(p.isEffectLooping(once));
    EXPECT_EQ(p.effectFile(loop), "long.wav");
    p.stopEffect(once);
    p.stopEffect(once); // no longer playing: nothing to name
    EXPECT_FALSE(p.isEffectPlaying(once));
    EXPECT_TRUE(p.isEffectPlaying(loop));
    // A copy taken before stopAllEffects, so the last event is still the one from stopEffect.
    // Stopped by id, a one-shot effect is named too.
    const auto traced = sounds();
    EXPECT_EQ(traced.back(), "effect-stop beep.wav");
    EXPECT_EQ(std::count(traced.begin(), traced.end(), "effect-stop beep.wav"), 1);
    p.stopAllEffects();
    EXPECT_FALSE(p.isEffectPlaying(loop));
    EXPECT_EQ(p.playingEffectCount(), 0u);
}

TEST_F(AudioFiles, RecordingPlayerStartsNothingForAMissingFile) {
    RecordingAudioPlayer p;
    EXPECT_EQ(p.playEffect("sounds/gone.mp3", true), 0u);
    p.playBackgroundMusic("gone-music.mp3", true);
    EXPECT_FALSE(p.isBackgroundMusicPlaying());
    // The missing file is logged, but sounds() leaves log lines out, so an empty list means that
    // no playback was traced.
    EXPECT_TRUE(sounds().empty());
    // The handler gets the names as asked for, once each and in call order.
    EXPECT_EQ(missing_, (std::vector<std::string>{"sounds/gone.mp3", "gone-music.mp3"}));
    EXPECT_TRUE(logged("missing content file: sounds/gone.mp3"));
}

} // namespace
