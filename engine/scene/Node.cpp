/*
 * Keeps the scene tree: child ownership, order, entry and exit, transforms, and the walk that
 * draws it. A parent retains its children in one vector, sorted only when needed by z-order and
 * then arrival, while parent_ is a plain back pointer. visit() goes down the tree combining
 * transform, opacity and colour, and calls draw() between the children below zero and the rest.
 * Actions, updates and event listeners are kept by the director's services, so the destructor has
 * to clear them there.
 */
#include "engine/scene/Node.h"

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/PhysicsBody.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
// Shared by all parents and raised by each successful addChild(), so a child that is removed and
// added again goes in front of siblings with the same z-order.
unsigned nextArrival = 0;
size_t liveNodes = 0; // nodes are made and destroyed on the main thread only

// The hooks outlive every node except those destroyed while the process
// exits; after the list itself is gone such nodes just skip it.
bool hooksAlive = false;
struct DestroyHooks {
    std::vector<Node::DestroyHook> list;
    DestroyHooks() { hooksAlive = true; }
    ~DestroyHooks() { hooksAlive = false; }
};
DestroyHooks& destroyHooks() {
    // Built on first use, which also sets hooksAlive; until a hook is added, node destructors skip
    // the list.
    static DestroyHooks hooks;
    return hooks;
}
} // namespace

Node* Node::create() { return makeAutoreleased<Node>(); }

Node::Node() { ++liveNodes; }

size_t Node::liveCount() { return liveNodes; }

Node::~Node() {
    --liveNodes;
    // Weak references see the node as gone from here on.
    markDestroyed();
    // Hooks run while the children are still attached, but the derived parts of the object are
    // already destroyed, so a hook may use it only as a plain Node.
    if (hooksAlive)
        for (auto& hook : destroyHooks().list)
            hook(this);
    if (Director::exists()) {
        Director* d = Director::getInstance();
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getScheduler()->unscheduleUpdate(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    for (Node* child : children_) {
        // A child may be held elsewhere and outlive this node, so its back pointer is cleared
        // before the reference is given up.
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::addDestroyHook(DestroyHook hook) { destroyHooks().list.push_back(std::move(hook)); }

void Node::setPosition(Vec2 p) { position_ = p; }
void Node::setAnchorPoint(Vec2 a) { anchor_ = a; }
// An anchor of (0.5, 0.5) on a 200 by 100 node gives (100, 50).
Vec2 Node::getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
void Node::setContentSize(Size s) { contentSize_ = s; }
void Node::setScale(float s) { scaleX_ = scaleY_ = s; }
void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
}
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

// Both fold from the root down, rounding at each level exactly as visit()
// does, so that what is reported is what is drawn.
bool Node::isShownInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_ || n->scaleX_ == 0 || n->scaleY_ == 0) return false;
    return getDisplayedOpacity() > 0;
}

uint8_t Node::getDisplayedOpacity() const {
    const unsigned inherited = parent_ ? parent_->getDisplayedOpacity() : 255;
    // The division rounds down: 128 under 128 gives 64, and 1 under 254 gives 0, which
    // isShownInTree() counts as hidden.
    return uint8_t(unsigned(opacity_) * inherited / 255);
}

Color3B Node::getDisplayedColor() const {
    const Color3B inherited = parent_ ? parent_->getDisplayedColor() : Color3B::white();
    return {uint8_t(unsigned(color_.r) * inherited.r / 255), uint8_t(unsigned(color_.g) * inherited.g / 255),
            uint8_t(unsigned(color_.b) * inherited.b / 255)};
}

void Node::setLocalZOrder(int z) {
    if (z == localZ_) return;
    localZ_ = z;
    // Only marks the order as stale; the sort waits for the next getChildren() or visit().
    if (parent_) parent_->childrenSorted_ = false;
}

void Node::addChild(Node* child) { addChild(child, child ? child->localZ_ : 0); }

void Node::addChild(Node* child, int localZ) {
    // A child that already has a parent is refused, not moved; it has to be removed from the old
    // one first.
    if (!child || child->parent_ || child == this) return;
    // A node under its own descendant would make the tree a loop.
    for (const Node* p = parent_; p; p = p->parent_)
        if (p == child) return;
    // The child is fully linked before onEnter() below, so its entry code can already reach its
    // parent and scene.
    child->retain();
    child->parent_ = this;
    child->localZ_ = localZ;
    child->arrival_ = ++nextArrival;
    children_.push_back(child);
    childrenSorted_ = false;
    if (running_) {
        child->onEnter();
        // Only a parent whose entry transition has finished passes that on now;
        // otherwise the child hears it with its parent.
        if (entryFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZ, int tag) {
    // Set before the add, so that the child's onEnter() already finds its tag.
    if (child) child->tag_ = tag;
    addChild(child, localZ);
}

void Node::addChild(Node* child, int localZ, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZ);
}

void Node::detachChild(Node* child, bool doCleanup) {
    // The release at the end may drop the last other reference, and the exit handlers may do so
    // earlier.
    RefPtr<Node> keep(child);
    // Even under a parent that is itself exiting: a running child always hears its exit.
    if (child->running_) {
        // Exit comes before unlinking, so the handlers can still reach the parent and the scene.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // An exit handler may already have taken the child away.
    if (child->parent_ != this) return;
    if (doCleanup) child->cleanup();
    child->parent_ = nullptr;
    // Looked up only now, because the handlers above may have added, removed or reordered
    // children.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->release();
}

void Node::removeChild(Node* child, bool doCleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, doCleanup);
}

void Node::removeFromParentAndCleanup(bool doCleanup) {
    if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeAllChildrenWithCleanup(bool doCleanup) {
    // Reads the vector afresh each round, since exit handlers may change it. Taking the last child
    // means the erase usually has nothing to shift.
    while (!children_.empty())
        detachChild(children_.back(), doCleanup);
}

void Node::sortChildren() const {
    if (childrenSorted_) return;
    // Lower z-order comes first, then earlier arrival: z-orders 0, 0 and -1 added in that order
    // come out as the third, the first, the second.
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZ_ != b->localZ_) return a->localZ_ < b->localZ_;
        return a->arrival_ < b->arrival_;
    });
    childrenSorted_ = true;
}

