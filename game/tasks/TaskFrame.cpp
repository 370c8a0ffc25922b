/*
 * Builds a task scene from a layout table and then plays it from a step table. build() makes a
 * node for each layout row, connects the input listeners to the scene and adds the rows marked for
 * it; enter() adds the remaining rows and starts the first ring and marker, so it has to come
 * second. Touch points then drive the steps: a ready step is tapped or its thing picked up,
 * dragged to the target and finished, after which its row may ready the next one. Nodes, homes and
 * timelines are shared through maps by row key, and the scene's hooks are told of each stage.
 */
#include "game/tasks/TaskFrame.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/CSLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/content/TextureCache.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/PhysicsBody.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/app/BlackBand.h"
#include "game/app/LevelUp.h"
#include "game/bridge/exitMenu.h"
#include "game/tasks/TaskScene.h"

#include <algorithm>

using namespace engine;

namespace {
const char* const kSelection = "sounds/selection.mp3";
const char* const kLevelComplete = "levelUp.csb";
// Lets turnRing replace its own earlier action and isRingTurning find it, while other actions on
// the ring go on.
const int kTurningTag = 0x7475726e; // the guide ring's endless turning
// Separates the pulse from moves and fades on the same item, so that one can be stopped without
// the others.
const int kPulseTag = 0x70756c73;   // an item's pulse
const int kNoTouch = -1;

// A kind that needs both a held thing and a target; checkKeys relies on this.
bool isDrag(StepKind kind) { return kind != StepKind::Tap; }
// Both kinds loop a sound and may run a tool sparkle, which release has to stop.
bool isRub(StepKind kind) { return kind == StepKind::Rub || kind == StepKind::RubIn; }
} // namespace

// Both tables are kept as spans and the info by reference, so they must outlive the frame. No step
// is ready yet; build() raises the first flag.
TaskFrame::TaskFrame(TaskScene& scene, const TaskSceneInfo& info, std::span<const LayoutRow> layout,
                     std::span<const StepRow> steps)
    : scene_(scene), info_(info), layout_(layout), steps_(steps), ready_(steps.size()), held_(steps.size()),
      pickupGiven_(steps.size()), heldBy_(steps.size(), kNoTouch) {
    // An empty order means table order: for three steps 0, 1, 2. Where areas overlap, the order
    // decides which step reacts to a touch first.
    if (info.touchOrder.empty()) {
        for (size_t i = 0; i < steps.size(); ++i) touchOrder_.push_back(int(i));
    } else {
        touchOrder_.assign(info.touchOrder.begin(), info.touchOrder.end());
    }
}

TaskFrame::~TaskFrame() = default;

// The silent lookup, for keys that may rightly be absent; node() is the one that reports.
Node* TaskFrame::find(const std::string& key) const {
    auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : it->second.get();
}

// Logs and reports each time it is called, but lists a key once in badKeys_ however often it is
// used.
void TaskFrame::badKey(const char* where, const std::string& key) const {
    log("task scene %s: %s \"%s\" names no node", SceneOrder::className(info_.scene), where, key.c_str());
    if (std::find(badKeys_.begin(), badKeys_.end(), key) == badKeys_.end()) badKeys_.push_back(key);
    FileUtils::instance().reportMissing("node \"" + key + "\" of " + SceneOrder::className(info_.scene));
}

// Still answers null after reporting, so callers have to test the result.
Node* TaskFrame::node(const std::string& key) const {
    Node* n = find(key);
    if (!n) badKey("key", key);
    return n;
}

// Null has two meanings here: the key names nothing, which is reported, or it names a node of
// another type, which is not.
Sprite* TaskFrame::sprite(const std::string& key) const { return dynamic_cast<Sprite*>(node(key)); }

ParticleSystemQuad* TaskFrame::particles(const std::string& key) const {
    return dynamic_cast<ParticleSystemQuad*>(node(key));
}

ProgressTimer* TaskFrame::bar(const std::string& key) const { return dynamic_cast<ProgressTimer*>(node(key)); }

// A key with a node but no timeline also gives null, without a report; the call to node() speaks
// up just for keys that name nothing.
ActionTimeline* TaskFrame::timeline(const std::string& key) const {
    auto it = timelines_.find(key);
    if (it != timelines_.end()) return it->second.get();
    node(key); // reports a key that names nothing
    return nullptr;
}

