// The decoration's edge cases, played in-process on the shipped content pack.
#include "TestNames.h"

#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/app/GameScenes.h"
#include "game/bridge/StoredSettings.h"
#include "game/decor/GamePlaySceneDressUp.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace engine;
using D = GamePlaySceneDressUp;

namespace {

class DressUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<HeadlessSession>();
        registerGameScenes();
        StoredSettings::writeStartValues();
        session->runScene(D::createScene());
        session->frames(2);
        room = dynamic_cast<D*>(Director::getInstance()->getRunningScene()->getChildren().front());
        ASSERT_NE(room, nullptr);
        session->wait(6.5); // the loading overlay has gone
    }

    // Where a node of the menu or the strip lies on the screen, in design units.
    static Vec2 onScreen(const Node* n) { return n->getParent()->convertToWorldSpace(n->getPosition()); }
    void tapNode(const Node* n) { session->tap(onScreen(n)); }
    // Down and up with no frame between or after: the button's action has just run.
    void press(const Node* n) {
        session->touch(HeadlessSession::Phase::Down, onScreen(n));
        session->touch(HeadlessSession::Phase::Up, onScreen(n));
    }
    void openCategory(int tag) {
        tapNode(room->getCategoryButton(tag));
        session->wait(0.6); // the strip has slid in
    }
    std::string texture(const char* key) { return room->layout().sprite(key)->getFileName(); }
    size_t count(const std::string& effect) {
        auto e = session->events("effect");
        return size_t(std::count(e.begin(), e.end(), effect + " loop=0"));
    }
    std::vector<float> thumbnailXs() {
        std::vector<float> xs;
        for (MenuItemImage* t : room->getThumbnails())
            xs.push_back(t->getParent()->getPositionX());
        return xs;
    }

    std::unique_ptr<HeadlessSession> session;
    D* room = nullptr;
};

struct CategoryCase {
    std::string label;
    int tag;
    const char* node;       // the room's node the category restyles
    std::string thumbnails; // thumbnail folder
    std::string designs;    // design folder
    std::string line;       // the girl's word
};

class DressUpCategoryTest : public DressUpTest, public ::testing::WithParamInterface<CategoryCase> {};

const CategoryCase kCategoryCases[] = {
    {"wall", D::Wall, "wall", "dressUp/smallWall/", "dressUp/wall/", "sounds/dress-up/s15.mp3"},
    {"frame", D::Frame, "pictureFrame", "dressUp/smallFrame/", "dressUp/frame/", "sounds/dress-up/s16.mp3"},
    {"curtain", D::Curtain, "curtain", "dressUp/smallCurtain/", "dressUp/curtain/", "sounds/dress-up/s17.mp3"},
    {"floor", D::Floor, "floor", "dressUp/smallFloor/", "dressUp/floor/", "sounds/dress-up/s18.mp3"},
};

} // namespace

TEST_F(DressUpTest, TheRoomStartsPlainWithDesignOneOfFrameAndCurtain) {
    EXPECT_EQ(texture("wall"), "dressUp/wall.png");
    EXPECT_EQ(texture("floor"), "dressUp/floor.png");
    EXPECT_EQ(texture("pictureFrame"), "dressUp/frame/1.png");
    EXPECT_EQ(texture("curtain"), "dressUp/curtain/1.png");
    EXPECT_FALSE(room->layout().node("photoFrame")->isVisible());
    EXPECT_EQ(room->getCategory(), D::None);
    EXPECT_EQ(room->getStrip(), nullptr);
    // The girl stands in the room, and no level-complete node waits in it.
    EXPECT_EQ(room->layout().node("girl")->getPosition(), Vec2(450, 121));
    EXPECT_EQ(room->layout().node("girl")->getParent(), room);
    EXPECT_EQ(room->chain().levelCompleteNode()->getParent(), nullptr);
    EXPECT_EQ(session->events("effect").front(), "sounds/dress-up/speaking/start.mp3 loop=0");
}

TEST_P(DressUpCategoryTest, EachPageOfTheStripRestylesItsOwnNode) {
    const CategoryCase& c = GetParam();
    const size_t clicks = count("sounds/selection.mp3");
    openCategory(c.tag);
    EXPECT_EQ(count("sounds/selection.mp3") - clicks, 12u); // one per entry, all at once
    ASSERT_NE(room->getStrip(), nullptr);
    EXPECT_EQ(room->getStrip()->getPosition(), Vec2(456, 70));
    ASSERT_EQ(room->getEntries().size(), 12u);
    EXPECT_EQ(room->getEntries().front(), c.thumbnails + "1.png");
    EXPECT_EQ(room->getEntries().back(), c.thumbnails + "12.png");
    EXPECT_EQ(thumbnailXs(), (std::vector<float>{98, 208, 318, 428}));

    // Every page: the first thumbnail of page 0, the second of page 1, the last of page 2.
    const struct { int pagesOn, slot, design; } picks[] = {{0, 0, 1}, {1, 1, 6}, {2, 3, 12}};
    for (const auto& pick : picks) {
        openCategory(c.tag);
        for (int i = 0; i < pick.pagesOn; ++i) {
            tapNode(room->getLowerArrow());
            session->frames(1);
        }
        EXPECT_EQ(room->getFirst(), 4 * pick.pagesOn);
        const size_t lines = count(c.line);
        tapNode(room->getThumbnails().at(size_t(pick.slot)));
        EXPECT_EQ(texture(c.node), c.designs + std::to_string(pick.design) + ".png");
        EXPECT_EQ(room->getStrip(), nullptr); // the strip closes after every choice
        EXPECT_EQ(count(c.line), lines + 1);
    }
    EXPECT_EQ(count("sounds/completion.mp3"), 3u);
}

