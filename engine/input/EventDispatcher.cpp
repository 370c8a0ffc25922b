#include "engine/input/EventDispatcher.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/ListenerOrder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <vector>

namespace engine {

using Entry = ListenerOrder::Entry;

struct EventDispatcher::Impl {
    // A touch that is down and the listeners that claimed its beginning.
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<Entry> claimers;
    };

    std::vector<Entry> listeners; // registered, in order of registration
    // How many listeners each node has: most nodes have none, and every node
    // that dies asks.
    std::unordered_map<const Node*, unsigned> perNode;
    // Delivery order per listener type, made on demand. A dispatch holds its
    // own reference, so the listeners in it live until it ends even when they
    // are removed meanwhile.
    std::array<std::shared_ptr<const ListenerOrder>, EventListener::kTypeCount> orders;
    std::map<int, ActiveTouch> touches;
    unsigned lastRegistration = 0;

    static const Node* runningScene() {
        return Director::exists() ? Director::getInstance()->getRunningScene() : nullptr;
    }

    std::shared_ptr<const ListenerOrder> orderFor(EventListener::Type type) {
        const Node* scene = runningScene();
        auto& order = orders[size_t(type)];
        if (!order || !order->isCurrent(scene)) order = std::make_shared<const ListenerOrder>(listeners, type, scene);
        return order;
    }

    unsigned nextRegistration() {
        if (++lastRegistration == 0) ++lastRegistration; // 0 means "not registered"
        return lastRegistration;
    }

    // Unregisters every listener the predicate picks. What is let go is
    // released only at the end, once the lists are whole again: a listener
    // that dies may take nodes with it that remove their own listeners.
    template <class Pick> void removeIf(Pick pick) {
        std::vector<Entry> removed;
        std::vector<std::shared_ptr<const ListenerOrder>> dropped;
        std::erase_if(listeners, [&](Entry& e) {
            EventListener* l = e.listener.get();
            if (!pick(l)) return false;
            if (const Node* node = l->getSceneGraphNode()) {
                auto it = perNode.find(node);
                if (it != perNode.end() && --it->second == 0) perNode.erase(it);
            }
            if (auto& order = orders[size_t(l->getType())]) dropped.push_back(std::move(order));
            l->setRegistration(nullptr, 0, 0);
            removed.push_back(std::move(e));
            return true;
        });
    }
};

namespace {

// Still registered as noted, switched on, and (for a scene-graph listener) on
// a running node. The order was checked against the running scene when the
// dispatch began; a node taken out of it meanwhile has stopped running.
bool deliverable(const Entry& e) {
    const EventListener* l = e.listener.get();
    if (l->getRegistration() != e.registration || !l->isEnabled()) return false;
    const Node* node = l->getSceneGraphNode();
    return !node || node->isRunning();
}

// For claimers of a touch, whose order is not checked again: the node must
// still be in the running scene.
bool deliverableClaimer(const Entry& e, const Node* runningScene) {
    if (!deliverable(e)) return false;
    const Node* node = e.listener->getSceneGraphNode();
    if (!node) return true;
    const Node* root = node;
    while (root->getParent())
        root = root->getParent();
    return root == runningScene;
}

} // namespace

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}

EventDispatcher::~EventDispatcher() {
    // Listeners kept elsewhere may be registered again with another dispatcher.
    for (Entry& e : impl_->listeners)
        e.listener->setRegistration(nullptr, 0, 0);
}

void EventDispatcher::add(EventListener* listener, Node* node, int priority) {
    if (listener->isRegistered()) {
        log("event listener is already registered; not added again");
        return;
    }
    const unsigned registration = impl_->nextRegistration();
    listener->setRegistration(node, priority, registration);
    impl_->listeners.push_back({RefPtr<EventListener>(listener), registration});
    if (node) ++impl_->perNode[node];
    impl_->orders[size_t(listener->getType())].reset();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("event listener not added: %s", listener ? "no node" : "no listener");
        return;
    }
    add(listener, node, 0);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        log("event listener not added: no listener");
        return;
    }
    add(listener, nullptr, priority);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->isRegistered()) return;
    impl_->removeIf([listener](const EventListener* l) { return l == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node || !impl_->perNode.contains(node)) return;
    impl_->removeIf([node](const EventListener* l) { return l->getSceneGraphNode() == node; });
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    impl_->removeIf([type](const EventListener* l) { return l->getType() == type; });
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    impl_->removeIf([&name](const EventListener* l) {
        return l->getType() == EventListener::Type::Custom &&
               static_cast<const EventListenerCustom*>(l)->getEventName() == name;
    });
}

void EventDispatcher::removeAllEventListeners() {
    const auto touches = std::move(impl_->touches); // released last, as in removeIf
    impl_->touches.clear();
    impl_->removeIf([](const EventListener*) { return true; });
}