Vec2 TaskFrame::home(const std::string& key) const {
    auto it = homes_.find(key);
    return it == homes_.end() ? Vec2{} : it->second;
}

// A bounding box is in the parent's space, so it is carried up through each ancestor below the
// scene. A box at (10, 20) under a parent whose transform only shifts by (100, 50) ends at (110,
// 70). The scene's own transform is left out, which keeps the result comparable with touch points.
Rect TaskFrame::box(const Node* n) const {
    if (!n) return {};
    Rect r = n->getBoundingBox();
    for (const Node* p = n->getParent(); p && p != &scene_; p = p->getParent())
        r = p->getNodeToParentTransform().applyToRect(r);
    return r;
}

// Null tells build() that the row's file could not be used, and an empty node takes its place. The
// girl's row makes nothing new: it hands over the node she already has, so she must be loaded
// first.
Node* TaskFrame::make(const LayoutRow& row) {
    switch (row.kind) {
    case RowKind::Sprite: return Sprite::create(row.file);
    case RowKind::Particle: return ParticleSystemQuad::create(row.file);
    case RowKind::Girl: return girl_.node();
    case RowKind::SceneFile: {
        Node* n = CSLoader::createNode(row.file);
        // Stored here but not yet running; add() attaches it once the node has its place in the
        // tree. A scene file without a timeline simply has no entry.
        if (ActionTimeline* t = n ? CSLoader::createTimeline(row.file) : nullptr) timelines_[row.key] = t;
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

// Needs all nodes and timelines made, and runs before the first add(). It reports and changes
// nothing, so the scene is still built with whatever is right.
void TaskFrame::checkKeys() {
    std::map<std::string, size_t> rowOf;
    for (size_t r = 0; r < layout_.size(); ++r) {
        const LayoutRow& row = layout_[r];
        // A row enters rowOf after its own test, so a parent further down the table, or the row
        // itself, is reported. find() alone would not show this, because by now every row has its
        // node.
        if (row.parent && (!rowOf.contains(row.parent) || !find(row.parent)))
            badKey("parent (an earlier row)", row.parent);
        rowOf[row.key] = r;
    }
    auto check = [this](const char* where, const char* key) {
        if (key && !find(key)) badKey(where, key);
    };
    check("first ring", info_.firstRing);
    for (const StepRow& s : steps_) {
        check("touch area", s.touchArea);
        check("held", s.held);
        check("target", s.target);
        check("ring", s.ring);
        // A marker must have a timeline, not just a node, as markDue plays an animation on it.
        if (s.marker && !timelines_.contains(s.marker)) badKey("marker (a scene-file row)", s.marker);
        check("tool sparkle", s.toolSparkle);
        check("second fade", s.secondFade);
        if (isDrag(s.kind) && (!s.held || !s.target)) badKey("drag step without a held thing or a target", "?");
    }
    // Sorting a copy must give 0, 1, 2 and so on. For three steps {1, 2, 0} is whole, while {0, 2,
    // 2} breaks at index 1; a wrong length fails before the comparison.
    std::vector<int> order = touchOrder_;
    std::sort(order.begin(), order.end());
    bool whole = order.size() == steps_.size();
    for (size_t i = 0; whole && i < order.size(); ++i) whole = order[i] == int(i);
    if (!whole) log("task scene %s: the touch order does not list every step once", SceneOrder::className(info_.scene));
}

// Puts one row's node into the tree and gives it its starting look. Rows without a known parent go
// straight under the scene.
void TaskFrame::add(const LayoutRow& row) {
    Node* n = find(row.key);
    if (!n) return;
    Node* parent = row.parent ? find(row.parent) : &scene_;
    if (!parent) parent = &scene_;
    // The girl is placed by her own class, and the appearance, animation and timeline handling
    // below is passed over for her row.
    if (row.kind == RowKind::Girl) {
        girl_.place(parent, row.position, row.z);
        return;
    }
    n->setPosition(row.position);
    parent->addChild(n, row.z);
    // Particles start out stopped, so a sparkle or burst stays quiet until something resets it.
    if (auto* p = dynamic_cast<ParticleSystemQuad*>(n)) p->stopSystem();
    // The node has to run the timeline before an animation can play on it. A row without an
    // animation name just has it attached, ready for playTimeline.
    if (auto it = timelines_.find(row.key); it != timelines_.end()) {
        n->runAction(it->second.get());
        if (row.animation) it->second->play(row.animation, row.loops);
    }
    // The hiding ways need different undoing. HiddenByFade and Transparent bring the opacity to 0,
    // the first through a very short action, and fadeIn brings the node back; Hidden switches
    // visibility off, which takes show().
    switch (row.appear) {
    case Appear::Shown: break;
    case Appear::HiddenByFade: n->runAction(FadeOut::create(0.001f)); break;
    case Appear::Hidden: n->setVisible(false); break;
    case Appear::Transparent: n->setOpacity(0); break;
    case Appear::Pulsing: pulse(row.key, row.pulse); break;
    }
    // The comparison is by text, not by pointer. The hand gets its bobbing now but stays invisible
    // until showHand.
    if (std::string_view(row.key) == "hand") {
        scene_.shakeNodeEase(n, 0, -15, 0.5f);
        n->setVisible(false);
    }
}

// Order matters throughout: old textures go before new files are loaded, the girl is loaded before
// the rows are made, and all rows are made before their keys are checked and the first ones added.
void TaskFrame::build(PhysicsWorld* world) {
    Director* director = Director::getInstance();
    // One scene's pictures at a time.
    director->getTextureCache()->removeAllTextures();

    levelComplete_ = CSLoader::createNode(kLevelComplete);
    // complete() runs the popup's delay on this node, so an empty one stands in when the file
    // gives none.
    if (!levelComplete_) levelComplete_ = Node::create();
    levelCompleteTimeline_ = CSLoader::createTimeline(kLevelComplete);
    levelComplete_->setPosition(480, 320);
    levelComplete_->setAnchorPoint({0.5f, 0.5f});
    levelComplete_->setScale(0);
    scene_.addChild(levelComplete_.get(), 2);
    // Parked at frame 1 and scaled to nothing, so the node shows no picture while the steps are
    // played.
    if (levelCompleteTimeline_) {
        levelComplete_->runAction(levelCompleteTimeline_.get());
        levelCompleteTimeline_->gotoFrameAndPause(1);
    }

    scene_.setSceneScale(&scene_);

    // Any earlier progress is cleared, and the first step alone can then be touched.
    std::fill(ready_.begin(), ready_.end(), false);
    std::fill(held_.begin(), held_.end(), false);
    if (!ready_.empty()) ready_[0] = true;

    scene_.setPhyWorld(world);

    // The listeners only pass events on to the scene. They capture this frame, so it must live as
    // long as they do. The answers of begin and pre-solve are returned to the physics engine,
    // which uses them to decide whether the contact goes on.
    EventDispatcher* events = director->getEventDispatcher();
    auto* contact = EventListenerPhysicsContact::create();
    contact->onContactBegin = [this](PhysicsContact& c) { return scene_.onContactBegin(c); };
    contact->onContactPreSolve = [this](PhysicsContact& c) { return scene_.onContactPreSolve(c); };
    contact->onContactPostSolve = [this](PhysicsContact& c) { scene_.onContactPostSolve(c); };
    contact->onContactSeparate = [this](PhysicsContact& c) { scene_.onContactSeparate(c); };
    events->addEventListenerWithSceneGraphPriority(contact, &scene_);

    Device::setAccelerometerEnabled(true);
    // Registered with the scene node, like the other listeners, so its place in the order follows
    // the scene graph.
    auto* tilt = EventListenerAcceleration::create(
        [this](Acceleration* a, Event* e) { scene_.onAcceleration(a, e); });
    events->addEventListenerWithSceneGraphPriority(tilt, &scene_);

    auto* touch = EventListenerTouchOneByOne::create();
    // A touch the scene accepts in onTouchBegan is not passed to listeners behind it.
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return scene_.onTouchBegan(t, e); };
    touch->onTouchMoved = [this](Touch* t, Event* e) { scene_.onTouchMoved(t, e); };
    touch->onTouchEnded = [this](Touch* t, Event* e) { scene_.onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](Touch* t, Event* e) { scene_.onTouchCancelled(t, e); };
    events->addEventListenerWithSceneGraphPriority(touch, &scene_);

    // Both effects are optional and stay null if their file cannot be used; the code that restarts
    // them tests for that. They begin stopped.
    burst_ = ParticleSystemQuad::create("particles/explosion.plist");
    sparkle_ = ParticleSystemQuad::create("particles/littleExp.plist");
    for (ParticleSystemQuad* p : {burst_.get(), sparkle_.get()}) {
        if (!p) continue;
        p->setPosition(480, 320);
        scene_.addChild(p, 5);
        p->stopSystem();
    }

    if (info_.musicWhenBuilt) scene_.playbackGroundMusic("sounds/bg.mp3");

    // Everything the layout adds is made now; a file that cannot be used
    // leaves an empty stand-in, so that the scene stays playable.
    girl_.load();
    // Makes the nodes without adding them, so that a row's parent and the steps' keys can be
    // checked against the full set first.
    for (const LayoutRow& row : layout_) {
        Node* n = make(row);
        if (!n) {
            log("task scene %s: %s could not be made from %s", SceneOrder::className(info_.scene), row.key,
                row.file ? row.file : "nothing");
            n = Node::create();
        }
        n->setName(row.key);
        // Keys must be unique, since a later row with the same key would replace the earlier node,
        // its home and its place in every lookup.
        nodes_[row.key] = n;
        homes_[row.key] = row.position;
    }
    // Runs after all layout positions are stored, so a home given by a step takes precedence over
    // its row's position.
    for (const StepRow& s : steps_)
        if (s.held && s.home) homes_[s.held] = *s.home;
    checkKeys();

    // The remaining rows wait for enter(). Table order is kept within each of the two groups.
    for (const LayoutRow& row : layout_)
        if (row.whenBuilt) add(row);
}

// The rows are added before the ring and marker start, so the pictures these act on are in the
// tree by then.
void TaskFrame::enter() {
    if (info_.musicWhenEntered) scene_.playbackGroundMusic("sounds/bg.mp3");
    for (const LayoutRow& row : layout_)
        if (!row.whenBuilt) add(row);
    // The first ring has a pause of its own; later ones take the step's pause or the scene's.
    if (info_.firstRing) turnRing(info_.firstRing, info_.firstRingPause);
    if (!steps_.empty()) markDue(0);

    scene_.addSoundButton(info_.soundButtonAt.x, info_.soundButtonAt.y, &scene_);

    BlackBand::addTo(&scene_);

    if (exitMenu* exit = exitMenu::createExitMenu(nullptr, &scene_)) scene_.addChild(exit, 100);

    scene_.loadInterAd(&scene_, nullptr);
}

// The opening line waits for the transition to end, so it is not spoken over the change of scenes.
void TaskFrame::enterTransitionFinished() {
    if (info_.openingLine) scene_.playEffect(info_.openingLine, false);
}

// Asks whether the ring must stay still for now: some held step names it and stops it on pick-up.
// Held steps that let their ring turn do not count.
bool TaskFrame::ringHeld(const std::string& key) const {
    for (size_t i = 0; i < steps_.size(); ++i)
        if (held_[i] && steps_[i].ring && steps_[i].ringStopsOnPick && key == steps_[i].ring) return true;
    return false;
}

void TaskFrame::turnRing(const std::string& key) { turnRing(key, info_.ringPause); }

// A cycle is the pause plus a one-second turn, so a pause of 2 repeats every 3 seconds. While the
// ring's tool is held, the wish is stored with its pause and taken up again by endStep or release.
void TaskFrame::turnRing(const std::string& key, float pause) {
    Node* ring = node(key);
    if (!ring) return;
    if (ringHeld(key)) {
        // Its tool is in the hand: the ring waits for it to be let go.
        waitingRings_[key] = pause;
        return;
    }
    // Served now, so the stored wish must not start the ring a second time later.
    waitingRings_.erase(key);
    // Only an earlier turning gives way: a fade the ring runs meanwhile goes on.
    ring->stopActionByTag(kTurningTag);
    Action* turning = RepeatForever::create(Sequence::create({DelayTime::create(pause), RotateBy::create(1, 360)}));
    turning->setTag(kTurningTag);
    ring->runAction(turning);
}

// Also drops a waiting wish, which would otherwise revive the ring when its tool is let go.
// Everything the ring runs is stopped, fades included.
void TaskFrame::stopRing(const std::string& key) {
    waitingRings_.erase(key);
    if (Node* ring = node(key)) ring->stopAllActions();
}

// Answers false for a ring that is merely waiting, and for a key that names nothing, without
// reporting it.
bool TaskFrame::isRingTurning(const std::string& key) const {
    const Node* ring = find(key);
    return ring && ring->getActionByTag(kTurningTag);
}

// Without a new point the hand comes back at its last place with its motion untouched.
void TaskFrame::showHand(std::optional<Vec2> at) {
    Node* hand = node("hand");
    if (!hand) return;
    hand->setVisible(true);
    if (at) {
        // The bobbing runs around the new point.
        hand->stopAllActions();
        hand->setPosition(*at);
        scene_.shakeNodeEase(hand, 0, -15, 0.5f);
    }
}

// Switches visibility alone; the position and motion are kept for the next showHand.
void TaskFrame::hideHand() {
    if (Node* hand = node("hand")) hand->setVisible(false);
}

// The old pulse is stopped first, so that two never scale the same node at once. The new one is
// tagged after it is started, which is how the next call and stopPulse find it.
void TaskFrame::pulse(const std::string& key, Pulse values) {
    Node* n = node(key);
    if (!n) return;
    n->stopActionByTag(kPulseTag);
    if (Action* a = scene_.scaleUpDown(n, values.time, values.up, values.down)) a->setTag(kPulseTag);
}

// The scale stays wherever the pulse had brought it at that moment.
void TaskFrame::stopPulse(const std::string& key) {
    if (Node* n = node(key)) n->stopActionByTag(kPulseTag);
}

// Changes opacity over time but not visibility, so a node hidden with hide() needs show() as well.
// An unknown key is reported and the others still fade.
void TaskFrame::fadeIn(std::span<const char* const> keys, float duration) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->runAction(FadeIn::create(duration));
}

void TaskFrame::fadeOut(std::span<const char* const> keys, float duration) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->runAction(FadeOut::create(duration));
}

