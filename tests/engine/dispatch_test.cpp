// The event dispatcher: who hears an event and in which order, claiming and
// swallowing touches, changes made from inside handlers, listeners outside
// the running scene, and the disabled dispatcher.
#include "TraceCapture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using Phase = GLView::TouchPhase;

namespace {

// A node that draws one quad marked with its id, so that drawing order can be read back.
class Marker : public Node {
public:
    static Marker* create(int id) {
        Marker* m = makeAutoreleased<Marker>();
        // create() is the only way to make one, as the constructor is private. Ids must start at
        // 1, because the ordering test subtracts 1 from them to index an array.
        m->id_ = id;
        return m;
    }
    void draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t, Color3B) override {
        Quad q;
        // The id travels as the quad's width and is read back from the queue with int(size.width),
        // so id 8 becomes a quad 8 wide and 1 high.
        q.size = Size(float(id_), 1);
        q.transform = toWorld;
        queue.add(q);
    }

private:
    friend struct engine::RefFactory;
    Marker() = default;
    int id_ = 0;
};

using Names = std::vector<std::string>;

// Asked for afresh on each call: TearDown destroys the Director after every test, so a dispatcher
// pointer kept from one test would be stale in the next.
EventDispatcher* events() { return Director::getInstance()->getEventDispatcher(); }
// Sends the same point twice, the second time with y counted from the opposite edge of a 640-high
// area: the default (10, 10) goes along with (10, 630). The tests here tell touches apart by id
// and phase and do not look at the position.
void touch(Phase phase, int id = 1, Vec2 p = Vec2(10, 10)) {
    events()->dispatchTouch(phase, id, p, Vec2(p.x, 640 - p.y));
}
// A complete touch. Ending it matters: a touch left held would be cancelled by the next Began
// under the same id and add a ":cancelled" entry to the log.
void tap(int id = 1) {
    touch(Phase::Began, id);
    touch(Phase::Ended, id);
}

// Each test registers named listeners, sends touches through touch() or tap(), and compares what
// the handlers appended to heard_. The order of that log is the order of delivery.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_ = Scene::create();
        Director::getInstance()->runWithScene(scene_);
        // One frame is run before the test body, so that listeners are registered and touches sent
        // with the director already past its first pass over the scene.
        frame();
    }
    void TearDown() override {
        // The director goes first and the pool is drained after it, so objects that only the pool
        // still holds are let go before the next test starts.
        Director::destroyInstance();
        AutoreleasePool::instance().drain();
    }

    // Besides advancing time by a thirtieth of a second, a frame carries out a pending scene
    // change and lets go of the pool's references, which several tests below depend on.
    static void frame() { Director::getInstance()->mainLoop(1.0 / 30); }

    // Among children of equal z the one added later is in front, so the last child made this way
    // hears a touch first. The returned pointer does not own the node; the parent keeps it.
    static Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }

    // A touch listener that notes "name:phase" for every event it hears and
    // answers `claim` to the beginning of a touch.
    EventListenerTouchOneByOne* toucher(const std::string& name, bool claim = false, bool swallow = false) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the handlers run long after this
        // call has returned. The fixture is captured by pointer, so no event may be sent to the
        // listener once the test object is gone.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            heard_.push_back(name + ":began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { heard_.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard_.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { heard_.push_back(name + ":cancelled"); };
        return l;
    }
    EventListenerTouchOneByOne* listenOn(Node* node, const std::string& name, bool claim = false,
                                         bool swallow = false) {
        auto* l = toucher(name, claim, swallow);
        events()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Lower numbers hear first. Negative priorities come before the scene graph listeners, while
    // zero and above come after them.
    EventListenerTouchOneByOne* listenAt(int priority, const std::string& name, bool claim = false,
                                         bool swallow = false) {
        auto* l = toucher(name, claim, swallow);
        events()->addEventListenerWithFixedPriority(l, priority);
        return l;
    }

    // What the last touch's beginning reached, in order.
    std::vector<std::string> beganOrder() {
        // Earlier entries are thrown away, so a test that also checks the log of previous touches
        // must do so first. What this tap adds stays in heard_ and can still be compared
        // afterwards.
        heard_.clear();
        tap();
        std::vector<std::string> out;
        // Listeners that claim also log ":ended" for the same tap; those entries are skipped.
        // Cutting the six characters of ":began" turns "front:began" into "front".
        for (const auto& h : heard_)
            if (h.ends_with(":began")) out.push_back(h.substr(0, h.size() - 6));
        return out;
    }

    // A plain pointer that holds no reference, so it must not be used once a test has replaced
    // this scene and let a frame run.
    Scene* scene_ = nullptr;
    // Shared by every handler that toucher() makes, and only beganOrder() empties it; otherwise it
    // grows over the whole test.
    Names heard_;
    // BadRegistrationsAreLoggedAndIgnored expects an exact number of entries here, so an unrelated
    // message logged during that test would make it fail.
    TraceCapture trace_;
};

