#include "game/tasks/TaskFrame.h"

#include "engine/action/ActionTimeline.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/content/CSLoader.h"
#include "engine/content/TextureCache.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/PhysicsBody.h"
#include "engine/scene/Sprite.h"
#include "game/app/LevelUp.h"
#include "game/tasks/TaskScene.h"

using namespace engine;

namespace {
const char* const kSelection = "sounds/selection.mp3";
const char* const kLevelComplete = "levelUp.csb";
const int kTurningTag = 0x7475726e; // the guide ring's endless turning
} // namespace

TaskFrame::TaskFrame(TaskScene& scene, const TaskSceneInfo& info, std::span<const LayoutRow> layout,
                     std::span<const StepRow> steps)
    : scene_(scene), info_(info), layout_(layout), steps_(steps), ready_(steps.size()), held_(steps.size()),
      pickupGiven_(steps.size()) {}

TaskFrame::~TaskFrame() = default;

Node* TaskFrame::node(const std::string& key) const {
    auto it = nodes_.find(key);
    return it == nodes_.end() ? nullptr : it->second.get();
}

Sprite* TaskFrame::sprite(const std::string& key) const { return dynamic_cast<Sprite*>(node(key)); }

ParticleSystemQuad* TaskFrame::particles(const std::string& key) const {
    return dynamic_cast<ParticleSystemQuad*>(node(key));
}

Rect TaskFrame::box(const Node* n) const {
    if (!n) return {};
    Rect r = n->getBoundingBox();
    for (const Node* p = n->getParent(); p && p != &scene_; p = p->getParent())
        r = p->getNodeToParentTransform().applyToRect(r);
    return r;
}

Node* TaskFrame::make(const LayoutRow& row) {
    switch (row.kind) {
    case RowKind::Sprite: return Sprite::create(row.file);
    case RowKind::Particle: return ParticleSystemQuad::create(row.file);
    case RowKind::Girl: return girl_.node();
    }
    return nullptr;
}

void TaskFrame::build(PhysicsWorld* world) {
    Director* director = Director::getInstance();
    // One scene's pictures at a time.
    director->getTextureCache()->removeAllTextures();

    levelComplete_ = CSLoader::createNode(kLevelComplete);
    if (!levelComplete_) levelComplete_ = Node::create();
    levelCompleteTimeline_ = CSLoader::createTimeline(kLevelComplete);
    levelComplete_->setPosition(480, 320);
    levelComplete_->setAnchorPoint({0.5f, 0.5f});
    levelComplete_->setScale(0);
    scene_.addChild(levelComplete_.get(), 2);
    if (levelCompleteTimeline_) {
        levelComplete_->runAction(levelCompleteTimeline_.get());
        levelCompleteTimeline_->gotoFrameAndPause(1);
    }

    scene_.setSceneScale(&scene_);

    std::fill(ready_.begin(), ready_.end(), false);
    std::fill(held_.begin(), held_.end(), false);
    if (!ready_.empty()) ready_[0] = true;

    scene_.setPhyWorld(world);

    EventDispatcher* events = director->getEventDispatcher();
    auto* contact = EventListenerPhysicsContact::create();
    contact->onContactBegin = [this](PhysicsContact& c) { return scene_.onContactBegin(c); };
    contact->onContactPreSolve = [this](PhysicsContact& c) { return scene_.onContactPreSolve(c); };
    contact->onContactPostSolve = [this](PhysicsContact& c) { scene_.onContactPostSolve(c); };
    contact->onContactSeparate = [this](PhysicsContact& c) { scene_.onContactSeparate(c); };
    events->addEventListenerWithSceneGraphPriority(contact, &scene_);

    Device::setAccelerometerEnabled(true);
    auto* tilt = EventListenerAcceleration::create(
        [this](Acceleration* a, Event* e) { scene_.onAcceleration(a, e); });
    events->addEventListenerWithSceneGraphPriority(tilt, &scene_);

    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return scene_.onTouchBegan(t, e); };
    touch->onTouchMoved = [this](Touch* t, Event* e) { scene_.onTouchMoved(t, e); };
    touch->onTouchEnded = [this](Touch* t, Event* e) { scene_.onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](Touch* t, Event* e) { scene_.onTouchCancelled(t, e); };
    events->addEventListenerWithSceneGraphPriority(touch, &scene_);

    burst_ = ParticleSystemQuad::create("particles/explosion.plist");
    sparkle_ = ParticleSystemQuad::create("particles/littleExp.plist");
    for (ParticleSystemQuad* p : {burst_.get(), sparkle_.get()}) {
        p->setPosition(480, 320);
        scene_.addChild(p, 5);
        p->stopSystem();
    }

    if (info_.musicWhenBuilt) scene_.playbackGroundMusic("sounds/bg.mp3");

    // Everything the layout adds later is made now.
    girl_.load();
    for (const LayoutRow& row : layout_) {
        Node* n = make(row);
        if (!n) continue;
        n->setName(row.key);
        nodes_[row.key] = n;
        homes_[row.key] = row.position;
    }
}

