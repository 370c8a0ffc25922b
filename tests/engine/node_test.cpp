// Nodes: bounding boxes through the node-to-parent transform, conversions
// between node, world and view space, cascaded opacity and colour, and the
// drawing order a visit of the tree produces.
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr float kTolerance = 1e-3f;

void expectNear(Vec2 actual, Vec2 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

void expectNear(const Rect& actual, const Rect& expected, const std::string& what = "") {
    expectNear(actual.origin, expected.origin, what + " origin");
    EXPECT_NEAR(actual.size.width, expected.size.width, kTolerance) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, kTolerance) << what;
}

// A node that draws one quad marked with its id.
class Marker : public Node {
public:
    static Marker* create(int id) {
        Marker* m = makeAutoreleased<Marker>();
        m->id_ = id;
        m->setContentSize(Size(10, 10));
        return m;
    }
    void draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) override {
        Quad q;
        q.size = Size(float(id_), 1);
        q.transform = toWorld;
        q.color = {color.r, color.g, color.b, opacity};
        queue.add(q);
    }

private:
    friend struct engine::RefFactory;
    Marker() = default;
    int id_ = 0;
};

class NodeTest : public ::testing::Test {
protected:
    void TearDown() override {
        Director::destroyInstance();
        AutoreleasePool::instance().drain();
    }

    // Visits `root` as a frame does and answers the marker ids in drawing order.
    static std::vector<int> drawnIds(Node* root, std::vector<Quad>* quads = nullptr) {
        RenderQueue queue;
        root->visit(queue, AffineTransform::identity(), 255, Color3B::white());
        queue.sort();
        std::vector<int> ids;
        for (const Quad& q : queue.quads())
            ids.push_back(int(q.size.width));
        if (quads) *quads = queue.quads();
        return ids;
    }
};

// ---- Bounding boxes -------------------------------------------------------

struct BoxCase {
    const char* label;
    Size content;
    Vec2 anchor;
    float scaleX, scaleY, rotation;
    Vec2 position;
    bool ignoreAnchor;
    Rect box; // worked out by hand
};

