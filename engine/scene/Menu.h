#pragma once
// A full-screen layer at (0, 0) holding menu items. It takes a touch that
// begins on an enabled, visible item (its own one-by-one listener at
// scene-graph priority, swallowing), keeps that item selected while the
// finger stays on it, and activates it when the finger is lifted there.
// One touch at a time; a disabled or hidden menu takes none.
#include "engine/scene/Layer.h"

#include <vector>

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    ~Menu() override;

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // The item a finger is held on, or null.
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }

    bool init() override;
    void onExit() override;

protected:
    friend struct RefFactory;
    Menu() = default;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled();
    // The front-most enabled item under the touch that can be seen, or null.
    MenuItem* itemAt(const Touch* touch) const;
    void select(MenuItem* item);

    RefPtr<EventListenerTouchOneByOne> listener_;
    WeakPtr<MenuItem> selectedItem_;
    bool tracking_ = false;
    bool enabled_ = true;
};

} // namespace engine
