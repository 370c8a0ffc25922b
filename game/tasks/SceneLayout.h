#pragma once
// A scene's layout table made into nodes: a node per row, looked up by key,
// the timelines of scene-file rows, the homes things rest at, and the
// operations on nodes by key (fades, showing, pulses, timelines). The task
// scenes and the decoration build their pictures with it.
//
// A key that names no row is logged, reported as missing content and
// answers an empty stand-in of the kind asked for (kept per key, in no tree),
// never null, so that a typo in a key cannot crash the scene.
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "game/tasks/Girl.h"
#include "game/tasks/TaskTables.h"

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace engine {
class ActionTimeline;
class Node;
class ParticleSystemQuad;
class ProgressTimer;
class Sprite;
} // namespace engine

class loadAd;

class SceneLayout {
public:
    SceneLayout(loadAd& layer, SceneId scene, std::span<const LayoutRow> rows);
    ~SceneLayout();
    SceneLayout(const SceneLayout&) = delete;
    SceneLayout& operator=(const SceneLayout&) = delete;

    // Makes every row's node and the girl; a file that cannot be used leaves
    // an empty stand-in, so that the scene stays playable.
    void make();
    // Adds the rows marked `whenBuilt`, or the others (when entered), in table order.
    void addBuiltRows();
    void addEnteredRows();

    engine::Node* node(const std::string& key) const;
    engine::Sprite* sprite(const std::string& key) const;
    engine::ParticleSystemQuad* particles(const std::string& key) const;
    engine::ProgressTimer* bar(const std::string& key) const;
    // The timeline of a scene-file row; an empty stand-in for other rows.
    engine::ActionTimeline* timeline(const std::string& key) const;
    // Like node(), but a missing key is no fault (null, nothing logged).
    engine::Node* find(const std::string& key) const;
    bool hasTimeline(const std::string& key) const { return timelines_.contains(key); }
    // Where the node rests: the home given to it, else its layout position.
    engine::Vec2 home(const std::string& key) const;
    void setHome(const std::string& key, engine::Vec2 at) { homes_[key] = at; }
    // The node's box in the layer's space.
    engine::Rect box(const engine::Node* n) const;

    void fadeIn(std::span<const char* const> keys, float duration = 1);
    void fadeOut(std::span<const char* const> keys, float duration = 1);
    void fadeIn(std::initializer_list<const char*> keys, float duration = 1) {
        fadeIn(std::span(keys.begin(), keys.size()), duration);
    }
    void fadeOut(std::initializer_list<const char*> keys, float duration = 1) {
        fadeOut(std::span(keys.begin(), keys.size()), duration);
    }
    // Several nodes shown or hidden at once (visibility, not opacity).
    void show(std::initializer_list<const char*> keys);
    void hide(std::initializer_list<const char*> keys);
    // The node pulses (scaleUpDown); a pulse it ran before gives way.
    void pulse(const std::string& key, Pulse values = {});
    void stopPulse(const std::string& key);
    // Several nodes slide together in `duration`, each to its own point (a
    // bin and its back), or all by the same offset.
    struct Slide {
        const char* key;
        engine::Vec2 to;
    };
    void slide(std::span<const Slide> moves, float duration);
    void slide(std::initializer_list<Slide> moves, float duration) {
        slide(std::span(moves.begin(), moves.size()), duration);
    }
    void slideBy(std::span<const char* const> keys, engine::Vec2 by, float duration);
    // A scene-file row's animation; stopping goes to frame 0 and pauses there.
    void playTimeline(const std::string& key, const std::string& animation, bool loop);
    void stopTimeline(const std::string& key);

    Girl& girl() { return girl_; }
    // Logs and reports a key that names no row (`where` says what it was for).
    void badKey(const char* where, const std::string& key) const;
    // Keys that named no row so far.
    const std::vector<std::string>& badKeys() const { return badKeys_; }

private:
    engine::Node* make(const LayoutRow& row);
    void add(const LayoutRow& row);
    void checkParents() const;
    // The node of `key` as a T; else (logged) the key's empty stand-in T.
    template <class T> T* lookUp(const std::string& key, const char* kind) const;

    loadAd& layer_;
    SceneId scene_;
    std::span<const LayoutRow> rows_;
    std::map<std::string, engine::RefPtr<engine::Node>> nodes_;
    std::map<std::string, engine::RefPtr<engine::ActionTimeline>> timelines_;
    std::map<std::string, engine::Vec2> homes_;
    mutable std::map<std::string, engine::RefPtr<engine::Node>> standIns_; // by kind and key
    mutable std::map<std::string, engine::RefPtr<engine::ActionTimeline>> timelineStandIns_;
    mutable std::vector<std::string> badKeys_;
    Girl girl_;
};