class BoundingBox : public NodeTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBox, IsTheTransformedContentInTheParentsSpace) {
    const BoxCase& c = GetParam();
    Node* parent = Node::create();
    parent->setPosition(300, 200); // the parent's own placement must not matter
    parent->setScale(3);
    Node* n = Node::create();
    parent->addChild(n);
    n->setContentSize(c.content);
    n->setAnchorPoint(c.anchor);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    n->setPosition(c.position);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    expectNear(n->getBoundingBox(), c.box);
    n->setVisible(false);
    n->setOpacity(0);
    expectNear(n->getBoundingBox(), c.box, "an invisible, transparent node keeps its box");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    ::testing::Values(
        // Centred 40 x 20 at (100, 50): the plain case.
        BoxCase{"Centred", {40, 20}, {0.5f, 0.5f}, 1, 1, 0, {100, 50}, false, {80, 40, 40, 20}},
        // Anchor (0.25, 0.75) = (10, 15) in points; scaled (2, 0.5) the corners
        // relative to it are x in [-20, 60], y in [-7.5, 2.5]; turned 90 degrees
        // clockwise (x, y) -> (y, -x): x in [-7.5, 2.5], y in [-60, 20].
        BoxCase{
            "RotatedScaledOffCentre", {40, 20}, {0.25f, 0.75f}, 2, 0.5f, 90, {100, 50}, false, {92.5f, -10, 10, 80}},
        // A 20 x 20 square turned 45 degrees about its corner: a diamond of
        // width and height 20 * sqrt(2), its left point at the corner.
        BoxCase{"Diamond", {20, 20}, {0, 0}, 1, 1, 45, {10, 10}, false, {10, 10 - 14.1421f, 28.2843f, 28.2843f}},
        // Turned -30 degrees (anticlockwise), about its centre.
        BoxCase{"AnticlockwiseThirty",
                {40, 20},
                {0.5f, 0.5f},
                1,
                1,
                -30,
                {0, 0},
                false,
                {-22.3205f, -18.6603f, 44.6410f, 37.3205f}},
        BoxCase{"Mirrored", {10, 10}, {0, 0}, -1, 1, 0, {50, 50}, false, {40, 50, 10, 10}},
        // Placed by its corner, scaled about its centre (50, 25).
        BoxCase{"IgnoringAnchorScaled", {100, 50}, {0.5f, 0.5f}, 2, 2, 0, {0, 0}, true, {-50, -25, 200, 100}},
        // A scene layer squeezed under a banner keeps its bottom edge.
        BoxCase{"SqueezedLayer", {960, 640}, {0, 0}, 1, 0.875f, 0, {0, 0}, true, {0, 0, 960, 560}}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Conversions ----------------------------------------------------------

class Conversions : public NodeTest {
protected:
    void SetUp() override {
        auto view = std::make_unique<GLView>("test", Size(1280, 720));
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
        view_ = view.get();
        Director::getInstance()->setOpenGLView(std::move(view));
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        Director::getInstance()->mainLoop(1.0 / 30);
        // A chain of turned, scaled and moved nodes.
        Node* a = Node::create();
        a->setPosition(200, 150);
        a->setRotation(30);
        a->setScale(1.5f, 0.8f);
        a->setContentSize(Size(100, 60));
        a->setAnchorPoint(Vec2(0.3f, 0.6f));
        scene_->addChild(a);
        leaf_ = Node::create();
        leaf_->setPosition(40, -25);
        leaf_->setRotation(-75);
        leaf_->setScale(0.7f);
        leaf_->setContentSize(Size(50, 30));
        leaf_->setAnchorPoint(Vec2(0.5f, 0.5f));
        a->addChild(leaf_);
    }

    GLView* view_ = nullptr;
    Scene* scene_ = nullptr;
    Node* leaf_ = nullptr;
};

TEST_F(Conversions, ViewCornersMapOntoTheDesignArea) {
    const std::pair<Vec2, Vec2> corners[] = {
        {{1280, 0}, {960, 640}}, // top right of the view
        {{0, 720}, {0, 0}},      // bottom left
        {{0, 0}, {0, 640}},      {{640, 360}, {480, 320}}, {{320, 540}, {240, 160}},
    };
    for (const auto& [view, design] : corners) {
        expectNear(view_->viewToDesign(view), design, "view to design");
        expectNear(view_->designToView(design), view, "design to view");
    }
}

TEST_F(Conversions, NodeWorldAndViewAreExactInverses) {
    for (Vec2 local : {Vec2(0, 0), Vec2(50, 30), Vec2(-12.5f, 77), Vec2(25, 15)}) {
        const Vec2 world = leaf_->convertToWorldSpace(local);
        expectNear(leaf_->convertToNodeSpace(world), local, "node -> world -> node");
        expectNear(view_->viewToDesign(view_->designToView(world)), world, "world -> view -> world");
        const Vec2 ar = leaf_->convertToNodeSpaceAR(world);
        expectNear(ar, local - leaf_->getAnchorPointInPoints(), "relative to the anchor");
        expectNear(leaf_->convertToWorldSpaceAR(ar), world, "back from the anchor");
    }
    // The world transform is the chain of parent transforms.
    const Vec2 viaParent = leaf_->getParent()->convertToWorldSpace(leaf_->getNodeToParentTransform().apply({5, 5}));
    expectNear(leaf_->convertToWorldSpace({5, 5}), viaParent);
}

TEST_F(Conversions, TouchOnTheViewArrivesAtTheNodesOwnPoint) {
    const Vec2 local(35, 10);
    const Vec2 pixels = view_->designToView(leaf_->convertToWorldSpace(local));
    Vec2 heard(-1, -1);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        heard = leaf_->convertToNodeSpace(t->getLocation());
        expectNear(t->getLocationInView(), pixels, "the view location is kept");
        return false;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, leaf_);
    view_->handleTouch(GLView::TouchPhase::Began, 1, pixels);
    expectNear(heard, local);
}

// ---- Opacity and colour ---------------------------------------------------

struct Cascade {
    const char* label;
    std::vector<uint8_t> opacities; // root first
    std::vector<Color3B> colors;    // root first, as many
    uint8_t opacity;                // shown by the last node
    Color3B color;
};

class Cascading : public NodeTest, public ::testing::WithParamInterface<Cascade> {};

TEST_P(Cascading, DisplayedValuesAreWhatIsDrawn) {
    const Cascade& c = GetParam();
    Node* root = Node::create();
    Node* last = root;
    for (size_t i = 0; i < c.opacities.size(); ++i) {
        Node* n = Marker::create(int(i) + 1);
        n->setOpacity(c.opacities[i]);
        n->setColor(c.colors[i]);
        last->addChild(n);
        last = n;
    }
    EXPECT_EQ(last->getDisplayedOpacity(), c.opacity);
    EXPECT_EQ(last->getDisplayedColor(), c.color);
    EXPECT_EQ(last->getOpacity(), c.opacities.back()) << "a node's own value stays its own";
    std::vector<Quad> quads;
    drawnIds(root, &quads);
    if (c.opacity == 0) return;
    ASSERT_EQ(quads.size(), c.opacities.size());
    const Color4B drawn = quads.back().color;
    EXPECT_EQ(drawn.a, c.opacity);
    EXPECT_EQ((Color3B{drawn.r, drawn.g, drawn.b}), c.color);
}

const Color3B kWhite{255, 255, 255};

INSTANTIATE_TEST_SUITE_P(
    Chains, Cascading,
    ::testing::Values(
        Cascade{"HalfOfHalf", {128, 128}, {kWhite, kWhite}, 64, kWhite},
        // Rounded at each level from the root down: 100 * 200 / 255 = 78, then 50 * 78 / 255 = 15.
        Cascade{"ThreeLevels", {200, 100, 50}, {kWhite, kWhite, kWhite}, 15, kWhite},
        Cascade{"Colours", {255, 255, 255}, {{255, 128, 0}, {128, 255, 255}, {255, 200, 255}}, 255, {128, 100, 0}},
        Cascade{"FadedOutContainer", {0, 255}, {kWhite, kWhite}, 0, kWhite}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NodeTest, FadedOutContainerHidesWhatItHolds) {
    Node* root = Node::create();
    Node* box = Marker::create(1);
    root->addChild(box);
    box->addChild(Marker::create(2));
    Node* sibling = Marker::create(3);
    root->addChild(sibling);
    box->setOpacity(0);
    EXPECT_EQ(drawnIds(root), std::vector<int>{3});
    box->setOpacity(255);
    box->setVisible(false);
    EXPECT_EQ(drawnIds(root), std::vector<int>{3});
}

TEST_F(NodeTest, WhatCannotBeSeenAnywhereUpTheTreeIsNotShownAndItsCollapsedBoxHoldsNoPoint) {
    const std::vector<std::pair<const char*, std::function<void(Node*, Node*)>>> hides = {
        {"hidden", [](Node* n, Node*) { n->setVisible(false); }},
        {"parent hidden", [](Node*, Node* p) { p->setVisible(false); }},
        {"scaled to nothing", [](Node* n, Node*) { n->setScale(0); }},
        {"parent squashed flat", [](Node*, Node* p) { p->setScaleX(0); }},
        {"transparent", [](Node* n, Node*) { n->setOpacity(0); }},
        {"parent transparent", [](Node*, Node* p) { p->setOpacity(0); }},
    };
    for (const auto& [label, hide] : hides) {
        SCOPED_TRACE(label);
        Node* parent = Node::create();
        Node* n = Node::create();
        n->setContentSize({40, 20});
        n->setPosition(100, 100);
        parent->addChild(n);
        EXPECT_TRUE(n->isShownInTree());
        hide(n, parent);
        EXPECT_FALSE(n->isShownInTree());
    }
    // A box scaled to nothing is a point, and a point is no place to touch.
    Node* n = Node::create();
    n->setContentSize({40, 20});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(260, 580);
    EXPECT_TRUE(n->getBoundingBox().containsPoint({260, 580}));
    EXPECT_TRUE(n->getBoundingBox().containsPoint({280, 590})) << "edges count";
    n->setScale(0);
    EXPECT_FALSE(n->getBoundingBox().containsPoint({260, 580}));
    EXPECT_FALSE(Rect(10, 10, 0, 30).containsPoint({10, 20})) << "a line has no inside";
}
// ---- Drawing order --------------------------------------------------------

TEST_F(NodeTest, VisitDrawsByGlobalZThenLocalZThenArrival) {
    Node* root = Node::create();
    auto add = [](Node* parent, int id, int z) {
        Node* n = Marker::create(id);
        parent->addChild(n, z);
        return n;
    };
    Node* a = add(root, 1, 0);
    add(a, 2, -1); // behind its parent
    add(a, 3, 0);
    Node* b = add(root, 4, 2); // added before c and d, drawn after them
    add(b, 5, 0);
    Node* c = add(root, 6, 0);
    add(c, 7, -5);
    add(c, 8, 0)->setGlobalZOrder(1); // over everything, wherever it sits
    add(c, 9, -5);                    // same z as 7, added later
    add(root, 10, 0);
    add(root, 11, -3)->setGlobalZOrder(-1); // under everything
    EXPECT_EQ(drawnIds(root), (std::vector<int>{11, 2, 1, 3, 7, 9, 6, 10, 4, 5, 8}));

    // Changing a local z after adding re-sorts the siblings.
    a->setLocalZOrder(3);
    EXPECT_EQ(drawnIds(root), (std::vector<int>{11, 7, 9, 6, 10, 4, 5, 2, 1, 3, 8}));
}

TEST_F(NodeTest, ChildrenAreListedInDrawingOrder) {
    Node* root = Node::create();
    Node* late = Node::create();
    Node* early = Node::create();
    Node* front = Node::create();
    root->addChild(front, 1);
    root->addChild(early);
    root->addChild(late);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{early, late, front}));
    front->setLocalZOrder(-1);
    EXPECT_EQ(root->getChildren(), (std::vector<Node*>{front, early, late}));
}

} // namespace

namespace {

// A node that leaves its parent from its own exit handler.
class Runaway : public Node {
public:
    void onExit() override {
        Node::onExit();
        removeFromParent();
    }
};

} // namespace

TEST_F(NodeTest, TreeChangesThatWouldBreakTheTreeAreRefused) {
    Scene* scene = Scene::create();
    Node* parent = Node::create();
    Node* child = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    child->addChild(parent); // a loop: refused
    EXPECT_EQ(child->getChildrenCount(), 0u);
    EXPECT_EQ(parent->getParent(), scene);

    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(1.0 / 30);
    auto* runaway = makeAutoreleased<Runaway>();
    parent->addChild(runaway);
    parent->removeChild(runaway); // leaves twice over; no crash, gone once
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(runaway->getParent(), nullptr);
}
