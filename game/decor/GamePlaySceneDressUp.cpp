#include "game/decor/GamePlaySceneDressUp.h"

#include "game/decor/PhotoFile.h"
#include "game/tasks/SharedNames.h"

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/ScreenCapture.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"

#include <cstdio>

using namespace engine;

namespace {

const char* const kCameraSound = "sounds/camera.mp3";
constexpr float kPhotoFade = 0.8f;

// firstRing is null since no category has to come first; onEnter turns all four rings itself.
const TaskSceneInfo kInfo{
    .scene = SceneId::GamePlaySceneDressUp,
    .sceneNumber = 6,
    .soundButtonAt = {45, 50},
    .openingLine = "sounds/dress-up/speaking/start.mp3",
    .firstRing = nullptr,
    .musicWhenBuilt = true,
    .musicWhenEntered = true,
};

using R = RowKind;

// The room in adding order; the girl stands in it, the photo frame waits hidden.
const LayoutRow kLayout[] = {
    {"back", R::Sprite, "back_btn.png", {280, 555}, 8},
    {"bg", R::Sprite, "dressUp/bg.png", {475.5f, 320.5f}, 0},
    {"wall", R::Sprite, "dressUp/wall.png", {480, 367}, 1},
    {"pictureFrame", R::Sprite, "dressUp/frame/1.png", {151, 459}, 2},
    {"floor", R::Sprite, "dressUp/floor.png", {480, 79}, 3},
    {"chair", R::Sprite, "dressUp/chair.png", {502.5f, 199}, 4},
    {"lantern", R::Sprite, "dressUp/fanoos.png", {477, 530.5f}, 3},
    {"curtain", R::Sprite, "dressUp/curtain/1.png", {480, 428.5f}, 3},
    {"ring1", R::Sprite, "table/Button/ring.png", {888, 464}, 4},
    {"ring2", R::Sprite, "table/Button/ring.png", {888, 334}, 4},
    {"ring3", R::Sprite, "table/Button/ring.png", {888, 204}, 4},
    {"ring4", R::Sprite, "table/Button/ring.png", {888, 74}, 4},
    {"photoFrame", R::Sprite, "frame.png", shared::kDesignCentre, 10, Appear::Hidden},
    {"girl", R::Girl, "girl1.csb", {450, 121}, 7},
};

// Keys of the ring rows in kLayout. Each ring lies within three units of a category button, as
// ring3 at {888, 204} and the curtain button at {887, 206}, so moving one means moving the other.
const char* const kRings[] = {"ring1", "ring2", "ring3", "ring4"};

// The sound button's corner lies on the floor, which stands above the z the
// button is usually given; it goes up beside the back button so that the
// player sees what the corner does.
constexpr int kSoundButtonZ = 8;

// One row per category, in tag order.
struct CategoryRow {
    const char* button;
    Vec2 at;
    const char* thumbnails; // thumbnail n, %i standing for n
    const char* designs;    // design n put into the room
    // Must be the key of a sprite row in kLayout. If the lookup finds nothing, the choice still
    // plays its sounds but the room stays as it was.
    const char* node;       // the room's node that changes
    const char* line;       // the girl's word on the choice
};

// Row 0 belongs to tag 1. Button, thumbnails and room node come from the same row, so swapped rows
// would still work together, but getCategory() would then disagree with the Category enum.
const CategoryRow kCategories[] = {
    {"dressUp/Button/wall.png",
     {887, 464},
     "dressUp/smallWall/%i.png",
     "dressUp/wall/%i.png",
     "wall",
     "sounds/dress-up/s15.mp3"},
    {"dressUp/Button/frame.png",
     {887, 334},
     "dressUp/smallFrame/%i.png",
     "dressUp/frame/%i.png",
     "pictureFrame",
     "sounds/dress-up/s16.mp3"},
    {"dressUp/Button/curtain.png",
     {887, 206},
     "dressUp/smallCurtain/%i.png",
     "dressUp/curtain/%i.png",
     "curtain",
     "sounds/dress-up/s17.mp3"},
    {"dressUp/Button/floor.png",
     {887, 77},
     "dressUp/smallFloor/%i.png",
     "dressUp/floor/%i.png",
     "floor",
     "sounds/dress-up/s18.mp3"},
};

// The strip and its parts, in the strip's space.
const char* const kStripTexture = "dressUp/grid.png";
// The slide goes straight up by 142 units, from y = -72 to y = 70.
constexpr Vec2 kStripBelow{456, -72};
constexpr Vec2 kStripShown{456, 70};
constexpr int kStripZ = 10;
const char* const kUpperArrowTexture = "dressUp/next.png";
constexpr Vec2 kUpperArrowAt{501, 76};
const char* const kLowerArrowTexture = "dressUp/back.png";
constexpr Vec2 kLowerArrowAt{17, 76};

// Puts n into the format: "dressUp/smallWall/%i.png" with 3 gives "dressUp/smallWall/3.png". The
// buffer holds 63 characters and the terminator; snprintf cuts a longer name short instead of
// overrunning it.
std::string numbered(const char* format, int n) {
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Tags run from 1 to 4 and rows from 0 to 3. Anything else, None (0) included, gives null, which
// callers must check.
const CategoryRow* rowOf(int category) { return category >= 1 && category <= 4 ? &kCategories[category - 1] : nullptr; }

MenuItemImage* imageButton(const std::string& texture, MenuItem::Callback callback) {
    return MenuItemImage::create(texture, texture, std::move(callback));
}

// A menu of its own for one button, placed at `at`.
Menu* menuAt(MenuItem* item, Vec2 at) {
    // The position goes to the menu, not to the item. The extra menu is also why getThumbnails has
    // to look two levels below the list.
    Menu* m = Menu::createWithItem(item);
    m->setPosition(at);
    return m;
}

} // namespace

// The empty third argument is the step table: the decoration has no steps to be done in order.
GamePlaySceneDressUp::GamePlaySceneDressUp() : TaskScene(kInfo, kLayout, {}) {}

Scene* GamePlaySceneDressUp::createScene() { return createSceneFor<GamePlaySceneDressUp>(); }

GamePlaySceneDressUp* GamePlaySceneDressUp::create(PhysicsWorld* world) {
    return createLayer<GamePlaySceneDressUp>(world);
}

bool GamePlaySceneDressUp::init(PhysicsWorld* world) {
    if (!TaskScene::init(world)) return false;
    // The decoration has nothing to complete: no level-complete node waits in it.
    if (Node* levelComplete = chain().levelCompleteNode()) levelComplete->removeFromParent();
    buildMenu();
    return true;
}

void GamePlaySceneDressUp::buildMenu() {
    std::vector<MenuItem*> items;
    for (int tag = 1; tag <= 4; ++tag) {
        const CategoryRow& row = kCategories[tag - 1];
        MenuItemImage* button = imageButton(row.button, [this](Ref* sender) { loadLeftScrollView(sender); });
        button->setPosition(row.at);
        button->setTag(tag);
        categoryButtons[tag - 1] = button;
        items.push_back(button);
    }
    cameraButton = imageButton("camera.png", [this](Ref* sender) { eventHandler(sender); });
    cameraButton->setPosition(680, 540);
    scaleUpDown(cameraButton.get(), shared::kQuickPulse.time, shared::kQuickPulse.up, shared::kQuickPulse.down);
    items.push_back(cameraButton.get());
    menu = Menu::createWithArray(items);
    menu->setPosition(0, 0);
    addChild(menu.get(), 5);
}

void GamePlaySceneDressUp::onEnter() {
    TaskScene::onEnter();
    for (const char* ring : kRings)
        chain().turnRing(ring, 0.9f);
    if (Menu* sound = getSoundMenu()) sound->setLocalZOrder(kSoundButtonZ);
}

MenuItemImage* GamePlaySceneDressUp::getCategoryButton(int tag) const {
    return tag >= 1 && tag <= 4 ? categoryButtons[tag - 1].get() : nullptr;
}

void GamePlaySceneDressUp::loadLeftScrollView(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    const int tag = button ? button->getTag() : 0;
    const CategoryRow* row = rowOf(tag);
    if (!row) return;
    pageSize = kPageSize;
    first = 0;
    closeStrip();
    entries.clear();
    for (int n = 1; n <= kDesigns; ++n) {
        playEffect(shared::kSelectionSound, false);
        category = tag;
        entries.push_back(numbered(row->thumbnails, n));
    }
    loadLeftMenusList();
}

void GamePlaySceneDressUp::closeStrip() {
    // The list and both arrows are descendants of the strip and are held weakly, so they are not
    // cleared here; code that uses them has to test for null.
    if (strip) strip->removeFromParent();
    strip = nullptr;
}

void GamePlaySceneDressUp::loadLeftMenusList() {
    strip = Sprite::create(kStripTexture);
    strip->setName("strip");
    strip->setPosition(kStripBelow);
    addChild(strip.get(), kStripZ);
    Layer* list = Layer::create();
    strip->addChild(list);
    listLayer = list;

    MenuItemImage* upper = imageButton(kUpperArrowTexture, [this](Ref* sender) { upperArrowButtonTapped(sender); });
    MenuItemImage* lower = imageButton(kLowerArrowTexture, [this](Ref* sender) { lowerArrowButtonTapped(sender); });
    strip->addChild(menuAt(upper, kUpperArrowAt));
    strip->addChild(menuAt(lower, kLowerArrowAt));
    upperArrow = upper;
    lowerArrow = lower;

    strip->runAction(EaseElasticInOut::create(MoveTo::create(0.5f, kStripShown)));
    // The strip opens on page one, so there is nothing to go back to. The other arrow stays, as
    // twelve entries fill three pages.
    upper->setVisible(false);
    updateLeftMenusList();
}

void GamePlaySceneDressUp::updateLeftMenusList() {
    if (!strip) return;
    // Only the list layer is replaced. The arrows are children of the strip itself and keep their
    // visibility until a handler changes it.
    if (Layer* old = listLayer.get()) old->removeFromParent();
    Layer* list = Layer::create();
    strip->addChild(list);
    listLayer = list;

    // The thumbnails stand right of the next-page arrow, 110 apart: x = 98, 208, 318, 428.
    float x = kLowerArrowAt.x + 1 + 80;
    const float y = kLowerArrowAt.y - 3;
    for (int i = 0; first + i < int(entries.size()) && i < pageSize; ++i) {
        MenuItemImage* thumb =
            imageButton(entries[size_t(first + i)], [this](Ref* sender) { leftMenuListButtonTapped(sender); });
        // The tag is the index into entries, not the place on the page: the third thumbnail of the
        // second page has tag 4 + 2 = 6.
        thumb->setTag(first + i);
        list->addChild(menuAt(thumb, {x, y}));
        x += kEntryWidth * 0.5f + 80 - 55;
    }
}

void GamePlaySceneDressUp::upperArrowButtonTapped(Ref*) {
    // Steps back 8, 4, 0 and stops at 0, so first never becomes a negative index.
    first = std::max(0, first - pageSize);
    if (MenuItemImage* lower = lowerArrow.get()) lower->setVisible(true);
    updateLeftMenusList();
    if (first == 0)
        if (MenuItemImage* upper = upperArrow.get()) upper->setVisible(false);
}

void GamePlaySceneDressUp::lowerArrowButtonTapped(Ref*) {
    // The arrow is hidden on the last page; a page past the end is never shown.
    if (first + pageSize < int(entries.size())) first += pageSize;
    if (MenuItemImage* upper = upperArrow.get()) upper->setVisible(true);
    updateLeftMenusList();
    // With twelve entries and a page of four this holds at first = 8, since 8 + 4 reaches the end.
    if (first + pageSize >= int(entries.size()))
        if (MenuItemImage* lower = lowerArrow.get()) lower->setVisible(false);
}

std::vector<MenuItemImage*> GamePlaySceneDressUp::getThumbnails() const {
    std::vector<MenuItemImage*> out;
    if (Layer* list = listLayer.get())
        for (Node* m : list->getChildren())
            for (Node* item : m->getChildren())
                if (auto* thumb = dynamic_cast<MenuItemImage*>(item)) out.push_back(thumb);
    return out;
}

void GamePlaySceneDressUp::leftMenuListButtonTapped(Ref* sender) {
    auto* thumb = dynamic_cast<Node*>(sender);
    const int t = thumb ? thumb->getTag() : -1;
    // The strip closes after every choice; the sender goes with it, so nothing
    // of it is used after this line.
    closeStrip();
    const CategoryRow* row = rowOf(category);
    if (!row || t < 0 || t >= kDesigns) return;
    if (Sprite* target = layout().sprite(row->node)) target->setTexture(numbered(row->designs, t + 1));
    chain().restartBurst();
    playEffect(row->line, false);
    playEffect(shared::kCompletionSound, false);
}

void GamePlaySceneDressUp::showControls(bool shown) {
    for (const auto& button : categoryButtons)
        button->setVisible(shown);
    cameraButton->setVisible(shown);
    for (const char* key : {"back", "ring1", "ring2", "ring3", "ring4"})
        if (Node* n = layout().node(key)) n->setVisible(shown);
    // The completion burst and the tap sparkle are the layer's own particle systems.
    for (Node* child : getChildren())
        if (dynamic_cast<ParticleSystemQuad*>(child)) child->setVisible(shown);
    if (shown)
        showSoundBtn();
    else
        hideSoundBtn();
    if (Node* photoFrame = layout().node("photoFrame")) photoFrame->setVisible(!shown);
}

void GamePlaySceneDressUp::eventHandler(Ref*) {
    // The exit panel closes the touch gate while it is open (and for a moment
    // after): the camera takes no photo then, so the photo never shows it.
    if (takingPhoto || !isSceneTouchEnable()) return;
    takingPhoto = true;
    stopAllActions();
    playEffect(kCameraSound, false);
    showControls(false);
    closeStrip();
    setScaleY(1.0f);
    // No input reaches the scene until the capture has answered: the
    // dispatcher is shut, not emptied, so that the scene stays playable if
    // the capture fails.
    disableSceneTouch();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    WeakPtr<GamePlaySceneDressUp> self(this);
    captureScreen(
        [self](bool succeeded, const std::string& file) {
            if (GamePlaySceneDressUp* scene = self.get()) scene->onScreenShot(succeeded, file);
        },
        PhotoFile::name);
}

void GamePlaySceneDressUp::onScreenShot(bool succeeded, const std::string&) {
    takingPhoto = false;
    // eventHandler set the vertical scale to 1 for the capture, so the scene scale is applied
    // again whatever the answer was.
    setSceneScale(this);
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    const auto photoScene = SceneOrder::target(SceneId::GamePlaySceneDressUp, SceneMove::Camera);
    if (succeeded && photoScene && SceneOrder::exists(*photoScene)) {
        // Old listeners go before SceneOrder::create builds the next scene, or the listeners of
        // the new scene would be removed too. The dispatcher is shared through the Director, so it
        // must be enabled again for the photo scene to receive input.
        events->removeAllEventListeners();
        events->setEnabled(true);
        Director::getInstance()->replaceScene(TransitionFade::create(kPhotoFade, SceneOrder::create(*photoScene)));
        return;
    }
    // No photo: the room comes back as it was, and the player can try again.
    log(succeeded ? "the photo scene does not exist yet" : "the photo could not be taken");
    showControls(true);
    events->setEnabled(true);
    enableSceneTouch();
}
