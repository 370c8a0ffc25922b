/*
 * Forms the base layer of a task scene, tying the engine's events to two helpers: layout_, which
 * holds the nodes and the girl, and chain_, which runs the steps. init builds everything once,
 * onEnter adds what belongs to an entry, and the opening line waits for the transition to finish.
 * Touches are converted to the layer's space, then move the sparkle and the girl's gaze, are
 * tested against the back and next buttons, and go on to the chain. Leaving goes through leaveTo,
 * which first checks that the neighbouring scene exists.
 */
#include "game/tasks/TaskScene.h"

#include "engine/base/Log.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Device.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/PhysicsBody.h"
#include "engine/scene/Scene.h"
#include "game/base/BlackBand.h"
#include "game/promo/exitMenu.h"
#include "game/tasks/SharedNames.h"

using namespace engine;

// chain_ works on layout_, so layout_ should be declared before it: members are constructed in
// declaration order, whatever this list says.
TaskScene::TaskScene(const TaskSceneInfo& info, std::span<const LayoutRow> layout, std::span<const StepRow> steps)
    : info_(info), layout_(*this, info.scene, layout), chain_(*this, *this, layout_, info, steps) {}

TaskScene::~TaskScene() = default;

// A null layer gives a null scene, so callers must check the result before running it.
Scene* TaskScene::adopt(Scene* scene, TaskScene* layer) {
    if (!layer) {
        log("a task scene could not be built");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

// Returns false before anything is built if the base fails. The texture cache is emptied ahead of
// all loading here, so the pictures this scene loads afterwards stay cached.
bool TaskScene::init(PhysicsWorld* world) {
    if (!loadAd::init()) return false;
    // One scene's pictures at a time.
    Director::getInstance()->getTextureCache()->removeAllTextures();
    chain_.makeLevelComplete();
    setSceneScale(this);
    setPhyWorld(world);
    listen();
    chain_.makeBurst();
    sparkle_ = ParticleSystemQuad::create("particles/littleExp.plist");
    // The effect stays null if its file cannot be loaded, which is why touchBegan tests it again.
    if (sparkle_) {
        sparkle_->setPosition(shared::kDesignCentre);
        addChild(sparkle_.get(), 5);
        // A new particle system emits at once; stopped here, it stays quiet until a touch resets
        // it.
        sparkle_->stopSystem();
    }
    if (info_.musicWhenBuilt) playbackGroundMusic(shared::kMusic);
    // Everything the layout adds is made now.
    layout_.make();
    // Has to follow make(), since the chain takes over nodes that exist only from then on.
    chain_.takeLayout();
    layout_.addBuiltRows();
    return true;
}

void TaskScene::setPhyWorld(PhysicsWorld* world) {
    world_ = world;
    const Size visible = Director::getInstance()->getVisibleSize();
    Node* edge = Node::create();
    // An edge box is centred on its node, so half the visible size puts its sides on the borders:
    // for 960 by 640 the node sits at (480, 320) and the box spans 0 to 960 and 0 to 640.
    edge->setPosition(visible.width / 2, visible.height / 2);
    edge->setPhysicsBody(PhysicsBody::createEdgeBox(visible, PhysicsMaterial{}, 3));
    addChild(edge);
}

void TaskScene::listen() {
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    auto* contact = EventListenerPhysicsContact::create();
    contact->onContactBegin = [this](PhysicsContact& c) { return onContactBegin(c); };
    contact->onContactPreSolve = [this](PhysicsContact& c) { return onContactPreSolve(c); };
    contact->onContactPostSolve = [this](PhysicsContact& c) { onContactPostSolve(c); };
    contact->onContactSeparate = [this](PhysicsContact& c) { onContactSeparate(c); };
    // Scene graph priority ties a listener to this layer, so it goes away with the layer and the
    // captured this does not dangle.
    events->addEventListenerWithSceneGraphPriority(contact, this);

    Device::setAccelerometerEnabled(true);
    auto* tilt = EventListenerAcceleration::create([this](Acceleration* a, Event* e) { onAcceleration(a, e); });
    events->addEventListenerWithSceneGraphPriority(tilt, this);

    auto* touch = EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    events->addEventListenerWithSceneGraphPriority(touch, this);
}

void TaskScene::onEnter() {
    if (info_.musicWhenEntered) playbackGroundMusic(shared::kMusic);
    layout_.addEnteredRows();
    chain_.enter();
    addSoundButton(info_.soundButtonAt.x, info_.soundButtonAt.y, this);
    BlackBand::addTo(this);
    if (exitMenu* exit = exitMenu::createExitMenu(nullptr, this)) addChild(exit, shared::kExitMenuZ);
    loadInterAd(this, nullptr);
    loadAd::onEnter();
}

void TaskScene::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    if (info_.openingLine) playEffect(info_.openingLine, false);
}

Vec2 TaskScene::layerPoint(Touch* touch) const {
    const Vec2 world = Director::getInstance()->getOpenGLView()->viewToDesign(touch->getLocationInView());
    return convertToNodeSpace(world);
}

void TaskScene::leaveTo(SceneMove move) {
    playEffect(shared::kSelectionSound, false);
    // A neighbour that is not built yet starts nothing, and the scene stays playable.
    const auto target = SceneOrder::target(info_.scene, move);
    if (!target || !SceneOrder::exists(*target)) {
        log("%s does not exist yet", target ? SceneOrder::className(*target) : "no scene");
        return;
    }
    // Done only once the target is known to exist, so a refused move keeps its touches, while an
    // accepted one cannot be started twice during the change.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    runWithInterScene(SceneOrder::create(*target)); // which stops the sound effects
}

void TaskScene::touchBegan(Vec2 p, int touch) {
    if (sparkle_) {
        sparkle_->setPosition(p);
        sparkle_->resetSystem();
    }
    layout_.girl().lookAt(*this, p);
    // A button that cannot be seen (scaled to nothing once the task is
    // complete, hidden or faded out) takes no touch.
    if (Node* back = layout_.find("back"); back && back->isShownInTree() && layout_.box(back).containsPoint(p)) {
        back->stopAllActions();
        leaveTo(SceneMove::Back);
    }
    if (Node* next = layout_.find("next"); next && next->isShownInTree() && layout_.box(next).containsPoint(p)) {
        next->stopAllActions();
        leaveTo(SceneMove::Next);
    }
    chain_.touchBegan(p, touch);
}

bool TaskScene::onTouchBegan(Touch* touch, Event*) {
    touchBegan(layerPoint(touch), touch->getID());
    // Claims the touch; without true, no move, end or cancel would arrive for this finger.
    return true;
}

void TaskScene::onTouchMoved(Touch* touch, Event*) {
    const Vec2 p = layerPoint(touch);
    layout_.girl().lookAt(*this, p);
    chain_.touchMoved(p, touch->getID());
}

void TaskScene::touchEnded(int touch) {
    // Any lifted finger resets the gaze, even with another still down; that one's next move turns
    // it back.
    layout_.girl().lookAhead();
    chain_.touchEnded(touch);
}

void TaskScene::onTouchEnded(Touch* touch, Event*) { touchEnded(touch->getID()); }

// A cancelled touch is handled exactly as an ended one.
void TaskScene::onTouchCancelled(Touch* touch, Event*) { touchEnded(touch->getID()); }

void TaskScene::onAcceleration(Acceleration*, Event*) {}

// False makes the physics engine ignore the collision, so bodies pass through each other and the
// edge box.
bool TaskScene::onContactBegin(PhysicsContact&) { return false; }
bool TaskScene::onContactPreSolve(PhysicsContact&) { return false; }
void TaskScene::onContactPostSolve(PhysicsContact&) {}
void TaskScene::onContactSeparate(PhysicsContact&) {}