void TaskFrame::enter() {
    if (info_.musicWhenEntered) scene_.playbackGroundMusic("sounds/bg.mp3");
    for (const LayoutRow& row : layout_) {
        Node* n = node(row.key);
        if (!n) continue;
        Node* parent = row.parent ? node(row.parent) : &scene_;
        if (!parent) parent = &scene_;
        if (row.kind == RowKind::Girl) {
            girl_.place(parent, row.position, row.z);
            continue;
        }
        n->setPosition(row.position);
        parent->addChild(n, row.z);
        if (auto* p = dynamic_cast<ParticleSystemQuad*>(n)) p->stopSystem();
        if (row.appear == Appear::HiddenByFade) n->runAction(FadeOut::create(0.001f));
        if (row.appear == Appear::Hidden) n->setVisible(false);
        if (std::string_view(row.key) == "hand") {
            scene_.shakeNodeEase(n, 0, -15, 0.5f);
            n->setVisible(false);
        }
    }
    if (info_.firstRing) turnRing(info_.firstRing, 0.5f);

    scene_.addSoundButton(info_.soundButtonAt.x, info_.soundButtonAt.y, &scene_);

    Sprite* band = Sprite::create("black.png");
    band->setAnchorPoint({0, 0});
    band->setPosition(0, 640);
    band->setScale(9.8f, 10.0f);
    scene_.addChild(band, 20);

    // The exit menu behind the back key is added here, at z 100, once it exists.

    scene_.loadInterAd(&scene_, nullptr);
}

void TaskFrame::enterTransitionFinished() {
    if (info_.openingLine) scene_.playEffect(info_.openingLine, false);
}

void TaskFrame::turnRing(const std::string& key) { turnRing(key, info_.ringPause); }

void TaskFrame::turnRing(const std::string& key, float pause) {
    Node* ring = node(key);
    if (!ring) return;
    // Only an earlier turning gives way: a fade the ring runs meanwhile goes on.
    ring->stopActionByTag(kTurningTag);
    Action* turning = RepeatForever::create(Sequence::create({DelayTime::create(pause), RotateBy::create(1, 360)}));
    turning->setTag(kTurningTag);
    ring->runAction(turning);
}

void TaskFrame::stopRing(const std::string& key) {
    if (Node* ring = node(key)) ring->stopAllActions();
}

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

void TaskFrame::hideHand() {
    if (Node* hand = node("hand")) hand->setVisible(false);
}

void TaskFrame::pulse(const std::string& key) {
    if (Node* n = node(key)) scene_.scaleUpDown(n, 0.5f, 1.3f, 1.0f);
}

void TaskFrame::fadeIn(std::span<const char* const> keys, float duration) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->runAction(FadeIn::create(duration));
}

