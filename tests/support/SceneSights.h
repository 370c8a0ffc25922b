#pragma once
// What the child sees while a task scene is played step by step: a table of
// rows (moment, node, sight) checked from the node tree as the moments are
// played in turn. A moment is a short piece of play (touches and waits); the
// rows of a moment are checked right after it. Time passes only through the
// player, a frame at a time, so that it can watch the guide rings turn: a row
// about when a ring starts turning is checked once the whole scene has been
// played.
//
// Node keys are the scene's layout keys; "popup" is the level-complete
// popup's panel (unseen while there is none).
#include "engine/base/Vec2.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

class HeadlessSession;
class TaskScene;

namespace engine {
class Node;
}

// One thing the child sees, or does not see, of a node.
struct Sight {
    enum class Kind { At, PointsAt, Seen, Unseen, Opacity, Texture, Z, Turning, Still, TurnsAfter, Marked, Unmarked };
    Kind kind = Kind::Seen;
    engine::Vec2 point{};
    float value = 0;
    const char* text = nullptr;

    // Stands at the point (its position in the scene layer's space).
    static Sight at(float x, float y) { return {Kind::At, {x, y}}; }
    // Seen, bobbing at most 15 below the point: the hint hand pointing there.
    static Sight pointsAt(float x, float y) { return {Kind::PointsAt, {x, y}}; }
    // Neither it nor a node carrying it is hidden, fully transparent or scaled to nothing.
    static Sight seen() { return {Kind::Seen}; }
    static Sight unseen() { return {Kind::Unseen}; }
    static Sight opacity(int o) { return {Kind::Opacity, {}, float(o)}; }
    static Sight texture(const char* file) { return {Kind::Texture, {}, 0, file}; }
    static Sight z(int z) { return {Kind::Z, {}, float(z)}; }
    // A guide ring runs its turning, or stands still.
    static Sight turning() { return {Kind::Turning}; }
    static Sight still() { return {Kind::Still}; }
    // A guide ring's next turn starts this long after the moment (its pause,
    // with any wait before it), and not earlier.
    static Sight turnsAfter(float seconds) { return {Kind::TurnsAfter, {}, seconds}; }
    // A scene-file row's looping marker animation plays (its tool is due), or not.
    static Sight marked() { return {Kind::Marked}; }
    static Sight unmarked() { return {Kind::Unmarked}; }
};

struct SightRow {
    const char* moment;
    const char* node;
    Sight sight;
};

class ScenePlay {
public:
    struct Moment {
        const char* name;
        std::function<void()> play;
    };

    ScenePlay(HeadlessSession& session, TaskScene& scene);

    // Time, a frame at a time, with the rings of the table watched.
    void frames(int n);
    void wait(double seconds);
    double time() const;
    // Touches in the layer's space; none lets time pass.
    void down(engine::Vec2 p);
    void move(engine::Vec2 p, int times = 1);
    void up(engine::Vec2 p);
    void tap(engine::Vec2 p);
    // Down at `from`, one move onto `to`, up there.
    void drag(engine::Vec2 from, engine::Vec2 to);
    // A tool taken from where `key` stands (its button or its ring), once
    // the ring has shown its pause; and rubbed over `dirt` to the end.
    void take(const std::string& key);
    void rubAway(const std::string& dirt, int moves = 206);
    // Where a node stands in the layer's space, and the middle of its box.
    engine::Vec2 at(const std::string& key) const;
    engine::Vec2 middle(const std::string& key) const;

    // Plays the moments in order and checks each row after its moment; then
    // plays `tail` seconds more and checks when the rings started turning.
    void run(std::span<const Moment> moments, std::span<const SightRow> rows, double tail = 0);

private:
    engine::Node* find(const std::string& key) const;
    void check(const SightRow& row);
    void checkTurn(const SightRow& row, double since);
    void record();

    HeadlessSession& session_;
    TaskScene& scene_;
    std::map<std::string, std::vector<std::pair<double, float>>> rotations_; // ring key: (time, angle) each frame
};
