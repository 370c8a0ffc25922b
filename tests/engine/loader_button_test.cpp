// Button widgets: which touches they take, what their listener hears, and
// listeners that remove things from inside the callback.
#include "TestNames.h"
#include "TouchCounter.h"
#include "loader_fixture.h"

#include "engine/content/CSLoader.h"
#include "engine/content/Texture2D.h"
#include "engine/core/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/RenderQueue.h"

#include <vector>

using namespace engine;
using TouchType = Button::TouchEventType;

namespace {

// Fixture with one button from a scene file, placed in front of a background touch listener.
// touch() feeds the dispatcher directly; events_ collects what the button's listener hears, and
// backgroundBegan_ counts the beginnings that got past the button. Between them they show who took
// a touch.
class ButtonTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        writePng("btn.png", 64, 32);
        writePng("btnDown.png", 64, 32, 0x2040ffff);
        // The button is centred on its position, so its touch box runs from 10 to 90 across and
        // from 30 to 70 up. It sits inside "panel" so that a parent can be hidden or faded without
        // touching the button itself.
        write("menu.csb", R"({"root": {"name": "menu", "children": [
            {"name": "panel", "children": [
              {"name": "Button_0", "type": "button", "normal": "btn.png", "pressed": "btnDown.png",
               "position": [50, 50], "size": [80, 40]}]}]}})");
        scene_ = runScene();
        // Behind the menu: a listener that sees whatever the button lets through.
        addBeganTouchCounter(scene_, backgroundBegan_, BeganTouch::Take);
        menu_ = CSLoader::createNode("menu.csb");
        // A fatal failure in SetUp makes the test body be skipped, so the tests can use menu_ and
        // button_ without checking them.
        ASSERT_NE(menu_, nullptr);
        scene_->addChild(menu_);
        button_ = dynamic_cast<Button*>(menu_->findDescendant("Button_0"));
        ASSERT_NE(button_, nullptr);
        button_->addTouchEventListener([this](Ref* sender, TouchType type) {
            EXPECT_EQ(sender, button_);
            events_.push_back(type);
        });
    }

    // Sends one phase of a touch at p. The second point is the same spot with y measured back from
    // 640, so (50, 50) goes along with (50, 590).
    static void touch(GLView::TouchPhase phase, Vec2 p) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 1, p, Vec2(p.x, 640 - p.y));
    }

    Scene* scene_ = nullptr;
    Node* menu_ = nullptr;
    Button* button_ = nullptr;
    std::vector<TouchType> events_;
    int backgroundBegan_ = 0;
};

using Phase = GLView::TouchPhase;

// One touch sequence, the events the listener should hear in order, and whether the background
// should see the touch begin.
struct Gesture {
    const char* label;
    std::vector<std::pair<Phase, Vec2>> steps;
    std::vector<TouchType> expected;
    bool reachesBackground;
};

// kEdge is the far corner of the touch box, 50 + 40 and 50 + 20, and still counts as a hit.
const Vec2 kInside(50, 50), kEdge(90, 70), kOutside(200, 200);

class ButtonGesture : public ButtonTest, public ::testing::WithParamInterface<Gesture> {};

TEST_P(ButtonGesture, ListenerHearsTheTouchesItTook) {
    for (const auto& [phase, at] : GetParam().steps)
        touch(phase, at);
    EXPECT_EQ(events_, GetParam().expected);
    EXPECT_EQ(backgroundBegan_ > 0, GetParam().reachesBackground) << "a taken touch is swallowed";
}

// Where the finger begins decides who gets the whole gesture. Once taken, moves outside the box
// still arrive as MOVED, and letting go out there gives CANCELED instead of ENDED. A touch that
// begins outside stays unheard even when it later moves in and ends on the button.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonGesture,
    ::testing::Values(
        Gesture{"tap", {{Phase::Began, kInside}, {Phase::Ended, kInside}}, {TouchType::BEGAN, TouchType::ENDED}, false},
        Gesture{"tap on the box edge",
                {{Phase::Began, kEdge}, {Phase::Ended, kEdge}},
                {TouchType::BEGAN, TouchType::ENDED},
                false},
        Gesture{"drag off and let go outside",
                {{Phase::Began, kInside}, {Phase::Moved, {52, 52}}, {Phase::Moved, kOutside}, {Phase::Ended, kOutside}},
                {TouchType::BEGAN, TouchType::MOVED, TouchType::MOVED, TouchType::CANCELED},
                false},
        Gesture{"cancelled",
                {{Phase::Began, kInside}, {Phase::Cancelled, kInside}},
                {TouchType::BEGAN, TouchType::CANCELED},
                false},
        Gesture{
            "begins outside", {{Phase::Began, kOutside}, {Phase::Moved, kInside}, {Phase::Ended, kInside}}, {}, true}),
    NameFromLabel());