void TaskFrame::fadeOut(std::span<const char* const> keys, float duration) {
    for (const char* k : keys)
        if (Node* n = node(k)) n->runAction(FadeOut::create(duration));
}

void TaskFrame::restartBurst() {
    if (burst_) burst_->resetSystem();
}

void TaskFrame::leaveTo(SceneMove move, bool stopEffects) {
    scene_.playEffect(kSelection, false);
    // A neighbour that is not built yet starts nothing, and the scene stays playable.
    const auto target = SceneOrder::target(info_.scene, move);
    if (!target || !SceneOrder::exists(*target)) {
        log("%s does not exist yet", target ? SceneOrder::className(*target) : "no scene");
        return;
    }
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    scene_.runWithInterScene(SceneOrder::create(*target));
    if (stopEffects) scene_.stopAllEffect();
}

void TaskFrame::touchBegan(Vec2 p) {
    if (sparkle_) {
        sparkle_->setPosition(p);
        sparkle_->resetSystem();
    }
    girl_.lookAt(scene_, p);

    if (Node* back = node("back"); back && box(back).containsPoint(p)) {
        back->stopAllActions();
        leaveTo(SceneMove::Back, false);
    }
    if (Node* next = node("next"); next && box(next).containsPoint(p)) {
        next->stopAllActions();
        leaveTo(SceneMove::Next, true);
    }
    // Every test is made for every touch; a step that is not ready does nothing.
    for (size_t i = 0; i < steps_.size(); ++i) {
        const StepRow& step = steps_[i];
        if (!ready_[i] || !box(node(step.touchArea)).containsPoint(p)) continue;
        if (step.kind == StepKind::Tap) {
            scene_.playEffect(kSelection, false);
            scene_.stepTapped(int(i));
        } else if (!held_[i]) {
            pickUp(int(i));
        }
    }
}

void TaskFrame::pickUp(int i) {
    const StepRow& step = steps_[size_t(i)];
    scene_.playEffect(kSelection, false);
    if (step.pickupLine && !pickupGiven_[size_t(i)]) {
        scene_.playEffect(step.pickupLine, false);
        pickupGiven_[size_t(i)] = true;
    }
    Node* thing = node(step.held);
    if (thing && step.heldZ) thing->setLocalZOrder(*step.heldZ);
    showHand(step.handAt);
    if (auto* s = dynamic_cast<Sprite*>(thing); s && step.heldTexture) s->setTexture(step.heldTexture);
    if (step.ring)
        stopRing(step.ring);
    else if (thing)
        thing->stopAllActions(); // the item's pulse
    held_[size_t(i)] = true;
    scene_.stepPicked(i);
}

void TaskFrame::touchMoved(Vec2 p) {
    girl_.lookAt(scene_, p);
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (!ready_[i] || !held_[i]) continue;
        moveHeld(int(i), p);
    }
}

void TaskFrame::moveHeld(int i, Vec2 p) {
    const StepRow& step = steps_[size_t(i)];
    Node* thing = node(step.held);
    if (!thing) return;
    if (!step.staysWhileHeld) {
        Node* parent = thing->getParent();
        thing->setPosition(parent == &scene_ ? p : parent->convertToNodeSpace(scene_.convertToWorldSpace(p)));
    }
    if (!box(thing).intersectsRect(box(node(step.target)))) return;
    switch (step.kind) {
    case StepKind::Rub: rub(i, true); break;
    case StepKind::RubIn: rub(i, false); break;
    case StepKind::Place: place(i); break;
    case StepKind::Tap: break;
    }
}