// The tree used for ordering (z in brackets, children in adding order):
//   scene
//     a [0]            global z 0
//       a1 [-1]        behind a
//       a2 [0]
//     b [2]            added before c, but higher z
//       b1 [0]
//     c [0]
//       c1 [-5]
//       c2 [0]         global z 1: in front of everything
//     d [0]            added last among the z-0 children
struct OrderTree {
    // Declared in the order in which buildOrderTree creates the nodes, so a has id 1 and d has id
    // 9.
    Node *a, *a1, *a2, *b, *b1, *c, *c1, *c2, *d;
};

// Takes a plain function pointer, so a lambda passed as `make` cannot capture anything; what it
// needs to know arrives as the id.
OrderTree buildOrderTree(Node* scene, Node* (*make)(int id)) {
    OrderTree t{};
    int id = 0;
    auto add = [&](Node* parent, int z) {
        // Incremented before use, so that the first id is 1 and not 0.
        Node* n = make(++id);
        parent->addChild(n, z);
        return n;
    };
    t.a = add(scene, 0);
    t.a1 = add(t.a, -1);
    t.a2 = add(t.a, 0);
    t.b = add(scene, 2);
    t.b1 = add(t.b, 0);
    t.c = add(scene, 0);
    t.c1 = add(t.c, -5);
    t.c2 = add(t.c, 0);
    t.c2->setGlobalZOrder(1);
    t.d = add(scene, 0);
    return t;
}

TEST_F(DispatchTest, SceneGraphListenersHearFrontMostFirst) {
    OrderTree t = buildOrderTree(scene_, [](int id) -> Node* { return Marker::create(id); });
    // Entry i must be the node with id i + 1, since the drawn quads are turned back into names by
    // that index. Reordering this list without buildOrderTree would give the quads wrong names.
    const std::pair<Node*, const char*> named[] = {{t.a, "a"}, {t.a1, "a1"}, {t.a2, "a2"}, {t.b, "b"}, {t.b1, "b1"},
                                                   {t.c, "c"}, {t.c1, "c1"}, {t.c2, "c2"}, {t.d, "d"}};
    // Listeners registered in a scrambled order: registration must not matter.
    for (int i : {4, 0, 8, 2, 6, 1, 7, 3, 5})
        listenOn(named[i].first, named[i].second);

    // c2 leads through its global z. Next comes b's branch with z 2, then the z-0 children from
    // last added to first: d, c, a. Within a branch, children with z 0 precede their parent and
    // those with a negative z follow it, hence a2, a, a1.
    const Names expected{"c2", "b1", "b", "d", "c", "c1", "a2", "a", "a1"};
    EXPECT_EQ(beganOrder(), expected);

    // The same order is the drawing order read back to front.
    RenderQueue queue;
    Director::getInstance()->collectFrame(queue);
    Names drawnFrontFirst;
    // The queue holds the quads from back to front, so walking it in reverse gives the front one
    // first. The quad of width 8, for example, is named[7], which is c2.
    for (auto it = queue.quads().rbegin(); it != queue.quads().rend(); ++it)
        drawnFrontFirst.push_back(named[int(it->size.width) - 1].second);
    EXPECT_EQ(drawnFrontFirst, expected);
}