// Leaves opacity alone: a node faded to 0 stays unseen even when made visible.
void TaskFrame::show(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->setVisible(true);
}

void TaskFrame::hide(std::initializer_list<const char*> keys) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->setVisible(false);
}

void TaskFrame::restartBurst() {
    if (burst_) burst_->resetSystem();
}

void TaskFrame::playTimeline(const std::string& key, const std::string& animation, bool loop) {
    if (ActionTimeline* t = timeline(key)) t->play(animation, loop);
}

void TaskFrame::stopTimeline(const std::string& key) {
    if (ActionTimeline* t = timeline(key)) t->gotoFrameAndPause(0);
}

// Loops until the step's area is touched while the step is ready. It needs both the marker's key
// and an animation name.
void TaskFrame::markDue(int i) {
    const StepRow& step = steps_[size_t(i)];
    if (step.marker && step.markerAnimation) playTimeline(step.marker, step.markerAnimation, true);
}

// The selection sound is heard even when there is nowhere to go, as an answer to the touch.
void TaskFrame::leaveTo(SceneMove move, bool stopEffects) {
    scene_.playEffect(kSelection, false);
    // A neighbour that is not built yet starts nothing, and the scene stays playable.
    const auto target = SceneOrder::target(info_.scene, move);
    // Tested before anything is taken down, since removing the listeners would leave a scene that
    // stays open deaf to touches.
    if (!target || !SceneOrder::exists(*target)) {
        log("%s does not exist yet", target ? SceneOrder::className(*target) : "no scene");
        return;
    }
    // No further touch, contact or tilt may reach the old scene once the change has begun.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    scene_.runWithInterScene(SceneOrder::create(*target));
    if (stopEffects) scene_.stopAllEffect();
}

