// Scene files: the node tree they describe, named lookups, and their timelines.
#include "TestNames.h"
#include "loader_fixture.h"

#include "engine/action/ActionTimeline.h"
#include "engine/content/CSLoader.h"
#include "engine/scene/Button.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"

#include <string>

using namespace engine;

namespace {

// A small character: a bone chain down to the eye, an arm, a button and a
// particle node; three animations on separate frame ranges.
const char* kGirl = R"({
  "format": "lustrafel-scene", "version": 1,
  "root": {"name": "girl", "size": [200, 300], "children": [
    {"name": "centerBone", "position": [100, 150], "children": [
      {"name": "headBone", "position": [0, 80], "children": [
        {"name": "lenzBone", "children": [
          {"name": "lens", "type": "sprite", "texture": "eye.png", "position": [5, 6], "z": 3}]}]},
      {"name": "arm", "type": "sprite", "texture": "arm.png", "anchor": [0, 0.5], "rotation": 30,
       "opacity": 128, "visible": false, "scale": [2, 0.5], "tag": 7, "z": -1}]},
    {"name": "btn", "type": "button", "normal": "btn.png", "size": [80, 40], "position": [50, 50]},
    {"name": "sparkle", "type": "particle", "particle": "spark.plist", "position": [10, 20]}]},
  "timeline": {"fps": 60, "duration": 120,
    "animations": [{"name": "eyeBlink", "start": 0, "end": 40},
                   {"name": "armAni", "start": 50, "end": 90},
                   {"name": "lipsAni", "start": 100, "end": 120}],
    "tracks": [
      {"node": "lens", "property": "position", "frames": [{"frame": 0, "value": [0, 0]}, {"frame": 40, "value": [40, 0]}]},
      {"node": "lens", "property": "visible",
       "frames": [{"frame": 0, "value": true}, {"frame": 20, "value": false}, {"frame": 30, "value": true}]},
      {"node": "arm", "property": "rotation", "frames": [{"frame": 50, "value": 0}, {"frame": 90, "value": 80}]},
      {"node": "arm", "property": "opacity",
       "frames": [{"frame": 50, "value": 0}, {"frame": 70, "value": 200, "tween": false}]},
      {"node": "headBone", "property": "scale", "frames": [{"frame": 100, "value": [1, 1]}, {"frame": 120, "value": [2, 2]}]}
    ]}
})";

// A small endless emitter: the tree test expects the maximum of 10 back as its total, and expects
// it to be active right after loading.
const char* kParticle = R"(<?xml version="1.0"?><plist version="1.0"><dict>
  <key>maxParticles</key><integer>10</integer><key>particleLifespan</key><real>1</real>
  <key>duration</key><real>-1</real></dict></plist>)";

// Fixture that writes the girl's scene file with the pictures and particle file it names. Tests
// about the tree load it directly; tests about time use loadGirlInScene() and then
// attachTimeline(), since a timeline moves only as an action on a node in the running scene.
class SceneFileTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        writePng("eye.png", 12, 10);
        writePng("arm.png", 30, 8);
        writePng("btn.png", 64, 32);
        write("spark.plist", kParticle);
        write("girl1.csb", kGirl);
    }

    // The girl in a running scene, with a timeline of her file running on her.
    ActionTimeline* attachTimeline(Node* girl) {
        // Every call makes a new timeline, so several calls put independent players on the same
        // tree.
        ActionTimeline* t = CSLoader::createTimeline("girl1.csb");
        EXPECT_NE(t, nullptr);
        // A timeline is an action like others: frames() advances it, and stopAllActions() on the
        // node drops it.
        girl->runAction(t);
        return t;
    }

    // Starts a new scene and puts a freshly loaded girl in it. The scene has to run, or frames()
    // would not advance her timelines.
    Node* loadGirlInScene() {
        Scene* s = runScene();
        Node* girl = CSLoader::createNode("girl1.csb");
        EXPECT_NE(girl, nullptr);
        s->addChild(girl);
        return girl;
    }

    // Walks down one direct child at a time and gives null as soon as a link is missing. It does
    // not use findDescendant(), so the two can be checked against each other.
    static Node* lensOf(Node* girl) {
        Node* n = girl->getChildByName("centerBone");
        n = n ? n->getChildByName("headBone") : nullptr;
        n = n ? n->getChildByName("lenzBone") : nullptr;
        return n ? n->getChildByName("lens") : nullptr;
    }
};