TEST_F(ButtonTest, SwitchedOffOrHiddenButtonsLetTouchesThrough) {
    // Each entry takes a flag: false puts the button out of action, true restores it. Restoring
    // matters because the next entry starts from the same button and must fail for its own reason
    // alone.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> switches = {
        {"enabled", [this](bool on) { button_->setEnabled(on); }},
        {"touch enabled", [this](bool on) { button_->setTouchEnabled(on); }},
        {"parent visible", [this](bool on) { menu_->getChildByName("panel")->setVisible(on); }},
        {"not scaled to nothing", [this](bool on) { button_->setScale(on ? 1 : 0); }},
        {"opaque", [this](bool on) { button_->setOpacity(on ? 255 : 0); }},
        {"parent opaque", [this](bool on) { menu_->getChildByName("panel")->setOpacity(on ? 255 : 0); }},
    };
    for (const auto& [label, set] : switches) {
        SCOPED_TRACE(label);
        events_.clear();
        // Both records are reset per entry, so the count of 1 below belongs to this switch.
        backgroundBegan_ = 0;
        set(false);
        touch(Phase::Began, kInside);
        touch(Phase::Ended, kInside);
        EXPECT_TRUE(events_.empty());
        EXPECT_EQ(backgroundBegan_, 1);
        set(true);
        touch(Phase::Began, kInside);
        touch(Phase::Ended, kInside);
        // The extra parentheses keep the commas inside the braces from being read as further macro
        // arguments.
        EXPECT_EQ(events_, (std::vector<TouchType>{TouchType::BEGAN, TouchType::ENDED}));
    }
}

TEST_F(ButtonTest, ReactingToTheFirstEventByRemovingEveryListener) {
    // The way a level button leaves its scene: whatever event comes first.
    int reactions = 0;
    // This takes the place of the listener set in SetUp, so events_ is not filled here.
    button_->addTouchEventListener([&](Ref*, TouchType) {
        ++reactions;
        Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    });
    touch(Phase::Began, kInside);
    touch(Phase::Moved, kInside);
    touch(Phase::Ended, kInside);
    touch(Phase::Began, kInside);
    EXPECT_EQ(reactions, 1);
    // The button took the first touch, and the background listener had been removed with the
    // others before the second one began.
    EXPECT_EQ(backgroundBegan_, 0);

    // Touch was never switched off, so setting it to true again must register even though the flag
    // does not change.
    button_->setTouchEnabled(true); // registers its listener again
    touch(Phase::Began, kInside);
    EXPECT_EQ(reactions, 2);
}

TEST_F(ButtonTest, ListenerMayRemoveTheButtonItself) {
    // Setting a listener replaces the earlier one. If SetUp's were still in place, BEGAN would be
    // recorded twice.
    button_->addTouchEventListener([&](Ref* sender, TouchType type) {
        events_.push_back(type);
        // The button leaves the tree while the dispatcher is still delivering this very touch to
        // it, so the engine has to keep it usable until the callback returns.
        static_cast<Node*>(sender)->removeFromParent();
    });
    touch(Phase::Began, kInside);
    frames(1); // the button is gone now
    touch(Phase::Moved, kInside);
    touch(Phase::Ended, kInside);
    EXPECT_EQ(events_, std::vector<TouchType>{TouchType::BEGAN});
}

TEST_F(ButtonTest, ShowsItsPressedPictureWhileHeld) {
    // Collects a frame and returns the path of its single picture. The lambda returns a value, so
    // ASSERT is not possible, and the empty check keeps front() from being called on an empty
    // list.
    auto pictureShown = [this] {
        RenderQueue q;
        Director::getInstance()->collectFrame(q);
        EXPECT_EQ(q.quads().size(), 1u);
        return q.quads().empty() ? std::string() : q.quads().front().texture->getPath();
    };
    // "btn.png" does not occur within "btnDown.png", so the two searches cannot be mistaken for
    // each other.
    EXPECT_NE(pictureShown().find("btn.png"), std::string::npos);
    touch(Phase::Began, kInside);
    EXPECT_NE(pictureShown().find("btnDown.png"), std::string::npos);
    touch(Phase::Moved, kOutside);
    EXPECT_NE(pictureShown().find("btn.png"), std::string::npos) << "not while the finger is off it";
    touch(Phase::Ended, kOutside);
    RenderQueue q;
    Director::getInstance()->collectFrame(q);
    // Fatal, because front() on the next line needs a quad.
    ASSERT_EQ(q.quads().size(), 1u);
    // The picture is 64 x 32 and has to be stretched to the size given in the scene file.
    EXPECT_EQ(q.quads().front().size, Size(80, 40)) << "the picture fills the touch box";
}

} // namespace