void TaskFrame::rub(int i, bool cleaning) {
    const StepRow& step = steps_[size_t(i)];
    hideHand();
    if (!rubSoundOn_) {
        if (step.rubSound) scene_.playEffect(step.rubSound, true);
        rubSoundOn_ = true;
    }
    if (auto* tool = step.toolSparkle ? particles(step.toolSparkle) : nullptr; tool && !tool->isActive())
        tool->resetSystem();
    Node* dirt = node(step.target);
    Node* second = step.secondFade ? node(step.secondFade) : nullptr;
    const int opacity = dirt ? dirt->getOpacity() : 0;
    const bool done = cleaning ? opacity <= 50 : opacity > 229;
    if (done) {
        finishRub(i);
        return;
    }
    const int delta = cleaning ? -1 : 1;
    if (dirt) dirt->setOpacity(uint8_t(opacity + delta));
    if (second) second->setOpacity(uint8_t(std::clamp(int(second->getOpacity()) + delta, 0, 255)));
}

void TaskFrame::finishRub(int i) {
    const StepRow& step = steps_[size_t(i)];
    scene_.stopAllEffect();
    if (auto* tool = step.toolSparkle ? particles(step.toolSparkle) : nullptr) tool->stopSystem();
    if (Node* dirt = node(step.target)) dirt->setOpacity(step.kind == StepKind::Rub ? 0 : 255);
    if (Node* tool = node(step.held)) {
        tool->setPosition(homes_[step.held]);
        if (auto* s = dynamic_cast<Sprite*>(tool); s && step.homeTexture) s->setTexture(step.homeTexture);
    }
    ready_[size_t(i)] = false;
    held_[size_t(i)] = false;
    rubSoundOn_ = false;
    restartBurst();
    if (step.finishSound) scene_.playEffect(step.finishSound, false);
    scene_.stepFinished(i);
}

void TaskFrame::place(int i) {
    const StepRow& step = steps_[size_t(i)];
    ready_[size_t(i)] = false;
    held_[size_t(i)] = false;
    hideHand();
    if (step.placeLine) scene_.playEffect(step.placeLine, false);
    Node* item = node(step.held);
    const int restZ = step.restZ;
    const char* sound = step.placeSound;
    item->runAction(Sequence::create({
        MoveTo::create(0.5f, step.lift),
        CallFunc::create([item, restZ] { item->setLocalZOrder(restZ); }),
        MoveTo::create(0.5f, step.rest),
        CallFunc::create([this, i, sound] {
            restartBurst();
            if (sound) scene_.playEffect(sound, false);
            scene_.stepLanded(i);
        }),
    }));
    scene_.stepPlaced(i);
}

void TaskFrame::touchEnded() {
    girl_.lookAhead();
    for (size_t i = 0; i < steps_.size(); ++i)
        if (held_[i]) release(int(i));
}

void TaskFrame::release(int i) {
    const StepRow& step = steps_[size_t(i)];
    held_[size_t(i)] = false;
    hideHand();
    Node* thing = node(step.held);
    if (thing) thing->setPosition(homes_[step.held]);
    if (auto* s = dynamic_cast<Sprite*>(thing); s && step.homeTexture) s->setTexture(step.homeTexture);
    if (step.kind == StepKind::Rub || step.kind == StepKind::RubIn) {
        scene_.stopAllEffect();
        rubSoundOn_ = false;
        if (auto* tool = step.toolSparkle ? particles(step.toolSparkle) : nullptr) tool->stopSystem();
    }
    if (step.pulses) pulse(step.held);
    if (step.ring) turnRing(step.ring, step.ringPause.value_or(info_.ringPause));
}

void TaskFrame::complete() {
    girl_.visit(scene_, info_.closingLine ? info_.closingLine : "", 0, info_.closingWait);
    LevelUp* popup = LevelUp::createLevelUp(nullptr, &scene_, info_.sceneNumber);
    if (popup) scene_.addChild(popup, info_.popupZ);
    for (const char* key : {"next", "back"})
        if (Node* n = node(key)) n->setScale(0);
    RefPtr<LevelUp> keep(popup);
    levelComplete_->runAction(Sequence::create({
        DelayTime::create(info_.popupDelay),
        CallFunc::create([keep] {
            if (keep) keep->showLevel();
        }),
    }));
}