// Zero is the case to watch: it goes after the scene graph, not before it. Equal fixed priorities
// keep their registration order, so "p1" precedes "p1-later".
TEST_F(DispatchTest, FixedPrioritiesGoAroundTheSceneGraph) {
    Node* n = child(scene_);
    listenAt(5, "p5");
    listenAt(-1, "m1");
    listenOn(n, "graph");
    listenAt(-7, "m7");
    listenAt(1, "p1");
    listenAt(0, "zero");
    listenAt(1, "p1-later");
    EXPECT_EQ(beganOrder(), (Names{"m7", "m1", "graph", "zero", "p1", "p1-later", "p5"}));
}

// Between nodes the later sibling goes first, but on one node the earlier registration does.
// "front" therefore leads although it was registered last, and "first" still precedes "second".
TEST_F(DispatchTest, SeveralListenersOnOneNodeHearInRegistrationOrder) {
    Node* n = child(scene_);
    listenOn(n, "first");
    listenOn(n, "second");
    listenOn(child(scene_), "front");
    EXPECT_EQ(beganOrder(), (Names{"front", "first", "second"}));
}

struct Claiming {
    // Used as the name of the generated test, so it has to be unique within the suite and made of
    // letters and digits only.
    const char* label;
    bool frontClaims, frontSwallows, backClaims;
    // The complete log expected for one began, two moves and one end.
    Names heard;
};

class ClaimAndSwallow : public DispatchTest, public ::testing::WithParamInterface<Claiming> {};

