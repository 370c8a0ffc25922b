#pragma once
// Delivers touches, keys, tilt and custom events to listeners.
// Listeners have scene-graph priority (front-most node first) or a fixed
// priority (lower first; negative before the scene graph, zero and positive
// after it). Only listeners of running nodes of the running scene, and
// fixed-priority ones, hear anything.
// Touch: the one-by-one listener whose began handler answers true claims the
// touch, and its moved/ended/cancelled go to the claimers alone; a swallowing
// claimer keeps the began from every later listener.
// Listeners may be added or removed (all of them, too) from inside a handler:
// a removed listener hears nothing more, an added one hears the next event.
#include "engine/core/GLView.h"
#include "engine/input/EventListener.h"

#include <memory>
#include <string>

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // A listener is registered once; adding it again, or without a node, is logged and ignored.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    // The listeners registered for this very node (not its children).
    void removeEventListenersForTarget(Node* node);
    void removeEventListenersForType(EventListener::Type type);
    void removeCustomEventListeners(const std::string& name);
    void removeAllEventListeners();
    // While disabled nothing is delivered (the director disables it during transitions).
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    size_t listenerCount() const;

    // Entries from the platform (GLView converts touches to design units). A
    // touch that begins under the id of one still down first ends that one
    // as cancelled.
    void dispatchTouch(GLView::TouchPhase phase, int id, Vec2 design, Vec2 viewPixels);
    void dispatchKey(EventKeyboard::KeyCode key, bool pressed);
    void dispatchAcceleration(const Acceleration& acc);
    void dispatchCustomEvent(const std::string& name, void* userData = nullptr);

private:
    struct Impl;
    void beginTouch(int id, Vec2 design, Vec2 viewPixels);
    void continueTouch(GLView::TouchPhase phase, int id, Vec2 design, Vec2 viewPixels);
    void add(EventListener* listener, Node* node, int priority);

    std::unique_ptr<Impl> impl_;
    bool enabled_ = true;
};

} // namespace engine
