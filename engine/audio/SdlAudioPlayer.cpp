/*
 * Plays music and effects through SDL_mixer, with open_ deciding whether the mixer may be touched
 * at all. Names are resolved to full paths, which are the keys of the two caches of decoded sound.
 * An effect goes from chunkFor to freeChannel, then gets an id, volume and pan before it starts.
 * channels_ mirrors the mixer's channels index by index, and later calls find an effect by
 * searching it for the id.
 */
#include "engine/audio/SdlAudioPlayer.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
// Decoded effects kept beyond this many bytes are dropped when not playing.
constexpr size_t kCacheBytes = size_t(64) << 20;

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64; values outside 0 to 1 are held at the ends.
int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

} // namespace

void SdlAudioPlayer::ChunkFree::operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
void SdlAudioPlayer::MusicFree::operator()(_Mix_Music* m) const { Mix_FreeMusic(m); }

SdlAudioPlayer::SdlAudioPlayer() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("no audio: %s; sounds are off", SDL_GetError());
        return;
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(wanted) & MIX_INIT_MP3) == 0) logWarning("no MP3 decoder: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("cannot open the audio device: %s; sounds are off", Mix_GetError());
        // What was set up so far is undone here, since the destructor does nothing when open_ is
        // false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    // Sized by what the mixer really allocated, so that each index is a valid channel number.
    channels_.resize(size_t(Mix_AllocateChannels(kFirstChannels)));
}

SdlAudioPlayer::~SdlAudioPlayer() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    // The caches are emptied by hand while the mixer is still open; left to the members' own
    // destruction, the sounds would be freed only after Mix_CloseAudio.
    chunks_.clear();
    music_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioPlayer::hasDecoder(const std::string& name) {
    return Mix_HasChunkDecoder(name.c_str()) || Mix_HasMusicDecoder(name.c_str());
}

void SdlAudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty() || !open_) return;
    // Scenes ask for their music when built and again when entered: the
    // piece already looping goes on instead of starting over.
    if (loop && musicLoops_ && path == musicPath_ && Mix_PlayingMusic() && !Mix_PausedMusic()) return;
    auto it = music_.find(path);
    if (it == music_.end()) {
        Mix_Music* m = Mix_LoadMUS(path.c_str());
        if (!m) {
            logError("cannot decode music %s: %s", path.c_str(), Mix_GetError());
            return;
        }
        // Decoded music is kept until the player is destroyed; trimCache looks at effects only.
        it = music_.emplace(path, std::unique_ptr<_Mix_Music, MusicFree>(m)).first;
    }
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(it->second.get(), loop ? -1 : 0) != 0) {
        log("cannot play music %s: %s", path.c_str(), Mix_GetError());
        // Forgotten so that the check for music already looping cannot match a piece that failed
        // to start.
        musicPath_.clear();
        return;
    }
    musicPath_ = path;
    musicLoops_ = loop;
}

void SdlAudioPlayer::stopBackgroundMusic() {
    // The decoded music stays for the next start.
    if (open_) Mix_HaltMusic();
}

bool SdlAudioPlayer::isBackgroundMusicPlaying() const { return open_ && Mix_PlayingMusic() != 0; }

double SdlAudioPlayer::getBackgroundMusicPosition() const {
    if (!open_ || !Mix_PlayingMusic()) return -1;
    auto it = music_.find(musicPath_);
    return it == music_.end() ? -1 : Mix_GetMusicPosition(it->second.get());
}

void SdlAudioPlayer::setBackgroundMusicVolume(float volume) {
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

void SdlAudioPlayer::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudioPlayer::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}

