/*
 * Turns touches into progress along a table of steps, keeping for each row a ready flag, a held
 * flag and the finger that holds its thing. A touch inside a ready step's area taps it or picks
 * its thing up; moves drag the thing until its box meets the target's box, and then the step's
 * kind decides between rubbing, placing and dropping. A finished step goes through goOn, which
 * reads from the row what comes next, while a thing let go early flies home and its step stays
 * ready. The level-complete node must exist before complete() runs, and takeLayout() needs the
 * layout's nodes to be made already.
 */
#include "game/tasks/StepChain.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/CSLoader.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "game/base/LevelUp.h"
#include "game/base/loadAd.h"
#include "game/tasks/SceneLayout.h"
#include "game/tasks/SharedNames.h"
#include "game/tasks/StepHooks.h"

#include <algorithm>

using namespace engine;

namespace {
const char* const kLevelComplete = "levelUp.csb";
// Marks the one action turnRing owns, so that it can be replaced or looked for without touching
// other actions on the same ring.
const int kTurningTag = 0x7475726e; // the guide ring's endless turning
const int kNoTouch = -1;
// Seconds before the first turn after entering; later turns take the scene's ringPause unless a
// pause is given.
const float kFirstRingPause = 0.5f;

// Every kind but Tap moves a thing to a target, so checkKeys demands both keys for it.
bool isDrag(StepKind kind) { return kind != StepKind::Tap; }
bool isRub(StepKind kind) { return kind == StepKind::Rub || kind == StepKind::RubIn; }
} // namespace

// The info is kept by reference and the rows as a span, so both tables must outlive the chain;
// only the touch order is copied. All flags start false and no finger holds anything.
StepChain::StepChain(loadAd& layer, StepHooks& hooks, SceneLayout& layout, const TaskSceneInfo& info,
                     std::span<const StepRow> steps)
    : layer_(layer), hooks_(hooks), layout_(layout), info_(info), steps_(steps), ready_(steps.size()),
      held_(steps.size()), pickupGiven_(steps.size()), heldBy_(steps.size(), kNoTouch) {
    // The first step can be touched without anything having finished before it; later ones wait
    // for goOn, due or setReady.
    if (!ready_.empty()) ready_[0] = true;
    // Without an order of its own the scene tests its steps in table order, so three steps give 0,
    // 1, 2. The order matters where touch areas overlap, because one touch acts on each ready step
    // it hits, in this sequence.
    if (info.touchOrder.empty()) {
        for (size_t i = 0; i < steps.size(); ++i)
            touchOrder_.push_back(int(i));
    } else {
        touchOrder_.assign(info.touchOrder.begin(), info.touchOrder.end());
    }
}

StepChain::~StepChain() = default;

// The node is scaled to nothing and its timeline parked, so it adds no picture yet. complete()
// later runs the popup's delay on this node without testing it for null, so this call has to come
// first.
void StepChain::makeLevelComplete() {
    levelComplete_ = CSLoader::createNode(kLevelComplete);
    levelCompleteTimeline_ = CSLoader::createTimeline(kLevelComplete);
    levelComplete_->setPosition(shared::kDesignCentre);
    levelComplete_->setAnchorPoint({0.5f, 0.5f});
    levelComplete_->setScale(0);
    layer_.addChild(levelComplete_.get(), 2);
    levelComplete_->runAction(levelCompleteTimeline_.get());
    levelCompleteTimeline_->gotoFrameAndPause(1);
}

// A burst that cannot be made stays null, and restartBurst then does nothing. Otherwise it is
// added stopped and waits for its first restart.
void StepChain::makeBurst() {
    burst_ = ParticleSystemQuad::create("particles/explosion.plist");
    if (!burst_) return;
    burst_->setPosition(shared::kDesignCentre);
    layer_.addChild(burst_.get(), 5);
    burst_->stopSystem();
}

