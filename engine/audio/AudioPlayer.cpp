/*
 * Keeps the one player that the game reaches through instance() and lets install() swap it. A
 * silent player fills the slot from first use, so callers need no null check.
 */
#include "engine/audio/AudioPlayer.h"

namespace engine {

namespace {

// Plays nothing; the player until a back end installs its own.
class SilentAudioPlayer : public AudioPlayer {
public:
    void playBackgroundMusic(const std::string&, bool) override { playing_ = true; }
    void stopBackgroundMusic() override { playing_ = false; }
    bool isBackgroundMusicPlaying() const override { return playing_; }
    void setBackgroundMusicVolume(float v) override { musicVolume_ = v; }
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    // Hands out 1, 2, 3 and so on, since 0 would tell the caller that nothing started, yet
    // isEffectPlaying() answers false for these ids.
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++lastId_; }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float v) override { effectsVolume_ = v; }
    float getEffectsVolume() const override { return effectsVolume_; }
    bool isEffectPlaying(unsigned) const override { return false; }
    void preloadEffect(const std::string&) override {}

private:
    bool playing_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned lastId_ = 0;
};

std::unique_ptr<AudioPlayer>& slot() {
    // Built on the first call, so the slot is ready even for code that runs during static
    // initialisation.
    static std::unique_ptr<AudioPlayer> p = std::make_unique<SilentAudioPlayer>();
    return p;
}

} // namespace

AudioPlayer& AudioPlayer::instance() { return *slot(); }

void AudioPlayer::install(std::unique_ptr<AudioPlayer> player) {
    // Null puts a fresh silent player back. The assignment destroys the previous player, so
    // references obtained earlier from instance() must not be used afterwards.
    slot() = player ? std::move(player) : std::make_unique<SilentAudioPlayer>();
}

} // namespace engine
