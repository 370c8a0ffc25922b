/*
 * Starts small visual effects as engine actions on nodes handed in by the caller, and switches
 * scenes with a fade. A method builds its action and returns at once; the motion then lives on the
 * node, so stopping the node's actions ends it. The methods that follow a touch, reset a node or
 * slide it away stop its actions first, so that an older effect does not work against them. Two
 * things are shared: the touch flag in the stored settings, and the music member, whose effects
 * end at a scene switch.
 */
#include "game/base/Animations.h"

#include "engine/action/Actions.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "game/base/DesignArea.h"
#include "game/bridge/StoredSettings.h"

#include <cmath>

using namespace engine;

namespace {

constexpr float kSceneFade = 0.5f;

// One axis of the eye's move: the offset from rest towards `touch`, scaled so
// that a touch on the far edge gives `range`. An eye lying on that edge has no
// room to move on this axis and stays at rest there.
float eyeOffset(float range, float eye, float touch, float edge) {
    const float room = edge - eye;
    if (room == 0.0f) return 0.0f;
    // With range 10, an eye at 480 and the edge at 960, a touch at 720 gives 10 / 480 * 240 = 5,
    // and a touch at 240 gives -5.
    const float factor = range / room;
    return factor * (touch - eye);
}

// One hop of randomSparkle; the next hop is scheduled on the sprite itself.
void sparkleHop(Sprite* sprite) {
    // The window must be more than 100 wide and high, or the remainders below have no valid
    // divisor. A 960 by 640 window gives x from 50 to 909 and y from 75 to 614.
    const Size win = Director::getInstance()->getWinSize();
    Random& random = Random::instance();
    const int x = random.next() % int(win.width - 100) + 50;
    const int y = random.next() % int(win.height - 100) + 75;
    sprite->setPosition(float(x), float(y));
    // One hop takes 0.6 s: grow and turn, shrink to nothing, pause. The jump to the next spot
    // therefore happens at scale 0, unseen. Stopping the sprite's actions breaks the chain, since
    // the next hop is the last step of this one.
    sprite->runAction(Sequence::create({
        Spawn::create({ScaleTo::create(0.2f, 1.1f), RotateBy::create(0.2f, 180.0f)}),
        ScaleTo::create(0.2f, 0.0f),
        DelayTime::create(0.2f),
        CallFunc::create([sprite] { sparkleHop(sprite); }),
    }));
}

} // namespace

Animations::Animations() {
    // The flag is stored, not held per object, so building a new layer reopens a gate that an
    // earlier one closed.
    StoredSettings::writeBool(StoredKey::touchState, true);
    music.setOwner(this);
}

void Animations::runScene(Scene* scene) {
    if (!scene) {
        log("runScene: no scene to switch to");
        return;
    }
    Director::getInstance()->replaceScene(TransitionFade::create(kSceneFade, scene));
    // Leaving a scene ends its sounds: no loop of it plays on in the next one.
    music.stopAllEffect();
}

void Animations::runWithInterScene(Scene* scene) { runScene(scene); }

void Animations::enableSceneTouch() { StoredSettings::writeBool(StoredKey::touchState, true); }

void Animations::disableSceneTouch() { StoredSettings::writeBool(StoredKey::touchState, false); }

bool Animations::isSceneTouchEnable() const { return StoredSettings::readBool(StoredKey::touchState); }

Action* Animations::scaleUpDown(Node* node, float d, float s1, float s2) {
    if (!node) return nullptr;
    auto* pulse =
        Sequence::create({DelayTime::create(d), ScaleTo::create(d, s1), DelayTime::create(d), ScaleTo::create(d, s2)});
    // The easing bends the progress of the whole four-step pass, pauses included. A pass still
    // lasts 4 * d, but its single steps no longer take d each.
    return node->runAction(RepeatForever::create(EaseBounceInOut::create(pulse)));
}

void Animations::shakeNodeEase(Node* node, float dx, float dy, float d) {
    if (!node) return;
    // The two moves cancel out, so a full pass of 2 * d ends where it began. A shake stopped
    // midway leaves the node displaced.
    auto* shake = Sequence::create({MoveBy::create(d, Vec2(dx, dy)), MoveBy::create(d, Vec2(-dx, -dy))});
    node->runAction(RepeatForever::create(EaseExponentialInOut::create(shake)));
}

void Animations::shakeNode(Node* node, float dx, float dy, float d) {
    if (!node) return;
    auto* shake = Sequence::create({MoveBy::create(d, Vec2(dx, dy)), MoveBy::create(d, Vec2(-dx, -dy))});
    node->runAction(RepeatForever::create(shake));
}

void Animations::iMover(float range, Node* eye, Vec2 rest, Vec2 touch) {
    if (!eye) return;
    eye->stopAllActions();
    // The eye's position read as a point of its own space, taken to the world.
    const Vec2 w = eye->convertToWorldSpace(eye->getPosition());
    log("eye position  = %f,%f", w.x, w.y);
    const int q = getQuardent(w, touch);
    // The offset is measured from the world position but added to `rest`, so the moves of
    // successive touches do not pile up. The quadrant plays no part in it and is just logged.
    const Vec2 moved(rest.x + eyeOffset(range, w.x, touch.x, DesignArea::kWidth),
                     rest.y + eyeOffset(range, w.y, touch.y, DesignArea::kHeight));
    eye->setPosition(moved);
    log("%d", q);
}