// A home in a step row replaces the home the layout would give. If several rows hold the same
// thing and each names a home, the last row wins. This has to happen before the first sendHome.
void StepChain::takeLayout() {
    for (const StepRow& s : steps_)
        if (s.held && s.home) layout_.setHome(s.held, *s.home);
    checkKeys();
}

// Reports bad keys up front, with the use each was meant for, but changes nothing: the chain still
// runs. It looks keys up with find, which is silent, so that badKey makes the single report.
void StepChain::checkKeys() const {
    // A null key means that the row does not use this field, which is no fault.
    auto check = [this](const char* where, const char* key) {
        if (key && !layout_.find(key)) layout_.badKey(where, key);
    };
    check("first ring", info_.firstRing);
    for (const StepRow& s : steps_) {
        check("touch area", s.touchArea);
        check("held", s.held);
        check("target", s.target);
        check("ring", s.ring);
        // A node alone is not enough for a marker, since markDue plays an animation on it.
        if (s.marker && !layout_.hasTimeline(s.marker)) layout_.badKey("marker (a scene-file row)", s.marker);
        check("tool sparkle", s.rub.toolSparkle);
        check("second fade", s.rub.secondFade);
        if (isDrag(s.kind) && (!s.held || !s.target)) layout_.badKey("drag step without a held thing or a target", "?");
    }
    // A sorted copy must read 0, 1, 2 and so on. With three steps {2, 0, 1} passes, {0, 0, 2}
    // fails at index 1, and {0, 1} fails by its size before any entry is compared.
    std::vector<int> order = touchOrder_;
    std::sort(order.begin(), order.end());
    bool whole = order.size() == steps_.size();
    for (size_t i = 0; whole && i < order.size(); ++i)
        whole = order[i] == int(i);
    if (!whole) log("task scene %s: the touch order does not list every step once", SceneOrder::className(info_.scene));
}

// Call it once the layout's nodes are in place, since the ring and the marker are looked up by key
// here.
void StepChain::enter() {
    if (info_.firstRing) turnRing(info_.firstRing, kFirstRingPause);
    if (!steps_.empty()) markDue(0);
}

// A held step counts only if its row stops the ring on pick-up; a ring that keeps turning while
// its tool is used is never made to wait.
bool StepChain::ringHeld(const std::string& key) const {
    for (size_t i = 0; i < steps_.size(); ++i)
        if (held_[i] && steps_[i].ring && steps_[i].ringStopsOnPick && key == steps_[i].ring) return true;
    return false;
}

void StepChain::turnRing(const std::string& key) { turnRing(key, info_.ringPause); }

// One cycle is the pause followed by a full turn in one second, so a pause of 0.5 repeats every
// 1.5 seconds. If the ring's tool is held, the request and its pause are stored, and endStep or
// release carries it out.
void StepChain::turnRing(const std::string& key, float pause) {
    Node* ring = layout_.node(key);
    if (!ring) return;
    if (ringHeld(key)) {
        // Its tool is in the hand: the ring waits for it to be let go.
        waitingRings_[key] = pause;
        return;
    }
    // The request is being served now, so a stored one must not start the ring again at the next
    // release.
    waitingRings_.erase(key);
    // Only an earlier turning gives way: a fade the ring runs meanwhile goes on.
    ring->stopActionByTag(kTurningTag);
    Action* turning = RepeatForever::create(Sequence::create({DelayTime::create(pause), RotateBy::create(1, 360)}));
    turning->setTag(kTurningTag);
    ring->runAction(turning);
}

// Forgets a waiting request too, or letting the tool go would set the ring turning again. All
// actions on the ring end, including fades and any wait that dueAfter put there.
void StepChain::stopRing(const std::string& key) {
    waitingRings_.erase(key);
    if (Node* ring = layout_.node(key)) ring->stopAllActions();
}

// A ring that still waits for its tool to be let go counts as not turning.
bool StepChain::isRingTurning(const std::string& key) const {
    const Node* ring = layout_.find(key);
    return ring && ring->getActionByTag(kTurningTag);
}