TEST_F(SceneFileTest, TreeHasItsNodesTypesAndProperties) {
    Node* girl = CSLoader::createNode("girl1.csb");
    ASSERT_NE(girl, nullptr);
    EXPECT_EQ(girl->getName(), "girl");
    EXPECT_EQ(girl->getContentSize(), Size(200, 300));
    EXPECT_EQ(girl->getAnchorPoint(), Vec2(0, 0)) << "plain nodes default to the corner";
    // Fatal, with the three being the bone, the button and the particle node; the arm and the lens
    // are deeper down.
    ASSERT_EQ(girl->getChildrenCount(), 3u);

    Node* lens = lensOf(girl);
    ASSERT_NE(lens, nullptr) << "the bone chain leads to the eye";
    EXPECT_EQ(lens, girl->findDescendant("lens"));
    auto* lensSprite = dynamic_cast<Sprite*>(lens);
    ASSERT_NE(lensSprite, nullptr);
    EXPECT_EQ(lensSprite->getFileName(), "eye.png");
    EXPECT_EQ(lens->getContentSize(), Size(12, 10)) << "a sprite takes its picture's size";
    EXPECT_EQ(lens->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // This is the position from the tree. The first key of the position track, (0, 0), must not
    // show, because no timeline has been attached.
    EXPECT_EQ(lens->getPosition(), Vec2(5, 6));
    EXPECT_EQ(lens->getLocalZOrder(), 3);

    Node* arm = girl->findDescendant("arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->getParent(), girl->getChildByName("centerBone"));
    EXPECT_EQ(arm->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_FLOAT_EQ(arm->getRotation(), 30);
    EXPECT_EQ(arm->getOpacity(), 128);
    EXPECT_FALSE(arm->isVisible());
    EXPECT_FLOAT_EQ(arm->getScaleX(), 2);
    EXPECT_FLOAT_EQ(arm->getScaleY(), 0.5f);
    EXPECT_EQ(arm->getTag(), 7);
    EXPECT_EQ(arm->getLocalZOrder(), -1);
    // The file lists headBone before the arm, so the arm comes first only if children are ordered
    // by z.
    EXPECT_EQ(girl->getChildByName("centerBone")->getChildren().front(), arm) << "z -1 is drawn first";

    auto* btn = dynamic_cast<Button*>(girl->getChildByName("btn"));
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getContentSize(), Size(80, 40)) << "a button's size is its touch box";
    // The button is anchored at its centre: 50 - 40 = 10 and 50 - 20 = 30 give the lower left
    // corner.
    EXPECT_EQ(btn->getBoundingBox(), Rect(10, 30, 80, 40));

    auto* sparkle = dynamic_cast<ParticleSystemQuad*>(girl->getChildByName("sparkle"));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getPosition(), Vec2(10, 20));
    EXPECT_EQ(sparkle->getTotalParticles(), 10);
    EXPECT_TRUE(sparkle->isActive());

    EXPECT_EQ(girl->getChildByName("lens"), nullptr) << "getChildByName looks at direct children only";
    EXPECT_EQ(girl->findDescendant("nobody"), nullptr);
}

TEST_F(SceneFileTest, EachLoadGivesItsOwnTreeAndTimeline) {
    Node* a = CSLoader::createNode("girl1.csb");
    Node* b = CSLoader::createNode("girl1.csb");
    ASSERT_TRUE(a && b);
    // Nodes and timelines must not be shared between loads, or playing on one girl would move the
    // other.
    EXPECT_NE(a, b);
    EXPECT_NE(a->findDescendant("lens"), b->findDescendant("lens"));
    ActionTimeline* t1 = CSLoader::createTimeline("girl1.csb");
    ActionTimeline* t2 = CSLoader::createTimeline("girl1.csb");
    ASSERT_TRUE(t1 && t2);
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(t1->IsAnimationInfoExists("armAni"));
    EXPECT_FALSE(t1->IsAnimationInfoExists("walk"));
    const AnimationInfo arm = t1->getAnimationInfo("armAni");
    // The indexes are frames of the whole timeline, not counted from the start of the animation.
    EXPECT_EQ(arm.startIndex, 50);
    EXPECT_EQ(arm.endIndex, 90);
    EXPECT_EQ(t1->getDuration(), 120);
}

TEST_F(SceneFileTest, PlayingOnceEndsOnTheLastFrameAndCallsBackOnce) {
    Node* girl = loadGirlInScene();
    ActionTimeline* t = attachTimeline(girl);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->play("eyeBlink", false);
    Node* lens = girl->findDescendant("lens");
    // No frames() call has been made since play(), and the lens was loaded at (5, 6), so play()
    // itself must apply the first frame.
    EXPECT_EQ(lens->getPosition(), Vec2(0, 0)) << "play shows the first frame at once";

    frames(10); // 60 fps timeline on a 30 fps clock: two timeline frames a frame
    EXPECT_EQ(t->getCurrentFrame(), 20);
    // The keys are x = 0 at frame 0 and x = 40 at frame 40, so in this stretch x equals the frame
    // number.
    EXPECT_NEAR(lens->getPositionX(), 20, 1e-3) << "tweened halfway";
    EXPECT_FALSE(lens->isVisible()) << "the jump key at frame 20 is reached";
    EXPECT_TRUE(t->isPlaying());

    // 20 clock frames make 40 timeline frames, which lands exactly on the end of eyeBlink.
    frames(10);
    EXPECT_EQ(t->getCurrentFrame(), 40);
    EXPECT_EQ(lens->getPosition(), Vec2(40, 0));
    EXPECT_FALSE(t->isPlaying());
    EXPECT_EQ(calls, 1);

    frames(10);
    EXPECT_EQ(t->getCurrentFrame(), 40) << "stays on the last frame";
    // Time keeps running after the end, so this would catch a callback repeated on later frames.
    EXPECT_EQ(calls, 1);
}

TEST_F(SceneFileTest, LoopingWrapsToTheStart) {
    Node* girl = loadGirlInScene();
    ActionTimeline* t = attachTimeline(girl);
    int calls = 0;
    t->setLastFrameCallFunc([&] { ++calls; });
    t->play("eyeBlink", true);
    Node* lens = girl->findDescendant("lens");

    // The visible track switches off at frame 20 and on again at 30.
    frames(12); // frame 24: inside the hidden stretch
    EXPECT_FALSE(lens->isVisible());
    // 25 clock frames are 50 timeline frames, and the range 0 to 40 is 40 long, so 50 - 40 = 10.
    frames(13); // frame 50 wraps to 10
    EXPECT_EQ(t->getCurrentFrame(), 10);
    EXPECT_NEAR(lens->getPositionX(), 10, 1e-3);
    // At frame 24 the lens was hidden, and the key at 30 was passed in the same run. At frame 10
    // the key that holds is the one at frame 0, whose value is true.
    EXPECT_TRUE(lens->isVisible()) << "the key at frame 0 is applied again after the wrap";
    EXPECT_TRUE(t->isPlaying());
    EXPECT_EQ(calls, 0) << "a loop never reaches its end";
}

TEST_F(SceneFileTest, GoToFrameAndPauseShowsThatFrameAndStays) {
    // Before and after the timeline is attached to its tree.
    for (bool attachFirst : {true, false}) {
        SCOPED_TRACE(attachFirst ? "attached first" : "paused before attaching");
        Node* girl = loadGirlInScene();
        ActionTimeline* t = CSLoader::createTimeline("girl1.csb");
        ASSERT_NE(t, nullptr);
        if (attachFirst) girl->runAction(t);
        t->gotoFrameAndPause(30);
        // In this order the frame is chosen while the timeline has no tree. runAction() must then
        // apply frame 30 itself, because the checks come before the clock moves.
        if (!attachFirst) girl->runAction(t);
        Node* lens = girl->findDescendant("lens");
        Node* arm = girl->findDescendant("arm");
        EXPECT_NEAR(lens->getPositionX(), 30, 1e-3);
        // The rotation track begins at frame 50, so at frame 30 the arm keeps the 30 degrees from
        // its node description. That both numbers are 30 is a coincidence.
        EXPECT_FLOAT_EQ(arm->getRotation(), 30) << "a track before its first key frame leaves the node as loaded";
        frames(10);
        EXPECT_EQ(t->getCurrentFrame(), 30);
        EXPECT_FALSE(t->isPlaying());
        EXPECT_NEAR(lens->getPositionX(), 30, 1e-3);
        // Drops the running scene so that the second pass starts with a new Director. The pointers
        // of this pass must not be used after it.
        Director::destroyInstance();
    }
}

// The timelines share all tracks but stand on different frames, so each must write to a node only
// where its own range has something to say. Otherwise the last one updated would overwrite the
// others.
TEST_F(SceneFileTest, ThreeTimelinesOfOneFilePlayDifferentAnimationsOnOneTree) {
    Node* girl = loadGirlInScene();
    ActionTimeline* blink = attachTimeline(girl);
    ActionTimeline* arm = attachTimeline(girl);
    ActionTimeline* lips = attachTimeline(girl);
    lips->play("lipsAni", false);
    blink->play("eyeBlink", true);
    arm->play("armAni", true);
    Node* lens = girl->findDescendant("lens");
    Node* armNode = girl->findDescendant("arm");
    Node* head = girl->findDescendant("headBone");

    // 18 timeline frames on: blink is at 0 + 18 and arm at 50 + 18, two frames short of the
    // opacity key at 70.
    frames(9);
    EXPECT_EQ(blink->getCurrentFrame(), 18);
    EXPECT_EQ(arm->getCurrentFrame(), 68);
    // The flag belongs to the key at 70 and governs the stretch leading up to it, so the value of
    // the key at 50 holds until then.
    EXPECT_EQ(armNode->getOpacity(), 0) << "a key frame without tween is a jump, not a blend";
    frames(1);
    EXPECT_NEAR(lens->getPositionX(), 20, 1e-3);
    // Frame 70 is halfway between the keys at 50 and 90, so half of 80 degrees.
    EXPECT_NEAR(armNode->getRotation(), 40, 1e-3);
    EXPECT_EQ(armNode->getOpacity(), 200);
    // lipsAni is 20 timeline frames long, from 100 to 120, so it reaches its last key on this very
    // frame and stops.
    EXPECT_FLOAT_EQ(head->getScaleX(), 2);
    EXPECT_FALSE(lips->isPlaying());
    EXPECT_TRUE(blink->isPlaying());
    EXPECT_TRUE(arm->isPlaying());

    frames(15); // the blink loop wraps; the arm goes on undisturbed
    EXPECT_EQ(blink->getCurrentFrame(), 10);
    // 25 clock frames are 50 timeline frames. The arm's range is 40 long and starts at 50, so the
    // remainder of 10 puts it at frame 60.
    EXPECT_EQ(arm->getCurrentFrame(), 50 + 50 % 40);
    // The arm's timeline stands at 60, past the last lens key at 40. It must not write x = 40 over
    // the value that blink has just set.
    EXPECT_NEAR(lens->getPositionX(), 10, 1e-3);
    // Ten of the 40 frames between the keys: a quarter of 80 degrees.
    EXPECT_NEAR(armNode->getRotation(), 20, 1e-3);
    EXPECT_FLOAT_EQ(head->getScaleX(), 2) << "the finished lips animation is not disturbed by the others";
}

TEST_F(SceneFileTest, PauseResumeSpeedAndUnknownNames) {
    Node* girl = loadGirlInScene();
    ActionTimeline* t = attachTimeline(girl);
    // A name the file does not have is logged and starts nothing; the timeline can still be played
    // afterwards.
    t->play("nope", false);
    EXPECT_FALSE(t->isPlaying());
    EXPECT_TRUE(logged("no animation named nope"));

    // Half speed makes the 60 fps timeline advance one frame per clock frame, so the numbers below
    // equal the frames stepped.
    t->setTimeSpeed(0.5f);
    t->play("eyeBlink", false);
    frames(10);
    EXPECT_EQ(t->getCurrentFrame(), 10);
    t->pause();
    frames(5);
    EXPECT_EQ(t->getCurrentFrame(), 10);
    // Playing goes on from frame 10, and the five frames spent paused are not made up for.
    t->resume();
    frames(5);
    EXPECT_EQ(t->getCurrentFrame(), 15);

    // The node's reference goes away with stopAllActions(), so the test needs its own to keep t
    // alive for the calls that follow. The release() at the end balances it.
    t->retain();
    girl->stopAllActions(); // the timeline is dropped; using it no longer touches the tree
    // There is nothing to check afterwards; playing a dropped timeline only has to get through its
    // frames.
    t->play("eyeBlink", false);
    frames(2);
    t->release();
}

TEST_F(SceneFileTest, PlayingAFileWithoutTimelineDoesNothing) {
    write("plain.csb", R"({"root": {"name": "r", "children": [{"name": "a"}]}})");
    Scene* s = runScene();
    Node* n = CSLoader::createNode("plain.csb");
    ActionTimeline* t = CSLoader::createTimeline("plain.csb");
    // A file without a timeline still gives a timeline object, just one without animations or
    // tracks.
    ASSERT_TRUE(n && t);
    s->addChild(n);
    n->runAction(t);
    t->play("anything", true);
    t->gotoFrameAndPause(5);
    frames(3);
    EXPECT_FALSE(t->isPlaying());
}

// One faulty scene file and what should come of it. The distinction is whether the file is
// unusable as a whole or has single bad members in an otherwise usable tree.
struct BadFile {
    const char* label;
    const char* text; // null: the file does not exist
    // False means that both the node and the timeline must be empty.
    bool givesNode;
    // Part of the expected log line; null skips the check.
    const char* logPart;
};

class SceneFileBadInput : public SceneFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneFileBadInput, IsLoggedAndGivesAnEmptyNodeOrDefaults) {
    const BadFile& c = GetParam();
    // With a null text nothing is written, so the loader really meets a missing file.
    if (c.text) write("bad.csb", c.text);
    Scene* s = runScene();
    Node* node = CSLoader::createNode("bad.csb");
    ActionTimeline* timeline = CSLoader::createTimeline("bad.csb");
    ASSERT_NE(node, nullptr) << "never null";
    ASSERT_NE(timeline, nullptr) << "never null";
    if (!c.givesNode) { // an unusable file gives an empty node and an empty timeline
        EXPECT_TRUE(node->getChildren().empty());
        EXPECT_EQ(node->getName(), "");
        EXPECT_TRUE(timeline->getData().animations.empty());
        EXPECT_TRUE(timeline->getData().tracks.empty());
    }
    if (c.logPart) {
        EXPECT_TRUE(logged(c.logPart)) << "expected a log line with: " << c.logPart;
    }
    // What came through is usable, an empty stand-in too.
    s->addChild(node);
    node->runAction(timeline);
    // Several cases have no animation called "a", and in the broken timeline it ends before it
    // starts. Neither may upset play() or the frames after it.
    timeline->play("a", true);
    frames(3);
}