INSTANTIATE_TEST_SUITE_P(Categories, DressUpCategoryTest, ::testing::ValuesIn(kCategoryCases), NameFromLabel());

TEST_F(DressUpTest, TheArrowsShowOnlyWhereThereIsAPageToGoTo) {
    openCategory(D::Wall);
    EXPECT_FALSE(room->getUpperArrow()->isVisible());
    EXPECT_TRUE(room->getLowerArrow()->isVisible());
    tapNode(room->getLowerArrow());
    EXPECT_TRUE(room->getUpperArrow()->isVisible());
    EXPECT_TRUE(room->getLowerArrow()->isVisible());
    tapNode(room->getLowerArrow());
    EXPECT_EQ(room->getFirst(), 8);
    EXPECT_FALSE(room->getLowerArrow()->isVisible());
    EXPECT_TRUE(room->getUpperArrow()->isVisible());
    EXPECT_EQ(room->getThumbnails().back()->getTag(), 11);
    // A hidden arrow takes no tap: the page stays.
    session->tap({196 + 17, 76});
    EXPECT_EQ(room->getFirst(), 8);
    tapNode(room->getUpperArrow());
    tapNode(room->getUpperArrow());
    EXPECT_EQ(room->getFirst(), 0);
    EXPECT_FALSE(room->getUpperArrow()->isVisible());
}

TEST_F(DressUpTest, OpeningACategoryAgainOrAnotherReplacesTheStrip) {
    openCategory(D::Wall);
    tapNode(room->getLowerArrow());
    Sprite* wallStrip = room->getStrip();
    press(room->getCategoryButton(D::Wall));
    // The same category again: a new strip from the first page, sliding in from below.
    EXPECT_NE(room->getStrip(), wallStrip);
    EXPECT_EQ(room->getFirst(), 0);
    EXPECT_EQ(room->getStrip()->getPosition(), Vec2(456, -72));
    session->wait(0.6);
    EXPECT_EQ(room->getStrip()->getPosition(), Vec2(456, 70));
    // The floor while the wall strip is open: one strip, and its thumbnails restyle the floor.
    openCategory(D::Floor);
    size_t strips = 0;
    for (Node* n : room->getChildren())
        strips += n->getName() == "strip";
    EXPECT_EQ(strips, 1u);
    tapNode(room->getThumbnails().at(2));
    EXPECT_EQ(texture("floor"), "dressUp/floor/3.png");
    EXPECT_EQ(texture("wall"), "dressUp/wall.png");
}

TEST_F(DressUpTest, ButtonsTakeTheirTouchesAndATouchElsewhereOnlySparklesAndTurnsTheEyes) {
    Node* eye = room->layout().girl().eye();
    ASSERT_NE(eye, nullptr);
    const Vec2 rest = room->layout().girl().eyeRest();
    const size_t effects = session->events("effect").size();
    session->touch(HeadlessSession::Phase::Down, {600, 400});
    EXPECT_NE(eye->getPosition(), rest);
    session->touch(HeadlessSession::Phase::Up, {600, 400});
    EXPECT_EQ(eye->getPosition(), rest);
    session->tap({300, 150}); // low: the eyes stay
    EXPECT_EQ(eye->getPosition(), rest);
    EXPECT_EQ(session->events("effect").size(), effects);
    // A category button takes its touch: the scene's own handler never hears it.
    session->touch(HeadlessSession::Phase::Down, onScreen(room->getCategoryButton(D::Frame)));
    EXPECT_EQ(eye->getPosition(), rest);
    session->touch(HeadlessSession::Phase::Up, onScreen(room->getCategoryButton(D::Frame)));
    EXPECT_EQ(room->getCategory(), D::Frame);
}

TEST_F(DressUpTest, NoPictureOfTheRoomCoversAControl) {
    // Among the room's children, drawn later means a higher z, or the same z and added later.
    const auto& children = room->getChildren();
    auto drawnAbove = [&](const Node* a, const Node* b) {
        if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() > b->getLocalZOrder();
        return std::find(children.begin(), children.end(), a) > std::find(children.begin(), children.end(), b);
    };
    // The child of the room that holds `n`.
    auto holder = [&](const Node* n) {
        while (n->getParent() != room)
            n = n->getParent();
        return n;
    };
    std::vector<const Node*> controls = {room->getSoundMenu()->getChildren().front(), room->layout().node("back"),
                                         room->getCameraButton()};
    for (int tag = 1; tag <= 4; ++tag)
        controls.push_back(room->getCategoryButton(tag));
    for (const Node* control : controls) {
        const Vec2 at = room->convertToNodeSpace(onScreen(control));
        for (const Node* child : children) {
            if (child == holder(control) || !child->isVisible() || !dynamic_cast<const Sprite*>(child)) continue;
            if (!child->getBoundingBox().containsPoint(at)) continue;
            EXPECT_FALSE(drawnAbove(child, holder(control)))
                << static_cast<const Sprite*>(child)->getFileName() << " covers the control at " << at.x << "," << at.y;
        }
    }
}