// Without a point the hand reappears where it last was, with whatever motion it already had.
void StepChain::showHand(std::optional<Vec2> at) {
    Node* hand = layout_.node("hand");
    if (!hand) return;
    hand->setVisible(true);
    if (at) {
        // The bobbing runs around the new point.
        hand->stopAllActions();
        hand->setPosition(*at);
        layer_.shakeNodeEase(hand, 0, -15, 0.5f);
    }
}

void StepChain::hideHand() {
    if (Node* hand = layout_.node("hand")) hand->setVisible(false);
}

void StepChain::restartBurst() {
    if (burst_) burst_->resetSystem();
}

// Loops until touchBegan stops it, when the step's area is touched while ready. A row lacking
// either the marker or the animation name gets none.
void StepChain::markDue(int i) {
    const StepRow& step = steps_[size_t(i)];
    if (step.marker && step.markerAnimation) layout_.playTimeline(step.marker, step.markerAnimation, true);
}

// The step's index is checked by setReady, which throws if it is out of range. Neither the step's
// marker nor its item's pulse is started here; markDue and goOn do that.
void StepChain::due(const Due& d) {
    if (d.line) layer_.playEffect(d.line, false);
    if (d.step) setReady(*d.step, true);
    if (d.ring) turnRing(d.ring, d.pause.value_or(info_.ringPause));
}

// The Due is copied into the callback, but its strings are plain pointers and must outlive the
// wait. Because the wait sits on the ring, a pick-up that stops this ring cancels the line and the
// ready flag along with the turning.
void StepChain::dueAfter(float seconds, Due d) {
    Node* host = d.ring ? layout_.node(d.ring) : &layer_;
    if (!host) return;
    host->runAction(Sequence::create({
        DelayTime::create(seconds),
        CallFunc::create([this, d] { due(d); }),
    }));
}

void StepChain::touchBegan(Vec2 p, int touch) {
    // Every test is made for every touch; a step that is not ready does nothing.
    for (int i : touchOrder_) {
        // The order may come from the scene's table, and checkKeys merely logs a bad one, so an
        // index outside the rows is skipped here.
        if (i < 0 || size_t(i) >= steps_.size()) continue;
        const StepRow& step = steps_[size_t(i)];
        const Node* area = layout_.find(step.touchArea);
        // The flag is read at this moment, so a step made ready by an earlier one in this same
        // loop can also be hit by the touch.
        if (!ready_[size_t(i)] || !area || !layout_.box(area).containsPoint(p)) continue;
        if (step.marker) layout_.stopTimeline(step.marker);
        if (step.kind == StepKind::Tap) {
            tap(i);
        } else if (!held_[size_t(i)]) {
            pickUp(i, touch);
        }
    }
}

void StepChain::tap(int i) {
    const StepRow& step = steps_[size_t(i)];
    layer_.playEffect(shared::kSelectionSound, false);
    // A tap finishes its step at once.
    if (step.ring) stopRing(step.ring);
    // Lowered before goOn and the hook, so that whatever they set is not undone here; the hook
    // already sees the next step ready.
    ready_[size_t(i)] = false;
    goOn(i);
    hooks_.stepTapped(i);
}

void StepChain::pickUp(int i, int touch) {
    const StepRow& step = steps_[size_t(i)];
    layer_.playEffect(shared::kSelectionSound, false);
    // The line is spoken at the first pick-up only; letting the thing go and taking it again stays
    // silent.
    if (step.pickupLine && !pickupGiven_[size_t(i)]) {
        layer_.playEffect(step.pickupLine, false);
        pickupGiven_[size_t(i)] = true;
    }
    Node* thing = layout_.find(step.held);
    if (thing && step.heldZ) thing->setLocalZOrder(*step.heldZ);
    showHand(step.handAt);
    if (auto* s = dynamic_cast<Sprite*>(thing); s && step.heldTexture) s->setTexture(step.heldTexture);
    // A step with a ring leaves the thing's own actions running. Without a ring all of them stop,
    // so that none works against the finger.
    if (step.ring) {
        if (step.ringStopsOnPick) stopRing(step.ring);
    } else if (thing) {
        thing->stopAllActions(); // the item's pulse
    }
    // Set before the hook: if the scene asks for this step's ring from stepPicked and the row
    // stops it on pick-up, ringHeld already answers true and the request waits.
    held_[size_t(i)] = true;
    heldBy_[size_t(i)] = touch;
    hooks_.stepPicked(i);
}