const std::vector<Node*>& Node::getChildren() const {
    // Callers get the live vector, so adding or removing children while looping over it
    // invalidates their iterators. The entry and exit methods below loop over copies for that
    // reason.
    sortChildren();
    return children_;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::findDescendant(const std::string& name) const {
    // Depth first in drawing order: a match deep under the first child is found before the second
    // child itself is looked at.
    for (Node* c : getChildren()) {
        if (c->name_ == name) return c;
        if (Node* found = c->findDescendant(name)) return found;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    // Null when the topmost node is not a Scene, as in a tree that has not been put into one.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::onEnter() {
    // Set before the loop, so a child added by a handler enters through addChild() at once.
    running_ = true;
    // Copy: a child's onEnter may add or remove siblings.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    // The copy may hold children that have since left or have already entered, so both are
    // checked.
    for (auto& c : kids)
        if (c->parent_ == this && !c->running_) c->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    entryFinished_ = true;
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this && !c->entryFinished_) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    entryFinished_ = false;
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared first, so a child added by an exit handler does not enter a node that is leaving.
    running_ = false;
    entryFinished_ = false;
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this && c->running_) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    // Goes through the whole subtree, whether or not its nodes are running.
    for (Node* c : children_)
        c->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    Director::getInstance()->getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (Director::exists()) Director::getInstance()->getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) { Director::getInstance()->getActionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { Director::getInstance()->getActionManager()->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const {
    return Director::getInstance()->getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    if (!Director::exists()) return 0;
    return Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// The scheduler alone knows what is scheduled (it may have been cleared since).
void Node::scheduleUpdate() { Director::getInstance()->getScheduler()->scheduleUpdate(this); }

void Node::unscheduleUpdate() {
    if (Director::exists()) Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::setPhysicsBody(PhysicsBody* body) { physicsBody_ = body; }

PhysicsBody* Node::getPhysicsBody() const { return static_cast<PhysicsBody*>(physicsBody_.get()); }

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 ap = getAnchorPointInPoints();
    const double rad = double(rotation_) * std::numbers::pi / 180.0;
    // Clockwise rotation in a y-up space.
    const float cr = float(std::cos(rad)), sr = float(std::sin(rad));
    // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, so the point (1, 0) goes
    // to (0, -1): a quarter turn clockwise.
    AffineTransform t;
    t.a = cr * scaleX_;
    t.b = -sr * scaleX_;
    t.c = sr * scaleY_;
    t.d = cr * scaleY_;
    // Position names where the anchor lands in the parent; with the anchor
    // ignored, the node's corner sits at the position and it still scales and
    // turns around its anchor.
    Vec2 pivot = ignoreAnchor_ ? position_ + ap : position_;
    // Chosen so that the anchor lands on the pivot. A 100 by 40 node anchored at its centre, at
    // (200, 100) with scale 2, gets tx = 200 - 100 = 100 and ty = 100 - 40 = 60.
    t.tx = pivot.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pivot.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 world) const { return getWorldToNodeTransform().apply(world); }
Vec2 Node::convertToWorldSpace(Vec2 local) const { return getNodeToWorldTransform().apply(local); }
// Measured from the anchor instead of the corner: the middle of a 100 by 40 node with a centre
// anchor is (0, 0) here, not (50, 20).
Vec2 Node::convertToNodeSpaceAR(Vec2 world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
Vec2 Node::convertToWorldSpaceAR(Vec2 local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }

Rect Node::getBoundingBox() const {
    // Covers the node's own content box in its parent's space; children that stick out are not
    // counted.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

void Node::visit(RenderQueue& queue, const AffineTransform& parentToWorld, uint8_t parentOpacity, Color3B parentColor) {
    if (!visible_) return;
    const uint8_t opacity = uint8_t(unsigned(opacity_) * parentOpacity / 255);
    if (opacity == 0) return; // a transparent container hides what it holds
    const Color3B color{uint8_t(unsigned(color_.r) * parentColor.r / 255),
                        uint8_t(unsigned(color_.g) * parentColor.g / 255),
                        uint8_t(unsigned(color_.b) * parentColor.b / 255)};
    const AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    sortChildren();
    size_t i = 0;
    // Children with a negative z-order go before the node itself: with children at -2, 0 and 3,
    // the order is -2, the node, 0, 3.
    for (; i < children_.size() && children_[i]->localZ_ < 0; ++i)
        children_[i]->visit(queue, toWorld, opacity, color);
    // Set right before draw(), because the children visited above have put their own value on the
    // shared queue.
    queue.setGlobalZ(globalZ_);
    draw(queue, toWorld, opacity, color);
    for (; i < children_.size(); ++i)
        children_[i]->visit(queue, toWorld, opacity, color);
}

void Node::draw(RenderQueue&, const AffineTransform&, uint8_t, Color3B) {}

} // namespace engine
