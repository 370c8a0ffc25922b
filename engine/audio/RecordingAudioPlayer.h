#pragma once
// The headless audio player: no device, it writes what the game plays into
// the trace ("effect <file> loop=0|1", "effects-stop", "effect-stop <file>",
// "music <file>", "music-stop", "music-volume <v>"). A missing file is
// reported through the content lookup (logged; fatal in strict mode) and
// starts nothing. There is no clock, so an effect counts as playing until it
// is stopped. Stopping one effect names it; stopping all of them writes
// "effects-stop" and then names every loop that was playing.
#include "engine/audio/AudioPlayer.h"

#include <map>
#include <string>

namespace engine {

class RecordingAudioPlayer : public AudioPlayer {
public:
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void pauseBackgroundMusic() override { musicPaused_ = true; }
    void resumeBackgroundMusic() override { musicPaused_ = false; }

    unsigned playEffect(const std::string& file, bool loop, float pitch = 1, float pan = 0, float gain = 1) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }
    float getEffectsVolume() const override { return effectsVolume_; }
    bool isEffectPlaying(unsigned id) const override { return effects_.count(id) != 0; }
    void preloadEffect(const std::string& file) override;

    // What is playing (for tests): the music's file, and an effect's.
    std::string effectFile(unsigned id) const;
    bool isEffectLooping(unsigned id) const;
    size_t playingEffectCount() const { return effects_.size(); }

private:
    struct Effect {
        std::string file;
        bool loop = false;
    };
    std::map<unsigned, Effect> effects_;
    unsigned lastId_ = 0;
    std::string musicFile_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

} // namespace engine
