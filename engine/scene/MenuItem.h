#pragma once
// An item of a Menu: a node with a tap callback. Its touch box is its
// bounding box in the menu's space; it is anchored at its centre.
#include "engine/scene/Node.h"

#include <functional>

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback = nullptr);

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Calls the callback with this item as sender, if the item is enabled.
    virtual void activate();
    // A finger came down on the item / left it without a tap.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // A disabled item ignores touches.
    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // The touch box, in the parent's (the menu's) space.
    Rect rect() const { return getBoundingBox(); }

protected:
    friend struct RefFactory;
    MenuItem();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

} // namespace engine
