/*
 * Puts the stored photo at the bottom of a layer, lays three buttons over it and sends every tap
 * through one handler that tells the buttons apart by pointer. Home and replay look up their
 * target in the scene order and replace the scene. Save hides the menu, captures the screen and
 * finishes later in the capture's callback. These two halves share the menu's visibility, the save
 * button's enabled state and the remembered vertical scale.
 */
#include "game/decor/GamePlaySceneSnapShot.h"
#include "game/promo/exitMenu.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/ScreenCapture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Sprite.h"
#include "game/base/BlackBand.h"
#include "game/base/Coins.h"
#include "game/base/SceneMaker.h"
#include "game/bridge/NDKHelper.h"
#include "game/decor/PhotoFile.h"
#include "game/tasks/SharedNames.h"

using namespace engine;

namespace {

const char* const kCameraSound = "sounds/camera.mp3";
const char* const kSavePhoto = "savePhoto";
constexpr Vec2 kBucketAway{-654, 560}; // the coin bucket lies outside the picture

struct ButtonRow {
    const char* texture;
    Vec2 at;
};
const ButtonRow kHome{"home.png", {84, 360}};
const ButtonRow kSave{"save.png", {84, 220}};
const ButtonRow kReplay{"replay.png", {84, 80}};

} // namespace

GamePlaySceneSnapShot* GamePlaySceneSnapShot::create() { return SceneMaker::createLayer<GamePlaySceneSnapShot>(); }

Scene* GamePlaySceneSnapShot::createScene() { return SceneMaker::createScene<GamePlaySceneSnapShot>(); }

// Fails only when the base layer does; without coins, a photo or an exit panel the scene is still
// built.
bool GamePlaySceneSnapShot::init() {
    if (!loadAd::init()) return false;

    coins = Coins::createCoins();
    if (coins) {
        addChild(coins.get(), 6);
        coins->setLevel(1);
        coins->setBucketPosition(kBucketAway);
    }

    auto button = [this](const ButtonRow& row) {
        MenuItemImage* item =
            MenuItemImage::create(row.texture, row.texture, [this](Ref* sender) { eventHandler(sender); });
        item->setPosition(row.at);
        scaleUpDown(item, shared::kQuickPulse.time, shared::kQuickPulse.up, shared::kQuickPulse.down);
        return item;
    };
    // The members keep the items so that eventHandler can compare its sender with them.
    homeButton = button(kHome);
    saveButton = button(kSave);
    replayButton = button(kReplay);
    menu = Menu::createWithArray({homeButton.get(), replayButton.get(), saveButton.get()});
    menu->setPosition(0, 0);
    addChild(menu.get(), 5);

    // The photo is read afresh from its file (never from the texture cache,
    // which may hold an older photo) and drawn over the whole design area,
    // whatever the window's size in pixels.
    const std::string path = FileUtils::instance().getWritablePath() + PhotoFile::name;
    Texture2D* picture = Texture2D::createWithImageFile(path);
    if (picture) {
        photo = Sprite::createWithTexture(picture);
        const Size visible = Director::getInstance()->getVisibleSize();
        // Each axis has its own factor, so the photo fills the area even if its proportions
        // differ: a 1920 x 1280 photo in a visible area of 960 x 640 gets 0.5 and 0.5.
        photo->setScale(visible.width / float(picture->getPixelsWide()),
                        visible.height / float(picture->getPixelsHigh()));
    } else {
        log("no photo to show at %s", path.c_str());
        // An empty sprite keeps photo non-null for the lines below and for getPhoto.
        photo = Sprite::create();
    }
    photo->setName("photo");
    // With the anchor in the lower left corner at the origin, the scaled picture grows up and
    // right over the area.
    photo->setAnchorPoint({0, 0});
    photo->setPosition(0, 0);
    addChild(photo.get(), 0);

    Director::getInstance()->getTextureCache()->removeUnusedTextures();

    if (exitMenu* exit = exitMenu::createExitMenu(menu.get(), this)) addChild(exit, shared::kExitMenuZ);

    BlackBand::addTo(this);
    return true;
}

void GamePlaySceneSnapShot::leaveTo(SceneMove move) {
    // A scene that is not built yet starts nothing; the scene stays usable.
    const auto target = SceneOrder::target(SceneId::GamePlaySceneSnapShot, move);
    if (!target || !SceneOrder::exists(*target)) {
        log("%s does not exist yet", target ? SceneOrder::className(*target) : "no scene");
        return;
    }
    if (move == SceneMove::Home) homeButton->setEnabled(false);
    // From here no tap can start a second change of scene, but this one can't be called off
    // either, so the target has to be checked first.
    Director::getInstance()->getEventDispatcher()->removeAllEventListeners();
    runScene(SceneOrder::create(*target));
}

void GamePlaySceneSnapShot::eventHandler(Ref* sender) {
    // Stopped before the new sounds start, or it would cut them off as well.
    stopAllEffect();
    playEffect(shared::kSelectionSound, false);
    if (sender == homeButton.get()) {
        leaveTo(SceneMove::Home);
    } else if (sender == replayButton.get()) {
        playEffect(shared::kSelectionSound, false);
        leaveTo(SceneMove::Replay);
    } else if (sender == saveButton.get()) {
        // Stays disabled after a successful capture; only a failed one enables it again. The menu
        // is hidden so that the buttons are not in the picture.
        saveButton->setEnabled(false);
        menu->setVisible(false);
        playEffect(kCameraSound, false);
        // The photo is saved at full height, as the camera took it, not
        // squeezed under the banner; the scale comes back after the capture.
        fittedScaleY = getScaleY();
        setScaleY(1.0f);
        // The answer may come after the layer is gone; the weak pointer then turns it into
        // nothing.
        WeakPtr<GamePlaySceneSnapShot> self(this);
        captureScreen(
            [self](bool succeeded, const std::string& file) {
                if (GamePlaySceneSnapShot* scene = self.get()) scene->onScreenShot(succeeded, file);
            },
            PhotoFile::name);
    }
}

void GamePlaySceneSnapShot::onScreenShot(bool succeeded, const std::string&) {
    // Undone on both outcomes: a layer at 0.9 under the banner was captured at 1 and returns to
    // 0.9 here.
    setScaleY(fittedScaleY);
    menu->setVisible(true);
    if (succeeded) {
        // Sent only after the capture has succeeded; the empty Value carries no file name.
        NDKHelper::SendMessageWithParams(kSavePhoto, Value());
        return;
    }
    // Nothing was saved: the buttons come back and save can be tried again.
    log("the photo could not be saved");
    saveButton->setEnabled(true);
}
