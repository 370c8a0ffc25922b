/*
 * Follows one touch at a time over the menu's items. touchBegan() claims it and sets tracking_,
 * touchMoved() shifts the selection as the finger slides, and touchEnded() activates the selected
 * item if it is still under the finger. All three ask itemAt(), and the selection is a weak
 * reference, so an item may be destroyed while it is held.
 */
#include "engine/scene/Menu.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/MenuItem.h"

namespace engine {

Menu* Menu::create() {
    Menu* menu = makeAutoreleased<Menu>();
    menu->init();
    return menu;
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

Menu* Menu::createWithItem(MenuItem* item) { return createWithArray({item}); }

Menu::~Menu() {
    if (listener_ && Director::exists())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setPosition(0, 0);
    // A repeated init() keeps the first listener, so touches are not handled twice.
    if (listener_) return true;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    l->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    l->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    l->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    listener_ = l;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
    return true;
}

void Menu::onExit() {
    // A touch held when the menu leaves the scene never ends here.
    touchCancelled();
    Layer::onExit();
}

void Menu::setEnabled(bool on) { enabled_ = on; }

MenuItem* Menu::itemAt(const Touch* touch) const {
    // Item rectangles are in the menu's space, so the touch is converted once, here.
    const Vec2 p = convertToNodeSpace(touch->getLocation());
    const auto& children = getChildren(); // in drawing order: the last is in front
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isEnabled() && item->isShownInTree() && item->rect().containsPoint(p)) return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    selectedItem_ = item;
    if (item) item->selected();
}

bool Menu::touchBegan(Touch* touch) {
    // While one finger is tracked a second is refused, so it cannot take over the selection.
    if (tracking_ || !enabled_ || !isShownInTree()) return false;
    MenuItem* item = itemAt(touch);
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_) return;
    // A menu disabled during a touch counts as having no item under the finger: the old item is
    // unselected, but tracking goes on.
    MenuItem* item = enabled_ ? itemAt(touch) : nullptr;
    MenuItem* old = selectedItem_.get();
    if (item == old) return;
    if (old) old->unselected();
    select(item);
}

void Menu::touchEnded(Touch* touch) {
    // The touch may have been dropped already, as onExit() does through touchCancelled().
    if (!tracking_) return;
    tracking_ = false;
    RefPtr<Menu> keep(this); // the callback may remove the menu
    RefPtr<MenuItem> item(selectedItem_.get());
    selectedItem_ = nullptr;
    if (!item) return;
    item->unselected();
    // Checked again after unselected(), which a subclass may override and which may have changed
    // the menu or the item.
    if (enabled_ && item->getParent() == this && itemAt(touch) == item.get()) item->activate();
}

void Menu::touchCancelled() {
    tracking_ = false;
    if (MenuItem* item = selectedItem_.get()) item->unselected();
    selectedItem_ = nullptr;
}

} // namespace engine