// Any touch restarts the sparkle under the finger and turns the girl's eyes, even if it hits
// nothing. The navigation buttons are tested next, then the steps.
void TaskFrame::touchBegan(Vec2 p, int touch) {
    if (sparkle_) {
        sparkle_->setPosition(p);
        sparkle_->resetSystem();
    }
    girl_.lookAt(scene_, p);

    // A button that cannot be seen (scaled to nothing once the task is
    // complete, hidden or faded out) takes no touch.
    if (Node* back = find("back"); back && back->isShownInTree() && box(back).containsPoint(p)) {
        back->stopAllActions();
        leaveTo(SceneMove::Back, false);
    }
    if (Node* next = find("next"); next && next->isShownInTree() && box(next).containsPoint(p)) {
        next->stopAllActions();
        leaveTo(SceneMove::Next, true);
    }
    // Every test is made for every touch; a step that is not ready does nothing.
    for (int i : touchOrder_) {
        // checkKeys only logs a faulty order, so an index outside the table is passed over here.
        if (i < 0 || size_t(i) >= steps_.size()) continue;
        const StepRow& step = steps_[size_t(i)];
        const Node* area = find(step.touchArea);
        // The box and the point are both in the scene's space. A step's flag is read when its turn
        // comes, so a hook called earlier in this loop can affect it.
        if (!ready_[size_t(i)] || !area || !box(area).containsPoint(p)) continue;
        if (step.marker) stopTimeline(step.marker);
        // The frame neither lowers the ready flag nor readies the next step after a tap; both are
        // up to the scene's stepTapped.
        if (step.kind == StepKind::Tap) {
            scene_.playEffect(kSelection, false);
            scene_.stepTapped(i);
        } else if (!held_[size_t(i)]) {
            pickUp(i, touch);
        }
    }
}

