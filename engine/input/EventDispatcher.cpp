#include "engine/input/EventDispatcher.h"

#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <map>
#include <unordered_map>

namespace engine {

struct EventDispatcher::Impl {
    std::vector<RefPtr<EventListener>> listeners; // in order of registration
    std::map<int, std::vector<RefPtr<EventListenerTouchOneByOne>>> claims;
    std::map<int, RefPtr<Touch>> touches;

    void unregister(EventListener* l) {
        l->setRegistration(l->getSceneGraphNode(), l->getFixedPriority(), false);
    }
    void compact() {
        std::erase_if(listeners, [](auto& l) { return !l->isRegistered(); });
    }
};

EventDispatcher::EventDispatcher() : impl_(std::make_unique<Impl>()) {}
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->isRegistered()) return;
    listener->setRegistration(node, 0, true);
    impl_->listeners.emplace_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || listener->isRegistered()) return;
    listener->setRegistration(nullptr, priority, true);
    impl_->listeners.emplace_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener) return;
    impl_->unregister(listener);
    impl_->compact();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    for (auto& l : impl_->listeners)
        if (l->getSceneGraphNode() == node) impl_->unregister(l.get());
    impl_->compact();
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    for (auto& l : impl_->listeners)
        if (l->getType() == type) impl_->unregister(l.get());
    impl_->compact();
}

void EventDispatcher::removeCustomEventListeners(const std::string& name) {
    for (auto& l : impl_->listeners)
        if (l->getType() == EventListener::Type::Custom &&
            static_cast<EventListenerCustom*>(l.get())->getEventName() == name)
            impl_->unregister(l.get());
    impl_->compact();
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& l : impl_->listeners) impl_->unregister(l.get());
    impl_->compact();
    impl_->claims.clear();
}

size_t EventDispatcher::listenerCount() const { return impl_->listeners.size(); }

namespace {

// Drawing position of every node of the running scene: later is more in front.
void numberNodes(const Node* n, std::unordered_map<const Node*, size_t>& order, size_t& next) {
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) numberNodes(kids[i], order, next);
    order[n] = next++;
    for (; i < kids.size(); ++i) numberNodes(kids[i], order, next);
}

bool inRunningScene(const Node* node) {
    if (!node || !node->isRunning()) return false;
    const Node* root = node;
    while (root->getParent()) root = root->getParent();
    return root == Director::getInstance()->getRunningScene();
}

// Listeners of one type in delivery order: negative fixed priorities, the
// scene graph front to back, then positive fixed priorities.
std::vector<RefPtr<EventListener>> ordered(const std::vector<RefPtr<EventListener>>& all, EventListener::Type type) {
    std::vector<RefPtr<EventListener>> fixedNeg, graph, fixedPos;
    for (auto& l : all) {
        if (l->getType() != type || !l->isRegistered()) continue;
        if (l->getSceneGraphNode())
            graph.push_back(l);
        else if (l->getFixedPriority() < 0)
            fixedNeg.push_back(l);
        else
            fixedPos.push_back(l);
    }
    auto byPriority = [](auto& a, auto& b) { return a->getFixedPriority() < b->getFixedPriority(); };
    std::stable_sort(fixedNeg.begin(), fixedNeg.end(), byPriority);
    std::stable_sort(fixedPos.begin(), fixedPos.end(), byPriority);
    if (!graph.empty()) {
        std::unordered_map<const Node*, size_t> order;
        size_t next = 0;
        if (Scene* s = Director::getInstance()->getRunningScene()) numberNodes(s, order, next);
        std::erase_if(graph, [&](auto& l) { return !order.count(l->getSceneGraphNode()); });
        std::stable_sort(graph.begin(), graph.end(), [&](auto& a, auto& b) {
            const Node* na = a->getSceneGraphNode();
            const Node* nb = b->getSceneGraphNode();
            if (na->getGlobalZOrder() != nb->getGlobalZOrder()) return na->getGlobalZOrder() > nb->getGlobalZOrder();
            return order[na] > order[nb];
        });
    }
    std::vector<RefPtr<EventListener>> out;
    out.insert(out.end(), fixedNeg.begin(), fixedNeg.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), fixedPos.begin(), fixedPos.end());
    return out;
}

bool deliverable(const EventListener* l) {
    if (!l->isRegistered() || !l->isEnabled()) return false;
    return !l->getSceneGraphNode() || inRunningScene(l->getSceneGraphNode());
}

} // namespace

void EventDispatcher::dispatchTouch(GLView::TouchPhase phase, int id, Vec2 design, Vec2 viewPixels) {
    if (!enabled_) return;
    auto& touches = impl_->touches;
    if (phase == GLView::TouchPhase::Began) {
        RefPtr<Touch> touch(Touch::create(id, design, viewPixels));
        touches[id] = touch;
        impl_->claims.erase(id);
        EventTouch event(EventTouch::EventCode::BEGAN);
        for (auto& base : ordered(impl_->listeners, EventListener::Type::TouchOneByOne)) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
            if (!deliverable(l) || !l->onTouchBegan) continue;
            event.setCurrentTarget(l->getSceneGraphNode());
            if (l->onTouchBegan(touch.get(), &event)) {
                if (l->isRegistered()) impl_->claims[id].emplace_back(l);
                if (l->isSwallowTouches()) break;
            }
            if (event.isStopped()) break;
        }
        return;
    }
    auto t = touches.find(id);
    if (t == touches.end()) return;
    RefPtr<Touch> touch = t->second;
    touch->moveTo(design, viewPixels);
    const auto code = phase == GLView::TouchPhase::Moved   ? EventTouch::EventCode::MOVED
                      : phase == GLView::TouchPhase::Ended ? EventTouch::EventCode::ENDED
                                                           : EventTouch::EventCode::CANCELLED;
    EventTouch event(code);
    auto claimers = impl_->claims[id];
    if (phase != GLView::TouchPhase::Moved) {
        impl_->claims.erase(id);
        touches.erase(id);
    }
    for (auto& l : claimers) {
        if (!deliverable(l.get())) continue;
        event.setCurrentTarget(l->getSceneGraphNode());
        auto& fn = phase == GLView::TouchPhase::Moved   ? l->onTouchMoved
                   : phase == GLView::TouchPhase::Ended ? l->onTouchEnded
                                                        : l->onTouchCancelled;
        if (fn) fn(touch.get(), &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKey(EventKeyboard::KeyCode key, bool pressed) {
    if (!enabled_) return;
    EventKeyboard event(key, pressed);
    for (auto& base : ordered(impl_->listeners, EventListener::Type::Keyboard)) {
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!deliverable(l)) continue;
        event.setCurrentTarget(l->getSceneGraphNode());
        auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(key, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acc) {
    if (!enabled_) return;
    EventAcceleration event(acc);
    for (auto& base : ordered(impl_->listeners, EventListener::Type::Acceleration)) {
        auto* l = static_cast<EventListenerAcceleration*>(base.get());
        if (!deliverable(l) || !l->onAcceleration) continue;
        event.setCurrentTarget(l->getSceneGraphNode());
        Acceleration copy = acc;
        l->onAcceleration(&copy, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& name, void* userData) {
    EventCustom event(name, userData);
    for (auto& base : ordered(impl_->listeners, EventListener::Type::Custom)) {
        auto* l = static_cast<EventListenerCustom*>(base.get());
        if (!deliverable(l) || l->getEventName() != name || !l->onEvent) continue;
        event.setCurrentTarget(l->getSceneGraphNode());
        l->onEvent(&event);
        if (event.isStopped()) break;
    }
}

} // namespace engine