// Gives a root with depth levels of children below it. For depth 2 that is {"root": {"children":
// [{"children": [{}]}]}}, with an empty object as the innermost node.
std::string deepNesting(int depth) {
    std::string s = R"({"root": )";
    for (int i = 0; i < depth; ++i)
        s += R"({"children": [)";
    s += "{}";
    for (int i = 0; i < depth; ++i)
        s += "]}";
    return s + "}";
}

// BadFile keeps just the pointer from c_str(), so the strings have to live at namespace scope; a
// temporary would be gone before the test reads it.
const std::string kTooDeep = deepNesting(200);
// The pair brackets the nesting limit: 40 levels must load and 200 must be refused.
const std::string kDeepButFine = deepNesting(40);

// The cases with false fail before there is a root node to build. Those with true have a usable
// root, so the loader keeps what it can and logs the rest. The broken timeline holds several
// faults at once, and the log is checked for just one of them, the track for a node that is not in
// the tree.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileBadInput,
    ::testing::Values(
        BadFile{"missing", nullptr, false, "missing content file: bad.csb"},
        BadFile{"empty", "", false, "not valid JSON"},
        BadFile{"truncated", R"({"root": {"name": "a", "children": [{"name": )", false, "not valid JSON"},
        BadFile{"garbage", "\x89PNG\r\n\x1a\n\x00\x01", false, "not valid JSON"},
        BadFile{"array document", "[1, 2]", false, "not an object"},
        BadFile{"no root", R"({"timeline": {}})", false, "no root node"},
        BadFile{"root not an object", R"({"root": [1]})", false, "no root node"},
        BadFile{"too deep", kTooDeep.c_str(), false, "nested more than"},
        BadFile{"deep but within limits", kDeepButFine.c_str(), true, nullptr},
        BadFile{"members of the wrong type",
                R"({"root": {"name": 5, "type": "robot", "position": "here", "scale": [1], "opacity": 900,
                    "visible": "yes", "z": [], "children": {"a": 1}}})",
                true, "should be"},
        BadFile{"child that is not a node", R"({"root": {"children": [3, {"name": "ok"}]}})", true,
                "an array of nodes"},
        BadFile{"missing pictures", R"({"root": {"type": "sprite", "texture": "none.png"}})", true,
                "missing content file: none.png"},
        BadFile{
            "broken timeline",
            R"({"root": {"name": "a"}, "timeline": {"fps": -3, "animations": [{"name": "a", "start": 9, "end": 2}, 7],
                    "tracks": [{"node": "a", "property": "colour", "frames": []},
                               {"node": "ghost", "property": "position", "frames": [{"frame": 0, "value": [1, 2]}]},
                               {"node": "a", "property": "opacity", "frames": [{"frame": -1, "value": 3}, {"value": 2}, 5]}]}})",
            true, "a track names the node \"ghost\""},
        BadFile{"timeline of the wrong type", R"({"root": {}, "timeline": "soon"})", true,
                "\"timeline\" should be an object"}),
    NameFromLabel());

TEST_F(SceneFileTest, WrongTypedMembersKeepTheirDefaults) {
    // Good and bad members are mixed in one node on purpose, so that a loader giving up at the
    // first bad one would lose the position or the child.
    write("odd.csb", R"({"root": {"name": "r", "position": [3, 4], "scale": "big", "opacity": "half",
                         "children": [{"name": "c", "type": "sprite", "anchor": [1]}]}})");
    Node* r = CSLoader::createNode("odd.csb");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getPosition(), Vec2(3, 4)) << "the good members still count";
    EXPECT_FLOAT_EQ(r->getScaleX(), 1);
    EXPECT_EQ(r->getOpacity(), 255);
    Node* c = r->getChildByName("c");
    ASSERT_NE(c, nullptr);
    // One number is not enough for an anchor, so the sprite keeps its default, the centre.
    EXPECT_EQ(c->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The message has to name both the node and the member, so that the place can be found in a
    // large scene file.
    EXPECT_TRUE(logged("node c: \"anchor\" should be two numbers"));
}

} // namespace