// The held state is set last, after the ring is stopped and before the hook. A wish to turn this
// ring made from stepPicked therefore waits, if the row stops the ring on pick-up.
void TaskFrame::pickUp(int i, int touch) {
    const StepRow& step = steps_[size_t(i)];
    scene_.playEffect(kSelection, false);
    // Spoken once per step, even if the thing is let go and picked up again.
    if (step.pickupLine && !pickupGiven_[size_t(i)]) {
        scene_.playEffect(step.pickupLine, false);
        pickupGiven_[size_t(i)] = true;
    }
    Node* thing = find(step.held);
    if (thing && step.heldZ) thing->setLocalZOrder(*step.heldZ);
    showHand(step.handAt);
    if (auto* s = dynamic_cast<Sprite*>(thing); s && step.heldTexture) s->setTexture(step.heldTexture);
    // With a ring as the guide, the thing's own actions are left alone. Without one they are all
    // stopped, which frees the thing to follow the finger.
    if (step.ring) {
        if (step.ringStopsOnPick) stopRing(step.ring);
    } else if (thing) {
        thing->stopAllActions(); // the item's pulse
    }
    held_[size_t(i)] = true;
    heldBy_[size_t(i)] = touch;
    scene_.stepPicked(i);
}

// The girl watches any moving finger, while each thing listens to its own. A held thing also
// stands still if the scene lowers its step's ready flag.
void TaskFrame::touchMoved(Vec2 p, int touch) {
    girl_.lookAt(scene_, p);
    for (size_t i = 0; i < steps_.size(); ++i) {
        // A held thing follows only the finger that picked it up.
        if (!ready_[i] || !held_[i] || heldBy_[i] != touch) continue;
        moveHeld(int(i), p);
    }
}

