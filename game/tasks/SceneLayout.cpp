#include "game/tasks/SceneLayout.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/CSLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/base/loadAd.h"

#include <algorithm>

using namespace engine;

namespace {
const int kPulseTag = 0x70756c73; // a node's pulse

template <class T> T* makeEmpty() { return T::create(); }
// A progress timer is made from a sprite, so the plain create() of the general form does not fit
// it.
template <> ProgressTimer* makeEmpty<ProgressTimer>() { return ProgressTimer::create(Sprite::create()); }
} // namespace

// Only a view of the rows is kept, so the table has to outlive the layout.
SceneLayout::SceneLayout(loadAd& layer, SceneId scene, std::span<const LayoutRow> rows)
    : layer_(layer), scene_(scene), rows_(rows) {}

SceneLayout::~SceneLayout() = default;

// The quiet lookup: null for an unknown key, with nothing logged. node() and its relatives report
// instead.
Node* SceneLayout::find(const std::string& key) const {
    auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : it->second.get();
}

// Logs and reports on each call but stores a key only once.
void SceneLayout::badKey(const char* where, const std::string& key) const {
    log("task scene %s: %s \"%s\" names no node", SceneOrder::className(scene_), where, key.c_str());
    if (std::find(badKeys_.begin(), badKeys_.end(), key) == badKeys_.end()) badKeys_.push_back(key);
    FileUtils::instance().reportMissing("node \"" + key + "\" of " + SceneOrder::className(scene_));
}

// A node of the wrong type is logged but not counted as a bad key, since the key itself exists.
template <class T> T* SceneLayout::lookUp(const std::string& key, const char* kind) const {
    Node* n = find(key);
    if (auto* found = dynamic_cast<T*>(n)) return found;
    if (!n)
        badKey("key", key);
    else
        log("task scene %s: \"%s\" is no %s", SceneOrder::className(scene_), key.c_str(), kind);
    // Kept per kind and key, for example "sprite brush", so repeated calls get the same object.
    // The kind must be part of the key: the cast below trusts that the entry was made as a T.
    RefPtr<Node>& standIn = standIns_[std::string(kind) + " " + key];
    if (!standIn) standIn = makeEmpty<T>();
    return static_cast<T*>(standIn.get());
}

Node* SceneLayout::node(const std::string& key) const { return lookUp<Node>(key, "node"); }

Sprite* SceneLayout::sprite(const std::string& key) const { return lookUp<Sprite>(key, "sprite"); }

ParticleSystemQuad* SceneLayout::particles(const std::string& key) const {
    return lookUp<ParticleSystemQuad>(key, "emitter");
}

ProgressTimer* SceneLayout::bar(const std::string& key) const { return lookUp<ProgressTimer>(key, "progress bar"); }

ActionTimeline* SceneLayout::timeline(const std::string& key) const {
    auto it = timelines_.find(key);
    if (it != timelines_.end()) return it->second.get();
    if (!find(key)) badKey("key", key);
    RefPtr<ActionTimeline>& standIn = timelineStandIns_[key];
    if (!standIn) standIn = ActionTimeline::create(nullptr);
    return standIn.get();
}

// The position from the table, whatever has moved the node since. An unknown key quietly gives (0,
// 0).
Vec2 SceneLayout::home(const std::string& key) const {
    auto it = homes_.find(key);
    return it == homes_.end() ? Vec2{} : it->second;
}

// The bounding box is in the parent's space, so each ancestor below the layer applies its
// transform in turn. A node two levels down needs two transforms, a direct child of the layer
// none.
Rect SceneLayout::box(const Node* n) const {
    if (!n) return {};
    Rect r = n->getBoundingBox();
    for (const Node* p = n->getParent(); p && p != &layer_; p = p->getParent())
        r = p->getNodeToParentTransform().applyToRect(r);
    return r;
}

// Returns null when nothing could be made. For a scene file it also stores the timeline under the
// row's key.
Node* SceneLayout::make(const LayoutRow& row) {
    switch (row.kind) {
    case RowKind::Sprite:
        return Sprite::create(row.file);
    case RowKind::Particle:
        return ParticleSystemQuad::create(row.file);
    case RowKind::Girl:
        return girl_.node();
    case RowKind::SceneFile: {
        Node* n = CSLoader::createNode(row.file);
        timelines_[row.key] = CSLoader::createTimeline(row.file);
        return n;
    }
    case RowKind::ProgressBar: {
        ProgressTimer* bar = ProgressTimer::create(Sprite::create(row.file));
        bar->setType(ProgressTimer::Type::BAR);
        bar->setMidpoint(row.bar.midpoint);
        bar->setBarChangeRate(row.bar.rate);
        bar->setPercentage(row.bar.percent);
        return bar;
    }
    }
    return nullptr;
}

