/*
 * Stands in for a sound device by keeping the state that sounds would have and writing starts,
 * stops and music volume changes to the trace. Starting music or an effect first resolves the
 * name, and a failed lookup leaves the state as it was. Effects stay in a map by id until a stop
 * call removes them, and the playing queries read that map.
 */
#include "engine/audio/RecordingAudioPlayer.h"

#include "engine/base/Trace.h"
#include "engine/content/FileUtils.h"

#include <cstdio>

namespace engine {

void RecordingAudioPlayer::playBackgroundMusic(const std::string& file, bool) {
    // Like a real player: a file that is not there plays nothing.
    if (FileUtils::instance().fullPathForFilename(file).empty()) return;
    musicFile_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
    Trace::event("music", file);
}

void RecordingAudioPlayer::stopBackgroundMusic() {
    musicPlaying_ = false;
    musicPaused_ = false;
    Trace::event("music-stop", "");
}

void RecordingAudioPlayer::setBackgroundMusicVolume(float volume) {
    musicVolume_ = volume;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(volume));
    Trace::event("music-volume", buf);
}

unsigned RecordingAudioPlayer::playEffect(const std::string& file, bool loop, float, float, float) {
    if (FileUtils::instance().fullPathForFilename(file).empty()) return 0;
    // Incremented before use, so the first id is 1 and 0 is left to mean that nothing started.
    const unsigned id = ++lastId_;
    effects_[id] = Effect{file, loop};
    Trace::event("effect", file + (loop ? " loop=1" : " loop=0"));
    return id;
}

void RecordingAudioPlayer::stopEffect(unsigned id) {
    auto it = effects_.find(id);
    // An id that is unknown or already stopped writes no event.
    if (it == effects_.end()) return;
    Trace::event("effect-stop", it->second.file);
    effects_.erase(it);
}

void RecordingAudioPlayer::stopAllEffects() {
    Trace::event("effects-stop", "");
    // With no clock only a loop is known to be still playing: each one ended is named.
    for (const auto& [id, effect] : effects_)
        if (effect.loop) Trace::event("effect-stop", effect.file);
    // Cleared last because the loop above takes the file names from the map.
    effects_.clear();
}

// Only the lookup matters here: it reports a missing file before the effect is needed.
void RecordingAudioPlayer::preloadEffect(const std::string& file) { FileUtils::instance().fullPathForFilename(file); }

std::string RecordingAudioPlayer::effectFile(unsigned id) const {
    auto it = effects_.find(id);
    return it == effects_.end() ? std::string() : it->second.file;
}

bool RecordingAudioPlayer::isEffectLooping(unsigned id) const {
    auto it = effects_.find(id);
    return it != effects_.end() && it->second.loop;
}

} // namespace engine