// The cache owns the returned chunk, so callers must not free it. A file that fails to decode is
// not remembered and is tried, and logged, again on the next request.
Mix_Chunk* SdlAudioPlayer::chunkFor(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second.get();
    // Trimming comes before loading, so the new chunk, which no channel plays yet, cannot be
    // dropped at once. The cache may therefore stand above the limit by the chunk just added.
    trimCache();
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        logError("cannot decode sound %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(path, std::unique_ptr<Mix_Chunk, ChunkFree>(chunk));
    return chunk;
}

// Over the limit, every idle effect goes, not just enough to get below it: with 70 MiB held and 5
// MiB of that playing, 5 MiB stay.
void SdlAudioPlayer::trimCache() {
    size_t bytes = 0;
    for (const auto& [path, chunk] : chunks_)
        bytes += chunk->alen;
    if (bytes <= kCacheBytes) return;
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        bool playing = false;
        // Mix_GetChunk can still answer the last chunk of a channel that has ended, so Mix_Playing
        // is asked as well. Freeing a chunk in use would cut its sound off.
        for (int c = 0; c < int(channels_.size()) && !playing; ++c)
            playing = Mix_Playing(c) && Mix_GetChunk(c) == it->second.get();
        it = playing ? std::next(it) : chunks_.erase(it);
    }
}

int SdlAudioPlayer::freeChannel() {
    for (int c = 0; c < int(channels_.size()); ++c)
        if (!Mix_Playing(c)) return c;
    // All busy: twice as many channels.
    const int before = int(channels_.size());
    // From 16 busy channels this asks for 32 and the answer is 16, the first new one. If the mixer
    // grants no more, the answer is -1.
    channels_.resize(size_t(Mix_AllocateChannels(std::max(kFirstChannels, before * 2))));
    return int(channels_.size()) > before ? before : -1;
}

// A slot keeps its id after the effect ends by itself, until the channel is used again. A match
// therefore does not prove that the effect still sounds.
int SdlAudioPlayer::channelOf(unsigned id) const {
    if (id == 0) return -1;
    for (int c = 0; c < int(channels_.size()); ++c)
        if (channels_[size_t(c)].id == id) return c;
    return -1;
}

void SdlAudioPlayer::applyVolume(int channel) {
    // The product is clamped, not the gain: gain 2 at effects volume 0.5 gives full volume, and
    // 0.5 at 0.5 gives 32.
    Mix_Volume(channel, mixVolume(channels_[size_t(channel)].gain * effectsVolume_));
}

unsigned SdlAudioPlayer::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty() || !open_) return 0;
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    const int c = freeChannel();
    if (c < 0) {
        log("no free sound channel for %s", file.c_str());
        return 0;
    }
    // The slot is filled first because applyVolume reads the gain from it.
    channels_[size_t(c)] = Channel{++lastId_, gain};
    applyVolume(c);
    // Pan from -1 (left) to 1 (right); 255/255 takes the panning off.
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // The side panned towards stays at 255 and the other one drops: pan 0.5 gives left 128, right
    // 255. Volume and pan are set before the start so the effect does not begin with other values.
    Mix_SetPanning(c, Uint8(std::lround(255 * std::min(1.0f, 1 - p))), Uint8(std::lround(255 * std::min(1.0f, 1 + p))));
    if (Mix_PlayChannel(c, chunk, loop ? -1 : 0) < 0) {
        log("cannot play sound %s: %s", path.c_str(), Mix_GetError());
        // The slot must not name an effect that never started; the number itself is not given out
        // again.
        channels_[size_t(c)].id = 0;
        return 0;
    }
    return lastId_;
}

void SdlAudioPlayer::stopEffect(unsigned id) {
    const int c = channelOf(id);
    // Once a channel has been reused the old id is no longer found, so a late stop cannot cut off
    // the newer effect.
    if (c < 0) return;
    Mix_HaltChannel(c);
    channels_[size_t(c)].id = 0;
}

void SdlAudioPlayer::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (Channel& ch : channels_)
        ch.id = 0;
}

void SdlAudioPlayer::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioPlayer::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void SdlAudioPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    // Without a device channels_ is empty, so the loop makes no mixer calls and the volume is just
    // stored.
    for (int c = 0; c < int(channels_.size()); ++c)
        applyVolume(c);
}

bool SdlAudioPlayer::isEffectPlaying(unsigned id) const {
    const int c = channelOf(id);
    // Both tests are needed, as the id outlives the sound in its slot.
    return c >= 0 && Mix_Playing(c) != 0;
}

void SdlAudioPlayer::preloadEffect(const std::string& file) {
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    if (!path.empty() && open_) chunkFor(path);
}

} // namespace engine