size_t EventDispatcher::listenerCount() const { return impl_->listeners.size(); }

void EventDispatcher::dispatchTouch(GLView::TouchPhase phase, int id, Vec2 design, Vec2 viewPixels) {
    if (phase == GLView::TouchPhase::Began)
        beginTouch(id, design, viewPixels);
    else
        continueTouch(phase, id, design, viewPixels);
}

void EventDispatcher::beginTouch(int id, Vec2 design, Vec2 viewPixels) {
    if (!enabled_) return;
    // The platform lost the end of the last touch under this id: whoever
    // holds it hears it cancelled rather than keeping it for ever.
    if (auto old = impl_->touches.find(id); old != impl_->touches.end()) {
        const Touch* t = old->second.touch.get();
        continueTouch(GLView::TouchPhase::Cancelled, id, t->getLocation(), t->getLocationInView());
        if (!enabled_) return;
    }
    RefPtr<Touch> touch(Touch::create(id, design, viewPixels));
    EventTouch event(EventTouch::EventCode::BEGAN);
    const auto order = impl_->orderFor(EventListener::Type::TouchOneByOne);
    std::vector<Entry> claimers;
    for (const Entry& e : order->entries()) {
        if (!deliverable(e)) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(e.listener.get());
        if (!l->onTouchBegan) continue;
        event.setCurrentTarget(l->getSceneGraphNode());
        const bool claimed = l->onTouchBegan(touch.get(), &event);
        if (claimed) {
            claimers.push_back(e);
            if (l->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
    // Claimers that were removed meanwhile hold nothing.
    std::erase_if(claimers, [](const Entry& e) { return e.listener->getRegistration() != e.registration; });
    if (!claimers.empty()) impl_->touches[id] = {touch, std::move(claimers)};
}

void EventDispatcher::continueTouch(GLView::TouchPhase phase, int id, Vec2 design, Vec2 viewPixels) {
    auto it = impl_->touches.find(id);
    if (it == impl_->touches.end()) return;
    const bool last = phase != GLView::TouchPhase::Moved;
    RefPtr<Touch> touch = it->second.touch;
    std::vector<Entry> claimers = last ? std::move(it->second.claimers) : it->second.claimers;
    if (last) impl_->touches.erase(it);
    // While disabled the touch is only tracked, so that its end is not kept waiting.
    if (!enabled_) return;
    touch->moveTo(design, viewPixels);
    const auto code = phase == GLView::TouchPhase::Moved   ? EventTouch::EventCode::MOVED
                      : phase == GLView::TouchPhase::Ended ? EventTouch::EventCode::ENDED
                                                           : EventTouch::EventCode::CANCELLED;
    EventTouch event(code);
    const Node* scene = Impl::runningScene();
    for (const Entry& e : claimers) {
        if (!deliverableClaimer(e, scene)) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(e.listener.get());
        event.setCurrentTarget(l->getSceneGraphNode());
        auto& handler = code == EventTouch::EventCode::MOVED   ? l->onTouchMoved
                        : code == EventTouch::EventCode::ENDED ? l->onTouchEnded
                                                               : l->onTouchCancelled;
        if (handler) handler(touch.get(), &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    if (!enabled_) return;
    EventKeyboard event(key, pressed);
    const auto order = impl_->orderFor(EventListener::Type::Keyboard);
    for (const Entry& e : order->entries()) {
        if (!deliverable(e)) continue;
        auto* l = static_cast<EventListenerKeyboard*>(e.listener.get());
        auto& handler = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (!handler) continue;
        event.setCurrentTarget(l->getSceneGraphNode());
        handler(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acc) {
    if (!enabled_) return;
    EventAcceleration event(acc);
    const auto order = impl_->orderFor(EventListener::Type::Acceleration);
    for (const Entry& e : order->entries()) {
        if (!deliverable(e)) continue;
        auto* l = static_cast<EventListenerAcceleration*>(e.listener.get());
        if (!l->onAcceleration) continue;
        event.setCurrentTarget(l->getSceneGraphNode());
        Acceleration copy = acc; // each listener gets the reading as it came
        l->onAcceleration(&copy, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    if (!enabled_) return;
    EventCustom event(name, userData);
    const auto order = impl_->orderFor(EventListener::Type::Custom);
    for (const Entry& e : order->entries()) {
        if (!deliverable(e)) continue;
        auto* l = static_cast<EventListenerCustom*>(e.listener.get());
        if (l->getEventName() != name || !l->onEvent) continue;
        event.setCurrentTarget(l->getSceneGraphNode());
        l->onEvent(&event);
        if (event.isStopped()) break;
    }
}

} // namespace engine