void TaskFrame::moveHeld(int i, Vec2 p) {
    const StepRow& step = steps_[size_t(i)];
    Node* thing = find(step.held);
    if (!thing) return;
    // A thing that stays while held is not moved here, but heldMoved is still called and the
    // overlap is still tested with its own box.
    if (!step.staysWhileHeld) {
        Node* parent = thing->getParent();
        // Positions are relative to the parent, so the point goes through world space unless the
        // thing hangs directly under the scene.
        thing->setPosition(parent == &scene_ || !parent ? p : parent->convertToNodeSpace(scene_.convertToWorldSpace(p)));
    }
    scene_.heldMoved(i, p);
    if (!ready_[size_t(i)] || !held_[size_t(i)]) return; // the hook may have ended the step
    if (!box(thing).intersectsRect(box(find(step.target)))) return;
    // Placing and dropping end the step at the first overlap; the rubs repeat on each overlapping
    // move until the opacity passes its limit.
    switch (step.kind) {
    case StepKind::Rub: rub(i, true); break;
    case StepKind::RubIn: rub(i, false); break;
    case StepKind::Place: place(i); break;
    case StepKind::Drop: drop(i); break;
    case StepKind::Tap: break;
    }
}

// Progress is kept in the target's opacity itself, one unit for each overlapping move. Cleaning
// from 200 takes 150 moves to reach 50, and the next move finishes; rubbing in finishes once the
// opacity is above 229.
void TaskFrame::rub(int i, bool cleaning) {
    const StepRow& step = steps_[size_t(i)];
    hideHand();
    // Raised even when the row has no sound. It keeps the loop from being started again on each
    // move, until finishing or release lowers it.
    if (!rubSoundOn_) {
        if (step.rubSound) scene_.playEffect(step.rubSound, true);
        rubSoundOn_ = true;
    }
    // Restarted only when it has run out, since a reset on each move would keep throwing away its
    // particles.
    if (auto* tool = step.toolSparkle ? particles(step.toolSparkle) : nullptr; tool && !tool->isActive())
        tool->resetSystem();
    Node* dirt = find(step.target);
    Node* second = step.secondFade ? find(step.secondFade) : nullptr;
    const int opacity = dirt ? dirt->getOpacity() : 0;
    const bool done = cleaning ? opacity <= 50 : opacity > 229;
    if (done) {
        finishRub(i);
        return;
    }
    const int delta = cleaning ? -1 : 1;
    // No clamp is needed for the target, because the limits stop it at 50 and 230. The second node
    // fades in step from an opacity of its own, so it is clamped: one already at 0 stays there
    // instead of wrapping to 255.
    if (dirt) dirt->setOpacity(uint8_t(opacity + delta));
    if (second) second->setOpacity(uint8_t(std::clamp(int(second->getOpacity()) + delta, 0, 255)));
}

