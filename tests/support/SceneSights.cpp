/*
 * Plays a scene through touches and frames and compares its node tree with a table of sights.
 * run() plays each moment and checks its rows at once, except those about when a ring starts to
 * turn. For these, every frame played through frames() adds a sample to rotations_, and
 * checkTurn() searches that history after the last moment and the tail. Frames played on the
 * session directly would leave gaps in it.
 */
#include "SceneSights.h"

#include "engine/action/ActionTimeline.h"
#include "engine/scene/Sprite.h"
#include "game/base/LevelUp.h"
#include "game/tasks/TaskScene.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using Phase = HeadlessSession::Phase;

namespace {

std::string where(const SightRow& row) { return std::string(row.moment) + ": " + row.node; }

std::string show(Vec2 p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

} // namespace

ScenePlay::ScenePlay(HeadlessSession& session, TaskScene& scene) : session_(session), scene_(scene) {}

void ScenePlay::record() {
    // Only keys that run() has entered in the map are sampled, and a ring that does not exist at
    // the time gets no sample.
    for (auto& [key, history] : rotations_)
        if (const Node* ring = find(key)) history.emplace_back(session_.time(), ring->getRotation());
}

void ScenePlay::frames(int n) {
    for (int i = 0; i < n; ++i) {
        session_.frames(1);
        record();
    }
}

// Rounded to the nearest whole frame: with an interval of 1/60 s, 0.7 s becomes 42 frames.
void ScenePlay::wait(double seconds) { frames(int(std::lround(seconds / session_.interval()))); }

double ScenePlay::time() const { return session_.time(); }

void ScenePlay::down(Vec2 p) { session_.touch(Phase::Down, scene_.convertToWorldSpace(p)); }

void ScenePlay::move(Vec2 p, int times) {
    for (int i = 0; i < times; ++i)
        session_.touch(Phase::Move, scene_.convertToWorldSpace(p));
}

void ScenePlay::up(Vec2 p) { session_.touch(Phase::Up, scene_.convertToWorldSpace(p)); }

void ScenePlay::tap(Vec2 p) {
    down(p);
    frames(1);
    up(p);
    frames(1);
}

void ScenePlay::drag(Vec2 from, Vec2 to) {
    down(from);
    move(to);
    up(to);
}

void ScenePlay::take(const std::string& key) {
    wait(0.7); // the ring has shown its pause
    down(at(key));
}

void ScenePlay::rubAway(const std::string& dirt, int moves) {
    move(at(dirt), moves);
    up(at(dirt));
}

Node* ScenePlay::find(const std::string& key) const {
    // The popup is no layout node, so it is looked for afresh among the scene's children on each
    // call and is null while there is none.
    if (key != "popup") return scene_.layout().node(key);
    for (Node* child : scene_.getChildren())
        if (dynamic_cast<LevelUp*>(child)) return child->findDescendant("bg");
    return nullptr;
}

Vec2 ScenePlay::at(const std::string& key) const {
    const Node* n = find(key);
    if (!n) return {};
    const Node* parent = n->getParent();
    // A position is relative to the parent, so a node deeper in the tree is converted by way of
    // world space; a direct child of the scene already has the right one.
    if (!parent || parent == &scene_) return n->getPosition();
    return scene_.convertToNodeSpace(parent->convertToWorldSpace(n->getPosition()));
}

Vec2 ScenePlay::middle(const std::string& key) const {
    const Rect r = scene_.layout().box(find(key));
    return {r.getMidX(), r.getMidY()};
}

void ScenePlay::run(std::span<const Moment> moments, std::span<const SightRow> rows, double tail) {
    // Naming the key creates its empty history. This must come before the first moment, or
    // record() would not watch the ring.
    for (const SightRow& row : rows)
        if (row.sight.kind == Sight::Kind::TurnsAfter) rotations_[row.node];
    for (const SightRow& row : rows) {
        // A row with a misspelt moment would otherwise never be checked and pass unnoticed.
        bool known = false;
        for (const Moment& m : moments)
            known = known || std::string(m.name) == row.moment;
        if (!known) ADD_FAILURE() << where(row) << ": no such moment";
    }
    record();
    std::vector<std::pair<const SightRow*, double>> turns; // checked at the end, with the moment's time
    for (const Moment& m : moments) {
        m.play();
        // A moment may end with touches and no frame, so this sample holds the rings as they stand
        // at its end.
        record();
        for (const SightRow& row : rows) {
            if (std::string(row.moment) != m.name) continue;
            if (row.sight.kind == Sight::Kind::TurnsAfter)
                turns.emplace_back(&row, time());
            else
                check(row);
        }
    }
    wait(tail);
    for (const auto& [row, since] : turns)
        checkTurn(*row, since);
}

void ScenePlay::check(const SightRow& row) {
    SCOPED_TRACE(where(row));
    const Sight& s = row.sight;
    Node* n = find(row.node);
    const bool present = n != nullptr;
    // One hidden or zero-scaled ancestor is enough to make the node unseen, hence the climb to the
    // root. Opacity is read once, as displayed, from the node itself.
    bool seen = present;
    for (const Node* p = n; p && seen; p = p->getParent())
        seen = p->isVisible() && p->getScaleX() != 0 && p->getScaleY() != 0;
    seen = seen && n->getDisplayedOpacity() > 0;
    using K = Sight::Kind;
    // Handled before the presence check, because a node that does not exist counts as unseen.
    if (s.kind == K::Unseen) {
        EXPECT_FALSE(seen) << "is seen";
        return;
    }
    // A failed ASSERT leaves only this function, so the remaining rows are still checked.
    ASSERT_TRUE(present) << "no such node";
    const Vec2 p = at(row.node);
    switch (s.kind) {
    case K::At:
        EXPECT_NEAR(p.x, s.point.x, 0.5f) << "stands at " << show(p);
        EXPECT_NEAR(p.y, s.point.y, 0.5f) << "stands at " << show(p);
        break;
    case K::PointsAt:
        EXPECT_TRUE(seen) << "is not seen";
        EXPECT_NEAR(p.x, s.point.x, 0.5f) << "points from " << show(p);
        // The hand bobs, so its height has a range: for a point at y 700, anything from 684.5 to
        // 700.5 passes.
        EXPECT_TRUE(p.y <= s.point.y + 0.5f && p.y >= s.point.y - 15.5f) << "points from " << show(p);
        break;
    case K::Seen:
        EXPECT_TRUE(seen) << "is not seen";
        break;
    case K::Opacity:
        EXPECT_EQ(int(n->getOpacity()), int(s.value));
        break;
    case K::Texture: {
        auto* sprite = dynamic_cast<Sprite*>(n);
        ASSERT_NE(sprite, nullptr) << "is no picture";
        EXPECT_EQ(sprite->getFileName(), s.text);
        break;
    }
    case K::Z:
        EXPECT_EQ(n->getLocalZOrder(), int(s.value));
        break;
    case K::Turning:
        EXPECT_TRUE(scene_.chain().isRingTurning(row.node)) << "stands still";
        break;
    case K::Still:
        EXPECT_FALSE(scene_.chain().isRingTurning(row.node)) << "turns";
        break;
    case K::Marked:
    case K::Unmarked: {
        const ActionTimeline* t = scene_.layout().timeline(row.node);
        ASSERT_NE(t, nullptr) << "has no timeline";
        // Both are required: an animation that plays once without looping is not a mark.
        const bool playing = t->isPlaying() && t->isLooping();
        EXPECT_EQ(playing, s.kind == K::Marked) << (playing ? "is marked as due" : "is not marked as due");
        break;
    }
    // Neither kind gets here with work to do: Unseen has returned above, and run() hands
    // TurnsAfter to checkTurn().
    case K::Unseen:
    case K::TurnsAfter:
        break;
    }
}

void ScenePlay::checkTurn(const SightRow& row, double since) {
    SCOPED_TRACE(where(row));
    const auto& history = rotations_[row.node];
    const float frame = float(session_.interval());
    float angle = 0;
    bool started = false;
    for (const auto& [t, a] : history) {
        // The small tolerance keeps a sample taken at the moment's own time despite rounding. The
        // first one kept gives the resting angle.
        if (t < since - 1e-6) continue;
        if (!started) {
            angle = a;
            started = true;
            continue;
        }
        // The resting angle is not updated here, so a very slow turn still adds up until it passes
        // the threshold.
        if (std::fabs(a - angle) < 0.01f) continue;
        // The first frame after the pause has run out moves the ring; a
        // moment may end a frame or two after the ring was set turning.
        const double after = t - since;
        // With frames of 1/60 s the tolerance is about 0.042 s, so an expected 1.5 s accepts
        // starts between roughly 1.458 and 1.542 s.
        EXPECT_TRUE(std::fabs(after - row.sight.value) < 2.5 * frame)
            << "started turning " << after << " s after the moment, not " << row.sight.value << " s";
        return;
    }
    // Also reached when the tail is too short: the play must go on past the moment by at least the
    // row's seconds.
    ADD_FAILURE() << "did not start turning within the play";
}