int Animations::getQuardent(Vec2 a, Vec2 b) {
    if (a.x < b.x && a.y < b.y) return 1;
    if (a.x > b.x && a.y < b.y) return 2;
    if (a.x > b.x && a.y > b.y) return 3;
    if (a.x < b.x && a.y > b.y) return 4;
    return 0;
}

void Animations::playAnimation(Node* node, int count, const std::string& prefix, float delay, int repeats,
                               bool reverse) {
    if (!node) return;
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(delay);
    // The animation itself runs once; the repeating is left to the Repeat action below.
    animation->setLoops(1);
    animation->setRestoreOriginalFrame(false);
    for (int k = 0; k < count; ++k) {
        // With count 3, reverse loads pictures 2, 1, 0 instead of 0, 1, 2.
        const int index = reverse ? count - 1 - k : k;
        animation->addSpriteFrameWithFile(prefix + std::to_string(index) + ".png");
    }
    // A negative count becomes 0 here, because a plain conversion to unsigned would turn -1 into a
    // huge number of repeats.
    node->runAction(Repeat::create(Animate::create(animation), repeats < 0 ? 0u : unsigned(repeats)));
}

void Animations::eyeBlink(Node* node, float d) {
    if (!node) return;
    // The node is visible for d and hidden for 5 s, so with d = 0.2 a cycle takes 5.3 s.
    node->runAction(RepeatForever::create(Sequence::create(
        {FadeIn::create(0.05f), DelayTime::create(d), FadeOut::create(0.05f), DelayTime::create(5.0f)})));
}

void Animations::reSetNode(Node* node) {
    if (!node) return;
    // This has to come before the tint, which is an action itself and would be stopped along with
    // the rest. Position, rotation and opacity are left as they are.
    node->stopAllActions();
    node->runAction(TintTo::create(0.0f, 255, 255, 255));
    node->setScale(1.0f);
}

void Animations::removeNodeFromScreen(Node* node, float d) {
    if (!node) return;
    node->stopAllActions();
    // The node stays a child of its parent, faded out and parked, so a later use has to restore
    // both its opacity and its position.
    node->runAction(Sequence::create({
        DelayTime::create(d),
        Spawn::create({MoveBy::create(0.5f, Vec2(500, 0)), FadeOut::create(0.5f)}),
        MoveTo::create(0.0f, Vec2(-1000, 960)),
    }));
}

void Animations::randomSparkle(Sprite* sprite) {
    if (sprite) sparkleHop(sprite);
}

void Animations::playRandomExpression(Node* layer) {
    if (!layer) return;
    const int wait = Random::instance().next() % 2;
    // The wait runs on `layer`, which may outlive this object, hence the weak pointer. Both random
    // draws are made even when the owner is gone; a sound follows in about one case of three.
    layer->runAction(Sequence::create({
        DelayTime::create(float(wait)),
        CallFunc::create([self = WeakPtr<Animations>(this)] {
            Random& random = Random::instance();
            const int n = random.next() % 4;
            Animations* owner = self.get();
            if (random.next() % 3 == 0 && owner)
                owner->music.playEffect("sounds/ex_" + std::to_string(n) + ".mp3", false);
        }),
    }));
}

bool Animations::checkCollosion(Node* a, Node* b) {
    if (!a || !b) return false;
    // The boxes are compared as the nodes report them; no conversion between different parents'
    // spaces is made here.
    return a->getBoundingBox().intersectsRect(b->getBoundingBox());
}

float Animations::getAngle(Vec2 p) {
    const Size win = Director::getInstance()->getWinSize();
    const float cx = float(int(win.width / 2));
    const float cy = float(int(win.height / 2));
    // Besides giving the centre lines their fixed answer, this keeps the division below from a
    // zero divisor.
    if (p.x == cx || p.y == cy) return 0.0f;
    const float slope = std::fabs(std::atan((p.y - cy) / (p.x - cx)));
    // Here a lies between 90 and 180, and the quadrant then decides the result. Around a centre of
    // (480, 320), where a is 135 on the diagonals, (580, 420) gives 315, (380, 420) gives 405,
    // (380, 220) gives 135 and (580, 220) gives -135. The results are not brought into 0 to 360,
    // so compare them modulo 360.
    const float a = float(double(slope) * 57.29577951308232) + 90.0f;
    if (p.x > cx && p.y > cy) return a + 180.0f;
    if (p.x < cx && p.y > cy) return 540.0f - a;
    if (p.x < cx && p.y < cy) return a;
    return -a;
}

Rect Animations::getChildRect(Node* a, Node* b) {
    if (!a || !b) return Rect();
    const Rect box = b->getBoundingBox();
    // Just the origin is transformed. If a is scaled, the rectangle moves accordingly but keeps
    // b's own size.
    return Rect(a->getNodeToParentTransform().apply(box.origin), box.size);
}

void Animations::changeTexture(Sprite* sprite, const std::string& fileName) {
    if (sprite) sprite->setTexture(fileName);
}
