#pragma once
// The decoration: the cleaned ballroom with its wall, picture frame, curtain
// and floor, restyled from four sliding strips of twelve thumbnails each, and
// a camera that photographs the room, framed, for the photo scene.
#include "engine/base/Ref.h"
#include "game/tasks/TaskScene.h"

#include <string>
#include <vector>

namespace engine {
class Layer;
class Menu;
class MenuItemImage;
class Sprite;
} // namespace engine

class GamePlaySceneDressUp : public TaskScene {
public:
    static engine::Scene* createScene();
    static GamePlaySceneDressUp* create(engine::PhysicsWorld* world);

    // The design categories, as the category buttons' tags.
    enum Category { None = 0, Wall = 1, Frame = 2, Curtain = 3, Floor = 4 };
    static constexpr int kDesigns = 12; // designs per category
    static constexpr int kPageSize = 4; // thumbnails shown at once
    static constexpr float kEntryWidth = 170;

    bool init(engine::PhysicsWorld* world) override;
    void onEnter() override;

    // Category buttons: open the sender's strip.
    void loadLeftScrollView(engine::Ref* sender);
    // Builds the strip below the screen and slides it in.
    void loadLeftMenusList();
    // Rebuilds the visible thumbnails.
    void updateLeftMenusList();
    // The arrow at the right: a page back.
    void upperArrowButtonTapped(engine::Ref* sender);
    // The arrow at the left: a page on.
    void lowerArrowButtonTapped(engine::Ref* sender);
    // A thumbnail: its design goes into the room and the strip closes.
    void leftMenuListButtonTapped(engine::Ref* sender);
    // The camera: hides the controls and captures the room into the photo file.
    void eventHandler(engine::Ref* sender);
    // The capture's answer: on to the photo scene, or the controls come back.
    void onScreenShot(bool succeeded, const std::string& file);

    int getCategory() const { return category; }
    int getFirst() const { return first; }
    const std::vector<std::string>& getEntries() const { return entries; }
    engine::Sprite* getStrip() const { return strip.get(); }
    engine::Menu* getMenu() const { return menu.get(); }
    engine::MenuItemImage* getCategoryButton(int tag) const;
    engine::MenuItemImage* getCameraButton() const { return cameraButton.get(); }
    engine::MenuItemImage* getUpperArrow() const { return upperArrow.get(); }
    engine::MenuItemImage* getLowerArrow() const { return lowerArrow.get(); }
    // The thumbnails on show, in order.
    std::vector<engine::MenuItemImage*> getThumbnails() const;
    // True from the camera tap until the capture has answered.
    bool isTakingPhoto() const { return takingPhoto; }

protected:
    GamePlaySceneDressUp();
    friend struct engine::RefFactory;

private:
    void buildMenu();
    void closeStrip();
    // What the photo must not show: the controls, rings and particle effects.
    void showControls(bool shown);

    int category = None;
    std::vector<std::string> entries;
    int first = 0;
    int pageSize = kPageSize;

    engine::RefPtr<engine::Menu> menu;
    engine::RefPtr<engine::MenuItemImage> categoryButtons[4];
    engine::RefPtr<engine::MenuItemImage> cameraButton;
    engine::RefPtr<engine::Sprite> strip;     // null while no strip is open
    engine::WeakPtr<engine::Layer> listLayer; // belongs to the strip
    engine::WeakPtr<engine::MenuItemImage> upperArrow;
    engine::WeakPtr<engine::MenuItemImage> lowerArrow;
    bool takingPhoto = false;
};
