/*
 * Connects the engine's layer callbacks to the shared frame: building, entering and touches go to
 * frame_, which calls back through the step hooks. init has to succeed before the layer enters,
 * since it builds the frame's first nodes. Touch points are converted to layer space on the way,
 * and the touch ID goes along so the frame can tell fingers apart.
 */
#include "game/tasks/TaskScene.h"

#include "engine/base/Log.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/PhysicsBody.h"
#include "engine/scene/Scene.h"

using namespace engine;

// The frame keeps a reference to `info` and views of both tables, so they must outlive the scene.
TaskScene::TaskScene(const TaskSceneInfo& info, std::span<const LayoutRow> layout, std::span<const StepRow> steps)
    : frame_(*this, info, layout, steps) {}

TaskScene::~TaskScene() = default;

Scene* TaskScene::adopt(Scene* scene, TaskScene* layer) {
    if (!layer) {
        log("a task scene could not be built");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

bool TaskScene::init(PhysicsWorld* world) {
    // A false here makes createLayer answer null, which adopt then logs.
    if (!loadAd::init()) return false;
    frame_.build(world);
    return true;
}

void TaskScene::setPhyWorld(PhysicsWorld* world) {
    world_ = world;
    const Size visible = Director::getInstance()->getVisibleSize();
    Node* edge = Node::create();
    edge->setPosition(visible.width / 2, visible.height / 2);
    edge->setPhysicsBody(PhysicsBody::createEdgeBox(visible, PhysicsMaterial{}, 3));
    addChild(edge);
}

void TaskScene::onEnter() {
    // Rows added on entering are in place before the base enters the layer's children.
    frame_.enter();
    loadAd::onEnter();
}

void TaskScene::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    frame_.enterTransitionFinished();
}

Vec2 TaskScene::layerPoint(Touch* touch) const {
    const Vec2 world = Director::getInstance()->getOpenGLView()->viewToDesign(touch->getLocationInView());
    return convertToNodeSpace(world);
}

bool TaskScene::onTouchBegan(Touch* touch, Event*) {
    frame_.touchBegan(layerPoint(touch), touch->getID());
    return true;
}

void TaskScene::onTouchMoved(Touch* touch, Event*) { frame_.touchMoved(layerPoint(touch), touch->getID()); }

void TaskScene::onTouchEnded(Touch* touch, Event*) { frame_.touchEnded(touch->getID()); }

// A cancelled touch ends like a lifted finger, so nothing stays held by a finger that is gone.
void TaskScene::onTouchCancelled(Touch* touch, Event*) { frame_.touchEnded(touch->getID()); }

void TaskScene::onAcceleration(Acceleration*, Event*) {}

bool TaskScene::onContactBegin(PhysicsContact&) { return false; }
bool TaskScene::onContactPreSolve(PhysicsContact&) { return false; }
void TaskScene::onContactPostSolve(PhysicsContact&) {}
void TaskScene::onContactSeparate(PhysicsContact&) {}