// Flag and finger change together, so that a later touch with the same number finds nothing held.
void TaskFrame::letGo(int i) {
    held_[size_t(i)] = false;
    heldBy_[size_t(i)] = kNoTouch;
}

// Letting go comes before the waiting ring is served, or turnRing would still see the tool in the
// hand and store the wish again.
void TaskFrame::endStep(int i) {
    ready_[size_t(i)] = false;
    letGo(i);
    // The thing is out of the hand: a ring set turning meanwhile turns now.
    const char* ring = steps_[size_t(i)].ring;
    // The pause is copied into the call, so it does no harm that turnRing erases the entry found
    // here.
    if (auto waiting = ring ? waitingRings_.find(ring) : waitingRings_.end(); waiting != waitingRings_.end())
        turnRing(ring, waiting->second);
}

// Used both when a rub is finished and when a thing is let go early. The draw order is not
// restored here; finishRub sets one if the row gives it.
void TaskFrame::sendHome(int i) {
    const StepRow& step = steps_[size_t(i)];
    Node* thing = find(step.held);
    if (!thing) return;
    thing->setPosition(home(step.held));
    if (auto* s = dynamic_cast<Sprite*>(thing); s && step.homeTexture) s->setTexture(step.homeTexture);
}

void TaskFrame::finishRub(int i) {
    const StepRow& step = steps_[size_t(i)];
    // Silences the looping rub sound and all other effects, so the finish sound and the line must
    // be started after it.
    scene_.stopAllEffect();
    if (auto* tool = step.toolSparkle ? particles(step.toolSparkle) : nullptr) tool->stopSystem();
    // Closes the gap left by the limits: cleaning jumps from 50 to 0, rubbing in from 230 to 255.
    const uint8_t end = step.kind == StepKind::Rub ? 0 : 255;
    if (Node* dirt = find(step.target)) dirt->setOpacity(end);
    if (Node* second = step.secondFade ? find(step.secondFade) : nullptr) second->setOpacity(end);
    sendHome(i);
    if (Node* tool = find(step.held); tool && step.finishZ) tool->setLocalZOrder(*step.finishZ);
    endStep(i);
    rubSoundOn_ = false;
    restartBurst();
    // The girl's line comes right after the finish sound, or just before it.
    if (step.finishLine && step.finishLineFirst) scene_.playEffect(step.finishLine, false);
    if (step.finishSound) scene_.playEffect(step.finishSound, false);
    if (step.finishLine && !step.finishLineFirst) scene_.playEffect(step.finishLine, false);
    // The next step is readied before the hook, so the scene can still change or overrule it in
    // stepFinished.
    if (step.readiesNext) readyNext(i);
    scene_.stepFinished(i);
}

// Takes the item out of the hand first, so that moves of the finger cannot disturb its flight.
// stepPlaced is called as the flight starts, stepLanded when it is over.
void TaskFrame::place(int i) {
    const StepRow& step = steps_[size_t(i)];
    endStep(i);
    hideHand();
    if (step.placeLine) scene_.playEffect(step.placeLine, false);
    Node* item = find(step.held);
    const int restZ = step.restZ;
    const char* sound = step.placeSound;
    auto* dropZ = CallFunc::create([item, restZ] { item->setLocalZOrder(restZ); });
    const bool zAfterLift = step.restZAt == ZChange::AfterLift;
    // One of the two optional slots carries the change of draw order, after the lift or after
    // coming to rest. Two moves of half a second and a landingPause of 0.5 put the last callback
    // at about 1.5 seconds. Stopping the item's actions earlier would cancel that callback, and
    // the next step with it.
    item->runAction(Sequence::create({
        MoveTo::create(0.5f, step.lift),
        zAfterLift ? dropZ : nullptr,
        MoveTo::create(0.5f, step.rest),
        zAfterLift ? nullptr : dropZ,
        step.landingPause > 0 ? DelayTime::create(step.landingPause) : nullptr,
        CallFunc::create([this, i, sound, next = step.readiesNext] {
            restartBurst();
            if (sound) scene_.playEffect(sound, false);
            if (next) readyNext(i);
            scene_.stepLanded(i);
        }),
    }));
    scene_.stepPlaced(i);
}