TEST_F(DressUpTest, TheBackButtonLeadsToTheGarden) {
    // The fade replaces the scene before the room is looked at again: keep it.
    const engine::RefPtr<GamePlaySceneDressUp> keep(room);
    session->touch(HeadlessSession::Phase::Down, {280, 555});
    EXPECT_EQ(count("sounds/selection.mp3"), 1u);
    session->touch(HeadlessSession::Phase::Up, {280, 555});
    openCategory(D::Wall); // no touch reaches the room during the fade
    EXPECT_EQ(room->getStrip(), nullptr);
    EXPECT_TRUE(session->awaitScene("GamePlaySceneGarden", 1));
}

TEST_F(DressUpTest, TheCameraHidesTheControlsAndCapturesTheFramedRoom) {
    openCategory(D::Wall);
    press(room->getCameraButton());
    EXPECT_TRUE(room->isTakingPhoto());
    EXPECT_EQ(room->getStrip(), nullptr);
    EXPECT_TRUE(room->layout().node("photoFrame")->isVisible());
    for (int tag = 1; tag <= 4; ++tag)
        EXPECT_FALSE(room->getCategoryButton(tag)->isVisible());
    EXPECT_FALSE(room->getCameraButton()->isVisible());
    EXPECT_FALSE(room->getSoundMenu()->isVisible());
    for (const char* key : {"back", "ring1", "ring2", "ring3", "ring4"})
        EXPECT_FALSE(room->layout().node(key)->isVisible()) << key;
    for (Node* n : room->getChildren())
        if (dynamic_cast<ParticleSystemQuad*>(n)) {
            EXPECT_FALSE(n->isVisible());
        }
    EXPECT_EQ(room->getScaleY(), 1.0f);
    EXPECT_FALSE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(count("sounds/camera.mp3"), 1u);
    session->frames(1);
    EXPECT_EQ(session->events("capture").back(), "GalleryImageName.png ok");
    EXPECT_TRUE(std::filesystem::exists(FileUtils::instance().getWritablePath() + "GalleryImageName.png"));
    // The photo scene follows through a fade of 0.8 s.
    EXPECT_FALSE(session->awaitScene("GamePlaySceneSnapShot", 0.75));
    EXPECT_TRUE(session->awaitScene("GamePlaySceneSnapShot", 0.1));
}

TEST_F(DressUpTest, TheCameraTakesNoPhotoWhileTheExitPanelIsOpen) {
    session->key("back");
    session->wait(0.6); // the panel has slid in
    press(room->getCameraButton());
    session->frames(2);
    EXPECT_FALSE(room->isTakingPhoto());
    EXPECT_TRUE(session->events("capture").empty());
    EXPECT_EQ(count("sounds/camera.mp3"), 0u);
    EXPECT_TRUE(room->getCameraButton()->isVisible());
    // Once the panel is closed and the gate open again, the camera works.
    session->key("back");
    session->wait(0.6);
    press(room->getCameraButton());
    session->frames(1);
    EXPECT_EQ(session->events("capture").back(), "GalleryImageName.png ok");
}

TEST_F(DressUpTest, AFailedCaptureGivesTheRoomBackAndTheCameraWorksAgain) {
    const std::string writable = FileUtils::instance().getWritablePath();
    // A folder that cannot exist: its name is taken by a file.
    std::ofstream(writable + "blocker") << "x";
    FileUtils::instance().setWritablePath(writable + "blocker/");
    openCategory(D::Floor);
    press(room->getCameraButton());
    session->frames(1);
    EXPECT_EQ(session->events("capture").back(), "GalleryImageName.png failed");
    EXPECT_FALSE(room->isTakingPhoto());
    EXPECT_EQ(session->runningSceneName(), "GamePlaySceneDressUp");
    EXPECT_FALSE(room->layout().node("photoFrame")->isVisible());
    for (int tag = 1; tag <= 4; ++tag)
        EXPECT_TRUE(room->getCategoryButton(tag)->isVisible());
    EXPECT_TRUE(room->getCameraButton()->isVisible());
    EXPECT_TRUE(room->getSoundMenu()->isVisible());
    EXPECT_TRUE(room->layout().node("back")->isVisible());
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(StoredSettings::readBool(StoredKey::touchState));
    // The room still answers, and a second photo is taken once the folder is there.
    openCategory(D::Wall);
    tapNode(room->getThumbnails().at(1));
    EXPECT_EQ(texture("wall"), "dressUp/wall/2.png");
    FileUtils::instance().setWritablePath(writable);
    press(room->getCameraButton());
    session->frames(1);
    EXPECT_EQ(session->events("capture").back(), "GalleryImageName.png ok");
}