void StepChain::touchMoved(Vec2 p, int touch) {
    for (size_t i = 0; i < steps_.size(); ++i) {
        // A held thing follows only the finger that picked it up.
        if (!ready_[i] || !held_[i] || heldBy_[i] != touch) continue;
        moveHeld(int(i), p);
    }
}

// Moves the thing, lets the scene react, and then tests the overlap at the new place. The order
// lets heldMoved change the thing or end the step before the target counts.
void StepChain::moveHeld(int i, Vec2 p) {
    const StepRow& step = steps_[size_t(i)];
    Node* thing = layout_.find(step.held);
    if (!thing) return;
    if (!step.staysWhileHeld) {
        // The point is in the layer's space while a position is in the parent's, so a thing deeper
        // in the tree needs the detour through world space.
        Node* parent = thing->getParent();
        thing->setPosition(parent == &layer_ || !parent ? p
                                                        : parent->convertToNodeSpace(layer_.convertToWorldSpace(p)));
    }
    hooks_.heldMoved(i, p);
    if (!ready_[size_t(i)] || !held_[size_t(i)]) return; // the hook may have ended the step
    if (!layout_.box(thing).intersectsRect(layout_.box(layout_.find(step.target)))) return;
    switch (step.kind) {
    case StepKind::Rub:
        rub(i, true);
        break;
    case StepKind::RubIn:
        rub(i, false);
        break;
    case StepKind::Place:
        place(i);
        break;
    case StepKind::Drop:
        drop(i);
        break;
    case StepKind::Tap:
        break;
    }
}

// Each move over the target shifts its opacity by one. Cleaning from 255 reaches 50 after 205
// moves and finishes on the next; rubbing in from 0 reaches 230 after 230 moves and finishes on
// the next.
void StepChain::rub(int i, bool cleaning) {
    const StepRow& step = steps_[size_t(i)];
    hideHand();
    // The sound loops, so the flag keeps later moves from starting further copies of it.
    if (!rubSoundOn_) {
        if (step.rub.sound) layer_.playEffect(step.rub.sound, true);
        rubSoundOn_ = true;
    }
    if (auto* tool = step.rub.toolSparkle ? layout_.particles(step.rub.toolSparkle) : nullptr;
        tool && !tool->isActive())
        tool->resetSystem();
    Node* dirt = layout_.find(step.target);
    Node* second = step.rub.secondFade ? layout_.find(step.rub.secondFade) : nullptr;
    // With no target node the opacity reads 0, so cleaning finishes at once.
    const int opacity = dirt ? dirt->getOpacity() : 0;
    const bool done = cleaning ? opacity <= 50 : opacity > 229;
    if (done) {
        finishRub(i);
        return;
    }
    const int delta = cleaning ? -1 : 1;
    // The limits above keep this within a byte: cleaning gets here from 51 or more, rubbing in
    // from 229 or less. The second node has its own starting opacity, where 0 - 1 would wrap to
    // 255, hence its clamp.
    if (dirt) dirt->setOpacity(uint8_t(opacity + delta));
    if (second) second->setOpacity(uint8_t(std::clamp(int(second->getOpacity()) + delta, 0, 255)));
}

void StepChain::letGo(int i) {
    held_[size_t(i)] = false;
    heldBy_[size_t(i)] = kNoTouch;
}

