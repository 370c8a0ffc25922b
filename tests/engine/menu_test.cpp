// Menus of image items: which taps call back, what the item shows while held,
// disabled and hidden menus, and callbacks that tear things down.
#include "TouchCounter.h"
#include "loader_fixture.h"

#include "engine/content/Texture2D.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

using namespace engine;
using Phase = GLView::TouchPhase;

namespace {

// Each test starts with a running scene holding one item in a menu, and a listener on the scene
// that counts the began touches the menu lets pass. Touches go straight to the dispatcher, so a
// test can check the counters as soon as the call returns, without running a frame.
class MenuTest : public LoaderTest {
protected:
    void SetUp() override {
        LoaderTest::SetUp();
        writePng("play.png", 40, 20);
        writePng("playDown.png", 40, 20, 0x2040ffff);
        writePng("off.png", 40, 20, 0x808080ff);
        scene_ = runScene();
        // Behind the menu: a listener that sees whatever the menu lets through.
        addBeganTouchCounter(scene_, backgroundBegan_, BeganTouch::Pass);

        // The callback captures `this` and reads `item_` when it runs, not when it is made, so it
        // is correct although `item_` is only assigned by this very statement.
        item_ = MenuItemImage::create("play.png", "playDown.png", [this](Ref* sender) {
            EXPECT_EQ(sender, item_);
            ++taps_;
        });
        item_->setPosition(200, 100); // box (180, 90) to (220, 110)
        menu_ = Menu::createWithArray({item_});
        scene_->addChild(menu_, 5);
    }

    // Each phase uses touch id 1, so successive calls form one gesture. The last argument is the
    // same point with y flipped over a height of 640: (200, 100) is passed along with (200, 540).
    static void touch(Phase phase, Vec2 p) {
        Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, 1, p, Vec2(p.x, 640 - p.y));
    }
    static void tap(Vec2 p) {
        touch(Phase::Began, p);
        touch(Phase::Ended, p);
    }

    // Textures of the quads a frame would draw.
    std::vector<const Texture2D*> drawnTextures() const {
        // The quads are collected, not compared on screen. A test that expects a list of one
        // texture therefore also checks that the item's other image is not drawn.
        RenderQueue queue;
        Director::getInstance()->collectFrame(queue);
        std::vector<const Texture2D*> out;
        for (const Quad& q : queue.quads())
            out.push_back(q.texture);
        return out;
    }
    // The cast is unchecked, so `image` must really be a Sprite.
    const Texture2D* textureOf(Node* image) const { return static_cast<Sprite*>(image)->getTexture(); }

    // These plain pointers own nothing. A test that takes the menu out of the scene and still
    // needs it must hold a RefPtr, as the last test does.
    Scene* scene_ = nullptr;
    Menu* menu_ = nullptr;
    MenuItemImage* item_ = nullptr;
    int taps_ = 0;
    int backgroundBegan_ = 0;
};

// One row of the gesture table: the touches to send in order and what must have happened by the
// end.
struct Gesture {
    const char* label;
    std::vector<std::pair<Phase, Vec2>> steps;
    int taps;
    // Depends only on where the gesture begins, since the background listener counts began touches
    // alone.
    bool reachesBackground;
};

// Against the box (180, 90) to (220, 110), kCorner lies exactly on the upper right corner and must
// count as a hit, while kNearby is 10 to the right of the edge and must not.
const Vec2 kInside(200, 100), kCorner(220, 110), kOutside(300, 300), kNearby(230, 100);

class MenuGesture : public MenuTest, public ::testing::WithParamInterface<Gesture> {};

// The background is checked as well as the callback, because a press that is later released
// elsewhere gives no tap but must still have been swallowed.
TEST_P(MenuGesture, CallsBackOnlyForAReleaseOnTheItemItWasPressedOn) {
    for (const auto& [phase, at] : GetParam().steps)
        touch(phase, at);
    EXPECT_EQ(taps_, GetParam().taps);
    EXPECT_EQ(backgroundBegan_ > 0, GetParam().reachesBackground) << "a touch on an item is swallowed";
    EXPECT_EQ(menu_->getSelectedItem(), nullptr) << "nothing stays selected once the touch is over";
}