// Swallowing takes effect only together with a claim: then the back listener is not even told that
// the touch began. If the front one swallows but declines, the back one hears the beginning and
// may claim the touch for itself.
TEST_P(ClaimAndSwallow, OnlyClaimersHearTheRestOfTheTouch) {
    const Claiming& c = GetParam();
    Node* back = child(scene_);
    Node* front = child(scene_);
    listenOn(back, "back", c.backClaims);
    listenOn(front, "front", c.frontClaims, c.frontSwallows);
    touch(Phase::Began);
    // Two moves, to show that a claim lasts for the whole touch and is not used up by the first
    // event after it.
    touch(Phase::Moved);
    touch(Phase::Moved);
    touch(Phase::Ended);
    EXPECT_EQ(heard_, c.heard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClaimAndSwallow,
    ::testing::Values(
        Claiming{"FrontSwallows", true, true, true, {"front:began", "front:moved", "front:moved", "front:ended"}},
        Claiming{"FrontClaimsWithoutSwallowing",
                 true,
                 false,
                 true,
                 {"front:began", "back:began", "front:moved", "back:moved", "front:moved", "back:moved", "front:ended",
                  "back:ended"}},
        Claiming{"SwallowingWithoutClaimingLetsItThrough",
                 false,
                 true,
                 true,
                 {"front:began", "back:began", "back:moved", "back:moved", "back:ended"}},
        Claiming{"NobodyClaims", false, false, false, {"front:began", "back:began"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A claim is tied to the touch's id. The listener holds touch 1 only, so the events of touch 2
// pass it by, and once touch 1 has ended a second end for it finds no holder.
TEST_F(DispatchTest, TouchesAreToldApartByTheirId) {
    listenOn(child(scene_), "n", true);
    touch(Phase::Began, 1);
    touch(Phase::Moved, 2); // never began: nobody holds it
    touch(Phase::Ended, 2);
    touch(Phase::Ended, 1);
    touch(Phase::Ended, 1); // already over
    EXPECT_EQ(heard_, (Names{"n:began", "n:ended"}));
}

// The holder is told that the old touch is cancelled before it is offered the new one, so a
// handler sees each touch closed before the next one opens.
TEST_F(DispatchTest, TouchBeganAgainUnderTheSameIdCancelsTheOldOne) {
    listenOn(child(scene_), "n", true, true);
    touch(Phase::Began);
    touch(Phase::Began); // the end of the first one was lost
    touch(Phase::Ended);
    EXPECT_EQ(heard_, (Names{"n:began", "n:cancelled", "n:began", "n:ended"}));
}

TEST_F(DispatchTest, RemovingEveryListenerInsideAHandlerStopsThatDispatch) {
    listenOn(child(scene_), "back", true);
    auto* front = listenOn(child(scene_), "front", true);
    // Replaces the handler from toucher(), so it has to write its own log entry.
    front->onTouchBegan = [this](Touch*, Event*) {
        heard_.push_back("front:began");
        events()->removeAllEventListeners();
        // The claim is returned after the listener has already been removed, so it gives no hold
        // on the touch: neither the move nor the end is heard.
        return true;
    };
    listenAt(3, "fixed");
    touch(Phase::Began);
    touch(Phase::Moved);
    touch(Phase::Ended);
    EXPECT_EQ(heard_, Names{"front:began"});
    EXPECT_EQ(events()->listenerCount(), 0u);
    tap();
    EXPECT_EQ(heard_, Names{"front:began"}) << "nothing is left to hear a later touch";
}

// Here both listeners already hold the touch. The front one hears the move first and removes them
// all, so the back one misses that same move as well as the end.
TEST_F(DispatchTest, RemovingEveryListenerWhileATouchIsHeldEndsItForEveryone) {
    listenOn(child(scene_), "back", true);
    auto* front = listenOn(child(scene_), "front", true);
    front->onTouchMoved = [this](Touch*, Event*) {
        heard_.push_back("front:moved");
        events()->removeAllEventListeners();
    };
    touch(Phase::Began);
    touch(Phase::Moved);
    touch(Phase::Ended);
    EXPECT_EQ(heard_, (Names{"front:began", "back:began", "front:moved"}));
}

TEST_F(DispatchTest, ListenerRemovedOrAddedInsideAHandlerMissesThatEvent) {
    Node* back = child(scene_);
    auto* backListener = listenOn(back, "back");
    EventListenerTouchOneByOne* added = nullptr;
    auto* front = listenOn(child(scene_), "front");
    // Captures locals by reference, which works because every touch is sent before the test body
    // returns. It runs once for each beganOrder() below.
    front->onTouchBegan = [&](Touch*, Event*) {
        heard_.push_back("front:began");
        // Taken out and put back: a new registration, which hears the next event only.
        events()->removeEventListener(backListener);
        events()->addEventListenerWithSceneGraphPriority(backListener, back);
        // Added once only; without the check the second tap would register another listener and
        // the final count would be 4. Its priority of -1 puts it ahead of "front", yet it is first
        // heard on the second tap.
        if (!added) added = listenAt(-1, "added");
        return false;
    };
    EXPECT_EQ(beganOrder(), Names{"front"});
    EXPECT_EQ(beganOrder(), (Names{"added", "front"})) << "the re-added listener misses every event it is re-added in";
    EXPECT_EQ(events()->listenerCount(), 3u);
}

TEST_F(DispatchTest, ClaimerRemovedBeforeTheEndHearsNothingMore) {
    auto* l = listenOn(child(scene_), "n", true);
    touch(Phase::Began);
    events()->removeEventListener(l);
    // Registered again on the running scene itself, where it could hear new touches, so the
    // silence that follows comes from the lost claim and not from its place in the tree.
    events()->addEventListenerWithSceneGraphPriority(l, scene_);
    touch(Phase::Moved);
    touch(Phase::Ended);
    EXPECT_EQ(heard_, Names{"n:began"}) << "a new registration holds none of the old touches";
}

// b is a child of a and keeps its listener: removal is for the given node alone and does not
// descend to its children. Both listeners on a itself go.
TEST_F(DispatchTest, RemovingForANodeLeavesOtherNodesListeners) {
    Node* a = child(scene_);
    Node* b = child(a);
    listenOn(a, "a1");
    listenOn(b, "b");
    listenOn(a, "a2");
    events()->removeEventListenersForTarget(a);
    EXPECT_EQ(beganOrder(), Names{"b"});
    EXPECT_EQ(events()->listenerCount(), 1u);
}

TEST_F(DispatchTest, ListenersOfADyingNodeGoWithIt) {
    Node* n = child(scene_);
    listenOn(n, "n");
    listenOn(child(scene_), "other");
    n->removeFromParent(); // its last owner
    // The pool still holds a reference from the node's creation, so the node dies in this frame
    // and not in removeFromParent(). After it, n must not be used.
    frame();
    EXPECT_EQ(events()->listenerCount(), 1u);
    EXPECT_EQ(beganOrder(), Names{"other"});
}

TEST_F(DispatchTest, ListenerKeepingANodeAliveMayBeRemovedWithIt) {
    // The first listener holds the only reference to a node that has a
    // listener of its own: letting go of the first destroys the node, which
    // removes the second while the removal is under way.
    RefPtr<Node> held(Node::create());
    listenOn(held.get(), "held");
    auto* owner = listenOn(child(scene_), "owner");
    // The capture copies the reference into the handler, and so into the listener. This has to
    // happen before `held` is cleared below, or nothing lasting would keep the node alive.
    owner->onTouchEnded = [keep = held](Touch*, Event*) {};
    held = nullptr;
    // Lets go of the pool's reference too, leaving the handler's copy as the last one.
    frame();
    // One listener is named, but two disappear, which is why the count falls from 2 to 0. The
    // touch sent afterwards shows that the dispatcher still works after the nested removal.
    events()->removeEventListener(owner);
    EXPECT_EQ(events()->listenerCount(), 0u);
    listenOn(child(scene_), "after");
    EXPECT_EQ(beganOrder(), Names{"after"});
}

struct Outsider {
    const char* label;
    Node* (*place)(Scene* running); // answers the node to listen on
};

class OutsideTheRunningScene : public DispatchTest, public ::testing::WithParamInterface<Outsider> {};

TEST_P(OutsideTheRunningScene, ListenerHearsNothing) {
    Node* n = GetParam().place(scene_);
    listenOn(n, "outsider", true);
    // A second kind of listener on the same node, to show that the rule is not peculiar to
    // touches.
    auto* key = EventListenerKeyboard::create();
    key->onKeyReleased = [this](EventKeyboard::KeyCode, Event*) { heard_.push_back("outsider:key"); };
    events()->addEventListenerWithSceneGraphPriority(key, n);
    listenOn(child(scene_), "insider");
    EXPECT_EQ(beganOrder(), Names{"insider"});
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    // Still the log of the tap above: the insider claims nothing and so logged only the beginning,
    // and the key release added no entry.
    EXPECT_EQ(heard_, (Names{"insider:began"}));
}

// No frame runs in this test before its checks, so the pool's reference is enough to keep the node
// alive.
Node* detached(Scene*) { return Node::create(); }
// This node does have a scene at its root, which shows that belonging to some scene is not enough;
// it has to be the running one.
Node* inAnotherScene(Scene*) {
    Scene* other = Scene::create();
    Node* n = Node::create();
    other->addChild(n);
    return n;
}
Node* removedFromTheScene(Scene* running) {
    Node* n = Node::create(); // the pool keeps it alive through the test
    running->addChild(n);
    n->removeFromParent();
    return n;
}

Node* inTheNotificationNode(Scene*) {
    // Drawn over the scene and running, yet not part of it.
    Node* overlay = Node::create();
    Director::getInstance()->setNotificationNode(overlay);
    Node* n = Node::create();
    overlay->addChild(n);
    return n;
}

INSTANTIATE_TEST_SUITE_P(Cases, OutsideTheRunningScene,
                         ::testing::Values(Outsider{"NeverAdded", detached}, Outsider{"InAnotherScene", inAnotherScene},
                                           Outsider{"RemovedFromTheScene", removedFromTheScene},
                                           Outsider{"InTheNotificationNode", inTheNotificationNode}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(DispatchTest, ClaimerTakenOutOfTheSceneHearsNoEnd) {
    Node* n = child(scene_);
    listenOn(n, "n", true);
    touch(Phase::Began);
    // Keeps the node, and with it the listener's registration, alive. What silences the listener
    // is therefore leaving the scene and not the node's destruction.
    RefPtr<Node> keep(n);
    n->removeFromParent();
    touch(Phase::Moved);
    touch(Phase::Ended);
    EXPECT_EQ(heard_, Names{"n:began"});
}

// Changes to the tree after the order was first worked out.
struct TreeChange {
    const char* label;
    // The cases pass lambdas without captures, since only those convert to a function pointer;
    // everything they work on comes in through the arguments.
    void (*apply)(Node* scene, Node* back, Node* front);
    Names order;
};

class OrderFollowsTheTree : public DispatchTest, public ::testing::WithParamInterface<TreeChange> {};

TEST_P(OrderFollowsTheTree, AfterAChange) {
    Node* back = child(scene_);
    Node* front = child(scene_);
    listenOn(back, "back");
    listenOn(front, "front");
    // Makes the dispatcher work out an order before the tree changes, so that an order kept from
    // before the change would show up in the second check.
    ASSERT_EQ(beganOrder(), (Names{"front", "back"}));
    GetParam().apply(scene_, back, front);
    EXPECT_EQ(beganOrder(), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OrderFollowsTheTree,
    ::testing::Values(
        TreeChange{"LocalZ", [](Node*, Node* back, Node*) { back->setLocalZOrder(1); }, {"back", "front"}},
        TreeChange{"GlobalZ", [](Node*, Node* back, Node*) { back->setGlobalZOrder(0.5f); }, {"back", "front"}},
        TreeChange{"AddedAgain",
                   [](Node* scene, Node* back, Node*) {
                       // Holds the node while it has no parent. If it were destroyed here, its
                       // listener would go with it and there would be nothing left to order.
                       RefPtr<Node> keep(back);
                       back->removeFromParent();
                       scene->addChild(back);
                   },
                   {"back", "front"}},
        TreeChange{"MovedUnderANegativeZParent",
                   [](Node* scene, Node*, Node* front) {
                       RefPtr<Node> keep(front);
                       front->removeFromParent();
                       Node* holder = Node::create();
                       // The moved node keeps its own z of 0, but its parent now lies behind the
                       // scene's other children, and that takes it behind `back`.
                       scene->addChild(holder, -1);
                       holder->addChild(front);
                   },
                   {"back", "front"}},
        TreeChange{"AncestorReordered",
                   [](Node* scene, Node* back, Node* front) {
                       // Both under holders, `front` under the later one; once that
                       // order has been heard, the other holder comes forward.
                       Node* h1 = Node::create();
                       Node* h2 = Node::create();
                       scene->addChild(h1);
                       scene->addChild(h2);
                       // Each node is held only for its own move. Afterwards h1 contains `back`
                       // and h2 contains `front`, so the order is still front first.
                       for (auto [n, h] : {std::pair{back, h1}, std::pair{front, h2}}) {
                           RefPtr<Node> keep(n);
                           n->removeFromParent();
                           h->addChild(n);
                       }
                       // Has the new arrangement sorted before the last change. Without this tap a
                       // single sort at the end would cover both steps and say nothing about
                       // reordering an ancestor.
                       tap();
                       h1->setLocalZOrder(1);
                   },
                   {"back", "front"}},
        TreeChange{"UnrelatedNodesAdded",
                   [](Node* scene, Node*, Node*) {
                       // These nodes lie in front of both others but have no listeners, so the
                       // order heard must stay as it was.
                       for (int i = 0; i < 3; ++i)
                           scene->addChild(Node::create(), 5);
                   },
                   {"front", "back"}}),
    [](const auto& info) { return std::string(info.param.label); });

// A listener may be registered on a scene that is not running yet: it stays silent and starts to
// hear without a second registration. The old scene's listener falls silent at the same frame.
TEST_F(DispatchTest, NewRunningSceneIsHeardOnceItRuns) {
    listenOn(child(scene_), "old");
    Scene* next = Scene::create();
    listenOn(child(next), "new");
    EXPECT_EQ(beganOrder(), Names{"old"});
    Director::getInstance()->replaceScene(next);
    EXPECT_EQ(beganOrder(), Names{"old"}) << "the change happens at the next frame";
    frame();
    EXPECT_EQ(beganOrder(), Names{"new"});
}

TEST_F(DispatchTest, DisabledDispatcherDeliversNothing) {
    listenOn(child(scene_), "n", true);
    auto* key = EventListenerKeyboard::create();
    key->onKeyPressed = [this](EventKeyboard::KeyCode, Event*) { heard_.push_back("key"); };
    events()->addEventListenerWithFixedPriority(key, 3);
    events()->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([this](Acceleration*, Event*) { heard_.push_back("tilt"); }), 1);
    events()->addEventListenerWithFixedPriority(
        EventListenerCustom::create("ping", [this](EventCustom*) { heard_.push_back("ping"); }), 1);

    touch(Phase::Began); // held across the switch
    events()->setEnabled(false);
    // Neither the move nor the end is delivered, but the end still closes the touch. The listener
    // is not told of it, not even by a cancellation.
    touch(Phase::Moved);
    touch(Phase::Ended);
    tap(2);
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
    events()->dispatchAcceleration(Acceleration{0.1, 0.2, 0.3, 0});
    events()->dispatchCustomEvent("ping");
    EXPECT_EQ(heard_, Names{"n:began"});

    events()->setEnabled(true);
    touch(Phase::Moved); // the first touch ended while disabled: nobody holds it now
    EXPECT_EQ(heard_, Names{"n:began"});
    // Shows that the key listener was in place all along, so its silence before came from the
    // disabled dispatcher.
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
    EXPECT_EQ(heard_, (Names{"n:began", "key"}));
}

// The fade lasts 0.5 s, or 15 frames of a thirtieth. At the last check in the loop ten frames have
// run, about a third of a second, so the transition is still under way.
TEST_F(DispatchTest, NothingIsHeardDuringAFadeTransition) {
    listenOn(child(scene_), "old");
    listenAt(1, "fixed"); // belongs to no scene: only the disabled dispatcher keeps it quiet
    Scene* next = Scene::create();
    listenOn(child(next), "new");
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
    frame();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(beganOrder(), Names{}) << "frame " << i << " of the fade";
        frame();
    }
    // Runs the fade to its end. The limit of ten more frames keeps a transition that never
    // finishes from hanging the test; the assertion below then reports it.
    for (int i = 0; i < 10 && Director::getInstance()->getRunningScene() != next; ++i)
        frame();
    ASSERT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(beganOrder(), (Names{"new", "fixed"}));
}

TEST_F(DispatchTest, KeysArriveWithTheirPhaseAndCanBeStopped) {
    Names keys;
    // The name is copied into the handlers because the parameter is a reference that ends with
    // this call. `keys` is captured by reference, as keys are sent only while the test body runs.
    auto keyListener = [&](const std::string& name, bool stop) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [&keys, name](EventKeyboard::KeyCode k, Event*) {
            keys.push_back(name + " pressed " + std::to_string(int(k)));
        };
        l->onKeyReleased = [&keys, name, stop](EventKeyboard::KeyCode k, Event* e) {
            keys.push_back(name + " released " + std::to_string(int(k)));
            // Only the release is stopped. "late" therefore hears the press but not the release,
            // which also shows that stopping one event does not affect another.
            if (stop) e->stopPropagation();
        };
        return l;
    };
    events()->addEventListenerWithFixedPriority(keyListener("late", false), 3);
    events()->addEventListenerWithSceneGraphPriority(keyListener("graph", true), child(scene_));
    const int back = int(EventKeyboard::KeyCode::KEY_BACK);
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, true);
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    const std::string b = std::to_string(back);
    EXPECT_EQ(keys, (Names{"graph pressed " + b, "late pressed " + b, "graph released " + b}));
}

TEST_F(DispatchTest, TiltAndCustomEventsReachTheirListeners) {
    std::vector<double> tilts;
    auto* tilt = EventListenerAcceleration::create([&](Acceleration* a, Event*) {
        tilts.insert(tilts.end(), {a->x, a->y, a->z});
        a->x = 99; // a listener's changes stay its own
    });
    events()->addEventListenerWithSceneGraphPriority(tilt, child(scene_));
    events()->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create([&](Acceleration* a, Event*) { tilts.push_back(a->x); }), 1);
    // The scene graph listener hears first and notes three values; the fixed one then adds its x,
    // still 0.25 although the first handler wrote 99 into its own event.
    events()->dispatchAcceleration(Acceleration{0.25, -0.5, 1, 3});
    EXPECT_EQ(tilts, (std::vector<double>{0.25, -0.5, 1, 0.25}));

    Names custom;
    int payload = 7;
    for (const char* name : {"ping", "pong", "ping"}) {
        auto* l = EventListenerCustom::create(name, [&custom, name](EventCustom* e) {
            // The payload arrives as an untyped pointer, so sender and listener must agree that it
            // is an int, and it has to stay valid during the dispatch.
            custom.push_back(std::string(name) + "=" + std::to_string(*static_cast<int*>(e->getUserData())));
        });
        events()->addEventListenerWithFixedPriority(l, 1);
    }
    events()->dispatchCustomEvent("ping", &payload);
    EXPECT_EQ(custom, (Names{"ping=7", "ping=7"}));
    // Removes both "ping" listeners at once; "pong" stays, so only the last dispatch below adds an
    // entry.
    events()->removeCustomEventListeners("ping");
    events()->dispatchCustomEvent("ping", &payload);
    events()->dispatchCustomEvent("pong", &payload);
    EXPECT_EQ(custom, (Names{"ping=7", "ping=7", "pong=7"}));
}

// Disabling keeps the registration: the listener is heard again in its place without being added
// anew.
TEST_F(DispatchTest, DisabledListenerHearsNothingUntilEnabledAgain) {
    auto* l = listenOn(child(scene_), "n", true);
    l->setEnabled(false);
    EXPECT_EQ(beganOrder(), Names{});
    l->setEnabled(true);
    EXPECT_EQ(beganOrder(), Names{"n"});
}

// Four calls are refused, with one log entry each: two register a listener that is already
// registered, one passes no node and one no listener. None of them moves the first registration or
// adds to the count.
TEST_F(DispatchTest, BadRegistrationsAreLoggedAndIgnored) {
    auto* l = listenOn(child(scene_), "n");
    events()->addEventListenerWithSceneGraphPriority(l, scene_);
    events()->addEventListenerWithFixedPriority(l, 1);
    events()->addEventListenerWithSceneGraphPriority(toucher("orphan"), nullptr);
    events()->addEventListenerWithFixedPriority(nullptr, 1);
    EXPECT_EQ(events()->listenerCount(), 1u);
    EXPECT_EQ(trace_.logs().size(), 4u);
    EXPECT_EQ(beganOrder(), Names{"n"}) << "heard once, where it was first registered";
}

TEST_F(DispatchTest, RemovingByTypeKeepsTheOtherTypes) {
    listenOn(child(scene_), "n");
    auto* key = EventListenerKeyboard::create();
    int keys = 0;
    key->onKeyReleased = [&](EventKeyboard::KeyCode, Event*) { ++keys; };
    events()->addEventListenerWithFixedPriority(key, 3);
    // Goes by the listener's kind, whichever way it was registered: the touch listener on the node
    // goes, while the keyboard listener still counts its one release.
    events()->removeEventListenersForType(EventListener::Type::TouchOneByOne);
    EXPECT_EQ(beganOrder(), Names{});
    events()->dispatchKey(EventKeyboard::KeyCode::KEY_BACK, false);
    EXPECT_EQ(keys, 1);
}

} // namespace
