#pragma once
// Delivers touches, keys, tilt and custom events to listeners.
// Touch: one-by-one listeners, at scene-graph priority (front-most node first)
// or fixed priority (lower first; negative before the scene graph, positive
// after it). The listener whose began handler answers true claims the touch:
// its moved/ended/cancelled go to it alone; with swallowing on, no later
// listener sees the began. Listeners of nodes outside the running scene get
// nothing. Listeners may be added or removed (all of them, too) from inside a
// handler.
#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/platform/GLView.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    // While disabled nothing is delivered (the director disables it during transitions).
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    size_t listenerCount() const;

    // Entries from the platform (GLView converts touches to design units).
    void dispatchTouch(GLView::TouchPhase phase, int id, Vec2 design, Vec2 viewPixels);
    void dispatchKey(EventKeyboard::KeyCode key, bool pressed);
    void dispatchAcceleration(const Acceleration& acc);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool enabled_ = true;
};

} // namespace engine