// The less obvious rows: a finger that leaves and comes back still taps; a release outside fails
// even with no move before it, so the release point itself must be tested; and a finger that
// slides onto the item does nothing, because the item is chosen at the press.
INSTANTIATE_TEST_SUITE_P(
    Taps, MenuGesture,
    ::testing::Values(
        Gesture{"TapInside", {{Phase::Began, kInside}, {Phase::Ended, kInside}}, 1, false},
        Gesture{"TapOnTheCorner", {{Phase::Began, kCorner}, {Phase::Ended, kCorner}}, 1, false},
        Gesture{"TapOutside", {{Phase::Began, kOutside}, {Phase::Ended, kOutside}}, 0, true},
        Gesture{"TapJustBesides", {{Phase::Began, kNearby}, {Phase::Ended, kNearby}}, 0, true},
        Gesture{
            "ReleasedOutside", {{Phase::Began, kInside}, {Phase::Moved, kOutside}, {Phase::Ended, kOutside}}, 0, false},
        Gesture{"LeftAndCameBack",
                {{Phase::Began, kInside}, {Phase::Moved, kOutside}, {Phase::Moved, kCorner}, {Phase::Ended, kCorner}},
                1,
                false},
        Gesture{"EndsOutsideWithoutAMove", {{Phase::Began, kInside}, {Phase::Ended, kOutside}}, 0, false},
        Gesture{
            "SlidesOntoTheItem", {{Phase::Began, kOutside}, {Phase::Moved, kInside}, {Phase::Ended, kInside}}, 0, true},
        Gesture{"Cancelled", {{Phase::Began, kInside}, {Phase::Cancelled, kInside}}, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MenuTest, ShowsTheSelectedImageOnlyWhileHeld) {
    const Texture2D* normal = textureOf(item_->getNormalImage());
    const Texture2D* down = textureOf(item_->getSelectedImage());
    // Were both textures the same, the comparisons below would pass even if the item never changed
    // its picture.
    ASSERT_NE(normal, down);
    EXPECT_EQ(drawnTextures(), std::vector<const Texture2D*>{normal});
    touch(Phase::Began, kInside);
    EXPECT_EQ(drawnTextures(), std::vector<const Texture2D*>{down});
    touch(Phase::Moved, kOutside);
    EXPECT_EQ(drawnTextures(), std::vector<const Texture2D*>{normal}) << "the finger left the item";
    touch(Phase::Moved, kInside);
    EXPECT_EQ(drawnTextures(), std::vector<const Texture2D*>{down});
    touch(Phase::Ended, kInside);
    EXPECT_EQ(drawnTextures(), std::vector<const Texture2D*>{normal});
    EXPECT_EQ(taps_, 1);
}

// One way of switching the item off. `apply` is a plain function pointer, so the lambdas in the
// table cannot capture and get all they need through the two arguments.
struct Disabling {
    const char* label;
    void (*apply)(Menu* menu, MenuItemImage* item);
};

class MenuDisabled : public MenuTest, public ::testing::WithParamInterface<Disabling> {};

// Ignoring the tap is not enough: the began touch must also reach the background exactly once, so
// a menu that cannot be used does not block what lies behind it.
TEST_P(MenuDisabled, IgnoresTapsAndLetsThemThrough) {
    GetParam().apply(menu_, item_);
    tap(kInside);
    EXPECT_EQ(taps_, 0);
    EXPECT_EQ(backgroundBegan_, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MenuDisabled,
    ::testing::Values(Disabling{"ItemDisabled", [](Menu*, MenuItemImage* item) { item->setEnabled(false); }},
                      Disabling{"MenuDisabled", [](Menu* menu, MenuItemImage*) { menu->setEnabled(false); }},
                      Disabling{"ItemHidden", [](Menu*, MenuItemImage* item) { item->setVisible(false); }},
                      // A box scaled to nothing is all edge: it must not count as hit.
                      Disabling{"ItemScaledToNothing", [](Menu*, MenuItemImage* item) { item->setScale(0); }},
                      Disabling{"ItemSquashedFlat", [](Menu*, MenuItemImage* item) { item->setScaleY(0); }},
                      Disabling{"ItemTransparent", [](Menu*, MenuItemImage* item) { item->setOpacity(0); }},
                      Disabling{"MenuTransparent", [](Menu* menu, MenuItemImage*) { menu->setOpacity(0); }},
                      Disabling{"ParentTransparent",
                                [](Menu* menu, MenuItemImage*) {
                                    // The menu moves under a new parent whose opacity is then set
                                    // to 0. Its own opacity stays untouched, so the case shows
                                    // that an ancestor's counts too. The holder is attached first,
                                    // because the menu has no parent to ask once it is removed.
                                    Node* holder = Node::create();
                                    menu->getParent()->addChild(holder, 5);
                                    menu->removeFromParentAndCleanup(false);
                                    holder->addChild(menu);
                                    holder->setOpacity(0);
                                }},
                      Disabling{"ParentHidden",
                                [](Menu* menu, MenuItemImage*) {
                                    // The same move as above, with the new parent hidden while the
                                    // menu and item keep their own visible flags.
                                    Node* holder = Node::create();
                                    menu->getParent()->addChild(holder, 5);
                                    menu->removeFromParentAndCleanup(false);
                                    holder->addChild(menu);
                                    holder->setVisible(false);
                                }}),
    [](const auto& info) { return std::string(info.param.label); });

// The press is accepted and the menu disabled before the release. The second half checks that the
// interrupted touch leaves nothing behind that would block a new one.
TEST_F(MenuTest, DisabledWhileHeldDoesNotCallBack) {
    touch(Phase::Began, kInside);
    menu_->setEnabled(false);
    touch(Phase::Ended, kInside);
    EXPECT_EQ(taps_, 0);
    menu_->setEnabled(true);
    tap(kInside);
    EXPECT_EQ(taps_, 1) << "enabled again, the menu works as before";
}

// This item is never put in a menu: `setEnabled` alone must swap the pictures, showing one and
// hiding the other.
TEST_F(MenuTest, DisabledItemShowsItsDisabledImage) {
    auto* item = MenuItemImage::create("play.png", "playDown.png", "off.png", nullptr);
    item->setEnabled(false);
    EXPECT_EQ(item->getShownImage(), item->getDisabledImage());
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    item->setEnabled(true);
    EXPECT_EQ(item->getShownImage(), item->getNormalImage());
    EXPECT_FALSE(item->getDisabledImage()->isVisible());
}

TEST_F(MenuTest, ItemBoxIsTakenInTheMenusSpace) {
    menu_->setPosition(100, 50);
    menu_->setScale(0.5f); // a layer scales about its centre (480, 320)
    const Vec2 centre = menu_->convertToWorldSpace(Vec2(200, 100));
    // Worked out: x is 0.5 * -280 + 580 = 440 and y is 0.5 * -220 + 370 = 260.
    EXPECT_FLOAT_EQ(centre.x, 0.5f * (200 - 480) + 480 + 100);
    EXPECT_FLOAT_EQ(centre.y, 0.5f * (100 - 320) + 320 + 50);
    tap(kInside); // where the item would be without the menu's transform
    EXPECT_EQ(taps_, 0);
    // Half the scaled box is 10 x 5, so an offset of (9, 4) hits, while (11, 0) and (0, 6) below
    // each miss by 1.
    tap(centre + Vec2(9, 4)); // the box is 20 x 10 on screen
    EXPECT_EQ(taps_, 1);
    tap(centre + Vec2(11, 0));
    tap(centre + Vec2(0, 6));
    EXPECT_EQ(taps_, 1);
}

TEST_F(MenuTest, FrontMostOfOverlappingItemsIsTapped) {
    std::vector<std::string> hits;
    auto* under = MenuItemImage::create("play.png", "", [&](Ref*) { hits.push_back("under"); });
    auto* over = MenuItemImage::create("play.png", "", [&](Ref*) { hits.push_back("over"); });
    // The boxes span x 480 to 520 and 490 to 530, so 505 lies on both and 485 on `under` alone.
    under->setPosition(500, 500);
    over->setPosition(510, 500);
    menu_->addChild(under, 1);
    menu_->addChild(over, 1);
    tap(Vec2(505, 500)); // on both: the later one is drawn on top
    // Raising the z-order must change which item is hit as well as which is drawn on top.
    under->setLocalZOrder(2);
    tap(Vec2(505, 500));
    tap(Vec2(485, 500)); // on `under` alone
    EXPECT_EQ(hits, (std::vector<std::string>{"over", "under", "under"}));
}

// The callback runs in the middle of a dispatch and removes both the listeners being walked and
// the menu that called it. From then on the test reads only its counters, since it holds no
// reference to the menu.
TEST_F(MenuTest, CallbackMayRemoveEveryListenerAndTheMenu) {
    item_->setCallback([this](Ref*) {
        ++taps_;
        Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
        menu_->removeFromParent();
    });
    tap(kInside);
    frames(1);
    tap(kInside);
    EXPECT_EQ(taps_, 1);
    EXPECT_EQ(backgroundBegan_, 0) << "no listener is left";
}

// The second round replaces a sprite that already fills both roles. Changing one role must neither
// drop the sprite while the other still uses it nor add the new one as a child twice.
TEST_F(MenuTest, OneImageMayServeAsNormalAndSelected) {
    // As a toggle button does: one new sprite becomes both pictures.
    for (const char* file : {"off.png", "play.png"}) {
        Sprite* s = Sprite::create(file);
        item_->setNormalImage(s);
        item_->setSelectedImage(s);
        ASSERT_EQ(item_->getChildrenCount(), 1u) << file;
        EXPECT_EQ(item_->getChildren()[0], s);
        // The selected image is normally hidden while the item is not held. A shared one must stay
        // visible, or the item would show nothing.
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(item_->getContentSize(), Size(40, 20));
    }
    touch(Phase::Began, kInside);
    EXPECT_TRUE(item_->getSelectedImage()->isVisible());
    touch(Phase::Ended, kInside);
    EXPECT_EQ(taps_, 1);
}

TEST_F(MenuTest, MenuLeavingTheSceneWhileHeldLetsGoOfItsItem) {
    touch(Phase::Began, kInside);
    ASSERT_TRUE(item_->isSelected());
    // Keeps the menu alive after the scene lets go of it, so that it can be added again below.
    RefPtr<Menu> keep(menu_);
    menu_->removeFromParent();
    EXPECT_FALSE(item_->isSelected());
    // The release of the old touch must not count, so the single tap expected at the end comes
    // from the new touch.
    touch(Phase::Ended, kInside);
    scene_->addChild(menu_);
    tap(kInside);
    EXPECT_EQ(taps_, 1) << "back in the scene, the menu takes a new touch";
}

} // namespace