// The thing is let go before the ring is looked at; turnRing would otherwise find it still held
// and put the ring back to waiting.
void StepChain::endStep(int i) {
    ready_[size_t(i)] = false;
    letGo(i);
    // The thing is out of the hand: a ring set turning meanwhile turns now.
    const char* ring = steps_[size_t(i)].ring;
    // The pause is passed by value, so turnRing may erase the very entry that the iterator points
    // at.
    if (auto waiting = ring ? waitingRings_.find(ring) : waitingRings_.end(); waiting != waitingRings_.end())
        turnRing(ring, waiting->second);
}

// Restores position and texture; the draw order raised by pickUp is left as it is.
void StepChain::sendHome(int i) {
    const StepRow& step = steps_[size_t(i)];
    Node* thing = layout_.find(step.held);
    if (!thing) return;
    thing->setPosition(layout_.home(step.held));
    if (auto* s = dynamic_cast<Sprite*>(thing); s && step.homeTexture) s->setTexture(step.homeTexture);
}

void StepChain::finishRub(int i) {
    const StepRow& step = steps_[size_t(i)];
    // Ends the looping rub sound together with all other effects, so it must come before the
    // finish sound and line are started.
    layer_.stopAllEffect();
    if (auto* tool = step.rub.toolSparkle ? layout_.particles(step.rub.toolSparkle) : nullptr) tool->stopSystem();
    // The last stretch is jumped: from 50 down to 0 when cleaning, from 230 up to 255 when rubbing
    // in.
    const uint8_t end = step.kind == StepKind::Rub ? 0 : 255;
    if (Node* dirt = layout_.find(step.target)) dirt->setOpacity(end);
    if (Node* second = step.rub.secondFade ? layout_.find(step.rub.secondFade) : nullptr) second->setOpacity(end);
    sendHome(i);
    if (Node* tool = layout_.find(step.held); tool && step.rub.finishZ) tool->setLocalZOrder(*step.rub.finishZ);
    endStep(i);
    rubSoundOn_ = false;
    restartBurst();
    // The girl's line comes right after the finish sound, or just before it.
    if (step.rub.finishLine && step.rub.finishLineFirst) layer_.playEffect(step.rub.finishLine, false);
    if (step.rub.finishSound) layer_.playEffect(step.rub.finishSound, false);
    if (step.rub.finishLine && !step.rub.finishLineFirst) layer_.playEffect(step.rub.finishLine, false);
    goOn(i);
    hooks_.stepFinished(i);
}

// The step ends at the overlap, so the finger loses the item before its flight begins. What
// follows waits for the landing: goOn and stepLanded are called at the end of the sequence,
// stepPlaced at once.
void StepChain::place(int i) {
    const StepRow& step = steps_[size_t(i)];
    endStep(i);
    hideHand();
    if (step.place.line) layer_.playEffect(step.place.line, false);
    Node* item = layout_.find(step.held);
    const int restZ = step.place.restZ;
    const char* sound = step.place.sound;
    auto* dropZ = CallFunc::create([item, restZ] { item->setLocalZOrder(restZ); });
    const bool zAfterLift = step.place.restZAt == ZChange::AfterLift;
    // The draw order changes in one of two slots, after the lift or after the settling move. With
    // a landingPause of 0.3 the last callback comes after about 1.3 seconds. The item runs the
    // sequence itself, so stopping its actions would also cancel goOn.
    item->runAction(Sequence::create({
        MoveTo::create(0.5f, step.place.lift),
        zAfterLift ? dropZ : nullptr,
        MoveTo::create(0.5f, step.place.rest),
        zAfterLift ? nullptr : dropZ,
        step.place.landingPause > 0 ? DelayTime::create(step.place.landingPause) : nullptr,
        CallFunc::create([this, i, sound] {
            restartBurst();
            if (sound) layer_.playEffect(sound, false);
            goOn(i);
            hooks_.stepLanded(i);
        }),
    }));
    hooks_.stepPlaced(i);
}

