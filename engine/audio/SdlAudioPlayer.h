#pragma once
// The desktop audio player on SDL_mixer: one background-music stream and
// effect channels. Each started effect gets a new id that names its channel
// while it plays. Decoded effects are kept for reuse. Without an audio device
// it plays nothing (logged once). Pitch is accepted but not applied. Asking
// for the looping music that is already playing lets it go on.
#include "engine/audio/AudioPlayer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlAudioPlayer : public AudioPlayer {
public:
    SdlAudioPlayer();
    ~SdlAudioPlayer() override;
    SdlAudioPlayer(const SdlAudioPlayer&) = delete;
    SdlAudioPlayer& operator=(const SdlAudioPlayer&) = delete;

    // False when no audio device could be opened.
    bool isOpen() const { return open_; }
    // Whether the mixer decodes a format ("MP3", "WAVE", "OGG"), as effect or as music.
    static bool hasDecoder(const std::string& name);

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;

    unsigned playEffect(const std::string& file, bool loop, float pitch = 1, float pan = 0, float gain = 1) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    bool isEffectPlaying(unsigned id) const override;
    void preloadEffect(const std::string& file) override;

    // Seconds into the music playing now; negative when not known.
    double getBackgroundMusicPosition() const;
    size_t cachedEffectCount() const { return chunks_.size(); }

private:
    struct ChunkFree {
        void operator()(Mix_Chunk* c) const;
    };
    struct MusicFree {
        void operator()(_Mix_Music* m) const;
    };
    struct Channel {
        unsigned id = 0; // the effect on it, 0 when none was started there
        float gain = 1;
    };
    // The decoded effect for a full path (null when it cannot be decoded).
    Mix_Chunk* chunkFor(const std::string& path);
    // Drops decoded effects that no channel plays once the cache grows large.
    void trimCache();
    int freeChannel();
    int channelOf(unsigned id) const;
    void applyVolume(int channel);

    bool open_ = false;
    std::map<std::string, std::unique_ptr<Mix_Chunk, ChunkFree>> chunks_;
    std::map<std::string, std::unique_ptr<_Mix_Music, MusicFree>> music_;
    std::vector<Channel> channels_;
    unsigned lastId_ = 0;
    std::string musicPath_; // the music last started
    bool musicLoops_ = false;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

} // namespace engine
