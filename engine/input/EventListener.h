/*
 * Defines what passes between the event dispatcher and game code: events that carry the data of
 * one happening, and listeners that carry the callbacks for one kind of event. Game code creates a
 * listener and fills its public callbacks; the dispatcher, as a friend, is the one that writes the
 * registration fields in the EventListener base. ListenerOrder later reads the node and fixed
 * priority stored there to sort listeners. Nodes are held as bare pointers, so a listener does not
 * keep its node alive.
 */
#pragma once
// Listeners and the events they receive.
#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"

#include <functional>
#include <string>

namespace engine {

class Node;
class PhysicsContact;

class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 design, Vec2 viewPixels);
    int getID() const { return id_; }
    Vec2 getLocation() const { return location_; } // design units, origin bottom left
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getLocationInView() const { return viewLocation_; } // view pixels, origin top left
    // The old location must be saved before it is overwritten. From (10, 5), a move to (14, 5)
    // leaves previous at (10, 5), a step of 4 units; start_ stays as it was. Calling this twice
    // with one point makes the step zero.
    void moveTo(Vec2 design, Vec2 viewPixels) {
        previous_ = location_;
        location_ = design;
        viewLocation_ = viewPixels;
    }

private:
    // The private constructor leaves creation to the class itself and RefFactory, so a touch can't
    // be put on the stack by other code.
    friend struct RefFactory;
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_, viewLocation_;
};

// The type is fixed at construction and tells which derived class an Event* points to. The stopped
// mark can be set but not cleared, so a stopped event object can't serve for another delivery.
class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration, Custom };
    explicit Event(Type t) : type_(t) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

private:
    Type type_;
    bool stopped_ = false;
    // Not owned and not retained: good only as long as the node lives.
    Node* currentTarget_ = nullptr;
};

// Carries the phase alone; the touch itself reaches the callbacks as a separate argument.
class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };
    explicit EventTouch(EventCode c) : Event(Type::Touch), code_(c) {}
    EventCode getEventCode() const { return code_; }

private:
    EventCode code_;
};

class EventKeyboard : public Event {
public:
    enum class KeyCode { KEY_NONE, KEY_BACK, KEY_ESCAPE, KEY_BACKSPACE, KEY_ENTER, KEY_SPACE, KEY_F11, KEY_OTHER };
    EventKeyboard(KeyCode k, bool pressed) : Event(Type::Keyboard), key_(k), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

struct Acceleration {
    double x = 0, y = 0, z = 0, timestamp = 0;
};

class EventAcceleration : public Event {
public:
    // Copies the reading, so a change to acc does not reach the caller's struct.
    explicit EventAcceleration(const Acceleration& a) : Event(Type::Acceleration), acc(a) {}
    Acceleration acc;
};

class EventCustom : public Event {
public:
    // The name is owned, the data only borrowed: the pointer has no type and no owner here, so
    // sender and receivers must agree on both, and it must stay valid while handlers use it.
    EventCustom(std::string name, void* data) : Event(Type::Custom), name_(std::move(name)), data_(data) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return data_; }

private:
    std::string name_;
    void* data_;
};

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Acceleration, Custom, PhysicsContact };
    // Must equal the number of enumerators in Type, which run from 0 to 4; a new type needs this
    // raised with it.
    static constexpr int kTypeCount = 5;
    Type getType() const { return type_; }
    // A disabled listener stays registered but receives nothing.
    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The node of a scene-graph listener (null for a fixed-priority one).
    Node* getSceneGraphNode() const { return node_; }
    // Counts only when the node is null, as ListenerOrder looks at the node first. A priority of
    // -1 is heard before the scene graph, 0 after it.
    int getFixedPriority() const { return fixedPriority_; }
    // Tests the number and not the node, since a registered fixed-priority listener has a null
    // node too.
    bool isRegistered() const { return registration_ != 0; }
    // Changes with every registration, 0 while not registered: tells the
    // dispatcher whether a listener it noted is still the one it noted.
    unsigned getRegistration() const { return registration_; }

protected:
    explicit EventListener(Type t) : type_(t) {}

private:
    friend class EventDispatcher;
    // Sets all three fields together, so that node, priority and number describe the same
    // registration. A number of 0 marks the listener as unregistered.
    void setRegistration(Node* node, int fixedPriority, unsigned registration) {
        node_ = node;
        fixedPriority_ = fixedPriority;
        registration_ = registration;
    }

    Type type_;
    bool enabled_ = true;
    unsigned registration_ = 0;
    // ListenerOrder follows this pointer to the node's z values and parents, so the listener must
    // be unregistered before the node is destroyed.
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();
    // Each callback may be left unset, and calling an empty std::function throws, so test it
    // first. This one alone returns a value: true claims the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    void setSwallowTouches(bool on) { swallow_ = on; }
    bool isSwallowTouches() const { return swallow_; }

private:
    friend struct RefFactory;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    // Off by default: a claim then still lets later listeners see the began.
    bool swallow_ = false;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    friend struct RefFactory;
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> callback);
    std::function<void(Acceleration*, Event*)> onAcceleration;

private:
    friend struct RefFactory;
    EventListenerAcceleration() : EventListener(Type::Acceleration) {}
};

class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& name, std::function<void(EventCustom*)> callback);
    const std::string& getEventName() const { return name_; }
    std::function<void(EventCustom*)> onEvent;

private:
    friend struct RefFactory;
    EventListenerCustom() : EventListener(Type::Custom) {}
    // Has no setter, so the name can't be changed from outside while the listener is registered
    // under it.
    std::string name_;
};

// Contact callbacks of the (never simulated) physics world.
class EventListenerPhysicsContact : public EventListener {
public:
    static EventListenerPhysicsContact* create();
    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&)> onContactPreSolve;
    std::function<void(PhysicsContact&)> onContactPostSolve;
    std::function<void(PhysicsContact&)> onContactSeparate;

private:
    friend struct RefFactory;
    EventListenerPhysicsContact() : EventListener(Type::PhysicsContact) {}
};

} // namespace engine
