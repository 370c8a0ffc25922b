#pragma once
// A button widget: a picture per state (normal, pressed, disabled) drawn over
// its content box, which is also its touch box. It takes a touch that begins
// inside the box (one-by-one listener at scene-graph priority, swallowing) and
// reports began, moved, ended and cancelled to its touch-event listener.
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

class EventListenerTouchOneByOne;
class Texture2D;
class Touch;

class Button : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchEventCallback = std::function<void(Ref* sender, TouchEventType type)>;

    static Button* create();
    // Pictures by content name; empty names are left out. The content size is
    // the normal picture's size until it is set.
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "");
    ~Button() override;

    void loadTextureNormal(const std::string& name);
    void loadTexturePressed(const std::string& name);
    void loadTextureDisabled(const std::string& name);

    void addTouchEventListener(TouchEventCallback callback) { callback_ = std::move(callback); }
    // A disabled button shows its disabled picture and takes no touches.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Switches touch handling alone; switching it on registers the listener
    // again if it was removed from the dispatcher.
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Pressed: a touch that began on the button is inside its box.
    // True when the point (in world space) lies inside the content box.
    bool hitTest(Vec2 world) const;

    void setContentSize(Size s) override;
    void draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) override;

protected:
    friend struct RefFactory;
    Button();

private:
    void registerListener();
    void fire(TouchEventType type);
    Texture2D* load(const std::string& name);

    RefPtr<EventListenerTouchOneByOne> listener_;
    TouchEventCallback callback_;
    RefPtr<Texture2D> normal_, pressed_, disabled_;
    std::string normalFile_;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool highlighted_ = false;
    bool customSize_ = false;
};

} // namespace engine
