/*
 * Factories that build each object through makeAutoreleased and then fill in what the caller
 * passed; listeners come out enabled and not yet registered.
 */
#include "engine/input/EventListener.h"

namespace engine {

Touch* Touch::create(int id, Vec2 design, Vec2 viewPixels) {
    Touch* t = makeAutoreleased<Touch>();
    t->id_ = id;
    // A fresh touch has all three points equal, so it shows no movement: begun at (10, 20), its
    // previous and start locations are (10, 20) as well.
    t->location_ = t->previous_ = t->start_ = design;
    t->viewLocation_ = viewPixels;
    return t;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return makeAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return makeAutoreleased<EventListenerKeyboard>(); }

EventListenerAcceleration* EventListenerAcceleration::create(std::function<void(Acceleration*, Event*)> cb) {
    auto* l = makeAutoreleased<EventListenerAcceleration>();
    l->onAcceleration = std::move(cb);
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& name, std::function<void(EventCustom*)> cb) {
    auto* l = makeAutoreleased<EventListenerCustom>();
    l->name_ = name;
    l->onEvent = std::move(cb);
    return l;
}

EventListenerPhysicsContact* EventListenerPhysicsContact::create() {
    return makeAutoreleased<EventListenerPhysicsContact>();
}

} // namespace engine