// The next step is the following table row, whatever the touch order says. NextReady raises just
// the flag; NextDue also starts the pulse, ring and marker that point the player to it.
void StepChain::goOn(int i) {
    const StepRow& done = steps_[size_t(i)];
    const size_t next = size_t(i) + 1;
    switch (done.then) {
    case Then::Nothing:
        break;
    case Then::NextReady:
        if (next < steps_.size()) ready_[next] = true;
        break;
    case Then::NextDue: {
        if (next >= steps_.size()) break;
        ready_[next] = true;
        const StepRow& step = steps_[next];
        if (step.pulses && step.held) layout_.pulse(step.held, step.pulse);
        // A ring that a sequence has already set turning keeps its own pause.
        if (step.ring && !isRingTurning(step.ring)) turnRing(step.ring, done.nextRingPause.value_or(info_.ringPause));
        markDue(int(next));
        break;
    }
    case Then::Complete:
        complete();
        break;
    }
}

// Does not call goOn: the scene's sequence from stepDropped has to carry the chain on. The thing
// stays where it was dropped, and a loop plays until effects are stopped.
void StepChain::drop(int i) {
    const StepRow& step = steps_[size_t(i)];
    endStep(i);
    hideHand();
    if (step.drop.loop) layer_.playEffect(step.drop.loop, true);
    hooks_.stepDropped(i);
}

// A step that ended during the drag has already cleared its held flag, so lifting the finger
// afterwards is no release.
void StepChain::touchEnded(int touch) {
    for (size_t i = 0; i < steps_.size(); ++i)
        if (held_[i] && heldBy_[i] == touch) release(int(i));
}

// The ready flag stays up, so the thing can be picked up again. An unfinished rub keeps the
// opacity reached so far.
void StepChain::release(int i) {
    const StepRow& step = steps_[size_t(i)];
    letGo(i);
    hideHand();
    sendHome(i);
    if (isRub(step.kind)) {
        layer_.stopAllEffect();
        rubSoundOn_ = false;
        if (auto* tool = step.rub.toolSparkle ? layout_.particles(step.rub.toolSparkle) : nullptr) tool->stopSystem();
    }
    if (step.pulses) layout_.pulse(step.held, step.pulse);
    if (step.ring) {
        auto waiting = waitingRings_.find(step.ring);
        // The scene's pause wins over a waiting one, and turnRing erases the waiting entry, so the
        // ring is started once.
        if (step.ringTurnsOnRelease)
            turnRing(step.ring, info_.ringPause);
        else if (waiting != waitingRings_.end())
            turnRing(step.ring, waiting->second); // a sequence set it turning meanwhile
    }
    hooks_.stepReleased(i);
}

// The popup is made and added at once but opens after popupDelay. The buttons are scaled to
// nothing meanwhile, and find keeps a scene without them from being reported.
void StepChain::complete() {
    if (info_.closingAtCompletion) closingVisit();
    LevelUp* popup = LevelUp::createLevelUp(nullptr, &layer_, info_.sceneNumber);
    if (popup) layer_.addChild(popup, info_.popupZ);
    for (const char* key : {"next", "back"})
        if (Node* n = layout_.find(key)) n->setScale(0);
    // The callback holds its own reference, so the popup object lives until the delay has passed
    // even if it leaves the tree sooner.
    RefPtr<LevelUp> keep(popup);
    levelComplete_->runAction(Sequence::create({
        DelayTime::create(info_.popupDelay),
        CallFunc::create([keep] {
            if (keep) keep->showLevel();
        }),
    }));
}

// Her draw order is set before the visit starts, and a scene without a closing line passes an
// empty string rather than null.
void StepChain::closingVisit() {
    Girl& girl = layout_.girl();
    if (info_.closingGirlZ)
        if (Node* n = girl.node()) n->setLocalZOrder(*info_.closingGirlZ);
    girl.visit(layer_, info_.closingLine ? info_.closingLine : "", info_.closingWait);
}