void SceneLayout::make() {
    // Before the loop, because the girl's row only picks up the node built here.
    girl_.load();
    for (const LayoutRow& row : rows_) {
        Node* n = make(row);
        if (!n) {
            log("task scene %s: %s could not be made from %s", SceneOrder::className(scene_), row.key,
                row.file ? row.file : "nothing");
            // An empty node takes the place of a failed one, so its key still resolves and rows
            // that name it as parent still have one.
            n = Node::create();
        }
        n->setName(row.key);
        nodes_[row.key] = n;
        homes_[row.key] = row.position;
    }
    checkParents();
}

// A row is entered in rowOf only after its own check, so a parent that comes later, or is the row
// itself, is reported. Nothing is corrected here.
void SceneLayout::checkParents() const {
    std::map<std::string, size_t> rowOf;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const LayoutRow& row = rows_[r];
        if (row.parent && (!rowOf.contains(row.parent) || !find(row.parent)))
            badKey("parent (an earlier row)", row.parent);
        rowOf[row.key] = r;
    }
}

void SceneLayout::add(const LayoutRow& row) {
    Node* n = find(row.key);
    if (!n) return;
    Node* parent = row.parent ? find(row.parent) : &layer_;
    if (!parent) parent = &layer_;
    // The girl adds herself and starts her own timelines, so the rest of this method, including
    // the appear setting, does not apply to her.
    if (row.kind == RowKind::Girl) {
        girl_.place(parent, row.position, row.z);
        return;
    }
    n->setPosition(row.position);
    parent->addChild(n, row.z);
    // Emitters start switched off; whoever needs the particles has to start them.
    if (auto* p = dynamic_cast<ParticleSystemQuad*>(n)) p->stopSystem();
    if (auto it = timelines_.find(row.key); it != timelines_.end()) {
        // The timeline is run as an action on the node so that it advances; a later play() only
        // chooses the animation.
        n->runAction(it->second.get());
        if (row.animation) it->second->play(row.animation, row.loops);
    }
    // The way a node is hidden decides how it comes back: HiddenByFade and Transparent work on
    // opacity and need fadeIn, Hidden works on visibility and needs show. Using the other one
    // leaves the node unseen.
    switch (row.appear) {
    case Appear::Shown:
        break;
    case Appear::HiddenByFade:
        n->runAction(FadeOut::create(0.001f));
        break;
    case Appear::Hidden:
        n->setVisible(false);
        break;
    case Appear::Transparent:
        n->setOpacity(0);
        break;
    case Appear::Pulsing:
        pulse(row.key, row.pulse);
        break;
    }
    // The hand gets its shaking motion here and starts invisible, whatever its row says.
    if (std::string_view(row.key) == "hand") {
        layer_.shakeNodeEase(n, 0, -15, 0.5f);
        n->setVisible(false);
    }
}

// The rows are added in two rounds, in table order within each round. At equal z a row of the
// second round is therefore drawn over one of the first, even if it stands earlier in the table.
void SceneLayout::addBuiltRows() {
    for (const LayoutRow& row : rows_)
        if (row.whenBuilt) add(row);
}

void SceneLayout::addEnteredRows() {
    for (const LayoutRow& row : rows_)
        if (!row.whenBuilt) add(row);
}

void SceneLayout::fadeIn(std::span<const char* const> keys, float duration) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->runAction(FadeIn::create(duration));
}

void SceneLayout::fadeOut(std::span<const char* const> keys, float duration) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->runAction(FadeOut::create(duration));
}

void SceneLayout::show(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->setVisible(true);
}

void SceneLayout::hide(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->setVisible(false);
}

// The old pulse is stopped by its tag first, so a second call replaces the values instead of
// running two scalings against each other.
void SceneLayout::pulse(const std::string& key, Pulse values) {
    Node* n = node(key);
    if (!n) return;
    n->stopActionByTag(kPulseTag);
    if (Action* a = layer_.scaleUpDown(n, values.time, values.up, values.down)) a->setTag(kPulseTag);
}

// The node keeps the scale it had at that moment.
void SceneLayout::stopPulse(const std::string& key) {
    if (Node* n = node(key)) n->stopActionByTag(kPulseTag);
}

// Targets are in the space of each node's parent; slideBy moves by a distance instead.
void SceneLayout::slide(std::span<const Slide> moves, float duration) {
    for (const Slide& m : moves)
        if (Node* n = node(m.key)) n->runAction(MoveTo::create(duration, m.to));
}

void SceneLayout::slideBy(std::span<const char* const> keys, Vec2 by, float duration) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->runAction(MoveBy::create(duration, by));
}

void SceneLayout::playTimeline(const std::string& key, const std::string& animation, bool loop) {
    if (ActionTimeline* t = timeline(key)) t->play(animation, loop);
}

// Goes back to the first frame as well as stopping, so the node does not stay in the middle of a
// movement.
void SceneLayout::stopTimeline(const std::string& key) {
    if (ActionTimeline* t = timeline(key)) t->gotoFrameAndPause(0);
}
