#include "engine/scene/MenuItem.h"

namespace engine {

MenuItem::MenuItem() { setAnchorPoint({0.5f, 0.5f}); }

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = makeAutoreleased<MenuItem>();
    item->callback_ = std::move(callback);
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may take the item out of its menu or replace the scene.
    RefPtr<MenuItem> keep(this);
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() { selected_ = true; }

void MenuItem::unselected() { selected_ = false; }

void MenuItem::setEnabled(bool on) { enabled_ = on; }

} // namespace engine
