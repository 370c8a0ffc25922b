#pragma once
// The audio player the game plays through: one music channel and effect
// channels with ids. A back end is installed by the platform; a missing or
// undecodable file plays nothing and is logged.
#include <memory>
#include <string>

namespace engine {

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // The installed player (a silent one until a back end installs its own).
    static AudioPlayer& instance();
    static void install(std::unique_ptr<AudioPlayer> player);

    // Names are content names, resolved through the search paths.
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;

    // Answers the effect's id, 0 when nothing started.
    virtual unsigned playEffect(const std::string& file, bool loop, float pitch = 1, float pan = 0, float gain = 1) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual bool isEffectPlaying(unsigned id) const = 0;
    // Loads a file ahead of use (no sound).
    virtual void preloadEffect(const std::string& file) = 0;
};

} // namespace engine