// The next step is the following row, independent of the touch order; after the last row nothing
// happens. Besides raising the flag it starts whatever guides the player there: pulse, ring and
// marker.
void TaskFrame::readyNext(int i) {
    const size_t next = size_t(i) + 1;
    if (next >= steps_.size()) return;
    ready_[next] = true;
    const StepRow& step = steps_[next];
    if (step.pulses && step.held) pulse(step.held, step.pulse);
    // A ring that a sequence has already set turning keeps its own pause.
    if (step.ring && !isRingTurning(step.ring)) turnRing(step.ring, step.ringPause.value_or(info_.ringPause));
    markDue(int(next));
}

// The step ends without readying the next one, and the thing stays where it met the target. The
// scene's sequence, started from stepDropped, has to take over from there.
void TaskFrame::drop(int i) {
    const StepRow& step = steps_[size_t(i)];
    endStep(i);
    hideHand();
    if (step.dropLoop) scene_.playEffect(step.dropLoop, true);
    if (step.placeLine) scene_.playEffect(step.placeLine, false);
    scene_.stepDropped(i);
}

// A finger that finished its step during the drag holds nothing any more, so lifting it releases
// nothing.
void TaskFrame::touchEnded(int touch) {
    girl_.lookAhead();
    for (size_t i = 0; i < steps_.size(); ++i)
        if (held_[i] && heldBy_[i] == touch) release(int(i));
}

// The step stays ready for another try, and a half-done rub keeps its opacity. Letting go comes
// first, so that the ring calls below do not find the tool still held.
void TaskFrame::release(int i) {
    const StepRow& step = steps_[size_t(i)];
    letGo(i);
    hideHand();
    sendHome(i);
    if (isRub(step.kind)) {
        scene_.stopAllEffect();
        rubSoundOn_ = false;
        if (auto* tool = step.toolSparkle ? particles(step.toolSparkle) : nullptr) tool->stopSystem();
    }
    // Picking the item up without a ring stopped its pulse, so the pulse is started afresh.
    if (step.pulses) pulse(step.held, step.pulse);
    if (step.ring) {
        auto waiting = waitingRings_.find(step.ring);
        // Takes the step's own pause, or else the scene's, in preference to a waiting one, which
        // turnRing then erases.
        if (step.ringTurnsOnRelease)
            turnRing(step.ring, step.ringPause.value_or(info_.ringPause));
        else if (waiting != waitingRings_.end())
            turnRing(step.ring, waiting->second); // a sequence set it turning meanwhile
    }
    scene_.stepReleased(i);
}

// Needs the level-complete node from build(). The popup is added now and opens after popupDelay,
// with the navigation buttons scaled to nothing so that they take no more touches.
void TaskFrame::complete() {
    if (info_.closingAtCompletion) closingVisit();
    LevelUp* popup = LevelUp::createLevelUp(nullptr, &scene_, info_.sceneNumber);
    if (popup) scene_.addChild(popup, info_.popupZ);
    for (const char* key : {"next", "back"})
        if (Node* n = find(key)) n->setScale(0);
    // Copied into the callback, this reference keeps the popup alive through the delay, even if it
    // is removed from the scene before then.
    RefPtr<LevelUp> keep(popup);
    levelComplete_->runAction(Sequence::create({
        DelayTime::create(info_.popupDelay),
        CallFunc::create([keep] {
            if (keep) keep->showLevel();
        }),
    }));
}

// The draw order is changed before she sets out. A missing closing line becomes an empty string,
// so no null is passed on.
void TaskFrame::closingVisit() {
    if (info_.closingGirlZ)
        if (Node* girl = girl_.node()) girl->setLocalZOrder(*info_.closingGirlZ);
    girl_.visit(scene_, info_.closingLine ? info_.closingLine : "", info_.closingPause, info_.closingWait);
}
