#pragma once
// The scene-graph node: transform, opacity and colour that cascade to the
// children, z-order with arrival order as tie-break, names and tags, actions.
#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;
class PhysicsBody;
class RenderQueue;
class Scene;

class Node : public Ref {
public:
    static Node* create();
    ~Node() override;
    // Nodes of every kind that exist now (to find what a scene leaves behind).
    static size_t liveCount();

    // Transform. Rotation is in degrees, clockwise.
    void setPosition(Vec2 p);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(x, position_.y); }
    void setAnchorPoint(Vec2 a);
    Vec2 getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(Size s);
    Size getContentSize() const { return contentSize_; }
    void setScale(float s);
    void setScale(float sx, float sy);
    void setScaleX(float sx);
    void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setRotation(float degrees);
    float getRotation() const { return rotation_; }
    // Layers and scenes are placed by their corner whatever their anchor.
    void setIgnoreAnchorPointForPosition(bool ignore);

    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Whether the node can be seen at all: it and every ancestor visible and
    // not scaled to nothing, and its cascaded opacity above 0. What cannot be
    // seen takes no touch.
    bool isShownInTree() const;

    // Opacity 0..255 and colour; both cascade to the children.
    virtual void setOpacity(uint8_t o) { opacity_ = o; }
    uint8_t getOpacity() const { return opacity_; }
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B c) { color_ = c; }
    Color3B getColor() const { return color_; }
    Color3B getDisplayedColor() const;

    // Ordering.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZ_; }
    void setGlobalZOrder(float z) { globalZ_ = z; }
    float getGlobalZOrder() const { return globalZ_; }
    unsigned getOrderOfArrival() const { return arrival_; }

    void setName(const std::string& n) { name_ = n; }
    const std::string& getName() const { return name_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

    // Tree.
    void addChild(Node* child);
    void addChild(Node* child, int localZ);
    void addChild(Node* child, int localZ, int tag);
    void addChild(Node* child, int localZ, const std::string& name);
    void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    Node* getParent() const { return parent_; }
    // Children in drawing order (local z, then arrival).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Depth-first search of the whole subtree (this node excluded).
    Node* findDescendant(const std::string& name) const;
    // The scene this node is in, or null.
    Scene* getScene() const;

    // Lifecycle: called when the node joins or leaves a running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    bool isRunning() const { return running_; }
    // Stops the node's actions and scheduled updates (and its children's).
    virtual void cleanup();

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Per-frame update of engine nodes (particles, timelines); the game uses actions.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // Transforms.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    Vec2 convertToNodeSpaceAR(Vec2 world) const;
    Vec2 convertToWorldSpaceAR(Vec2 local) const;
    // The content rectangle through the node-to-parent transform, in the parent's space.
    Rect getBoundingBox() const;

    // Drawing: visits visible children in order and lets each draw itself.
    virtual void visit(RenderQueue& queue, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       Color3B parentColor);
    // Emits this node's own quads (nothing for a plain node).
    virtual void draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color);

    // A static physics body (edge box); nothing is simulated.
    void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const;

    // Arbitrary user pointer-free data slot used by loaders (e.g. a widget's callback name).

    // Called with the node when it is destroyed (for registries that keep node pointers).
    using DestroyHook = std::function<void(Node*)>;
    static void addDestroyHook(DestroyHook hook);

protected:
    friend struct RefFactory;
    Node();
    void sortChildren() const;

private:
    void detachChild(Node* child, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    int localZ_ = 0;
    float globalZ_ = 0;
    unsigned arrival_ = 0;
    std::string name_;
    int tag_ = -1;
    std::string userString_;
    Node* parent_ = nullptr;
    RefPtr<Ref> physicsBody_;
    mutable std::vector<Node*> children_; // each holds one reference
    mutable bool childrenSorted_ = true;
    bool running_ = false;
    bool entryFinished_ = false; // the entry transition has finished for this node
};

} // namespace engine
