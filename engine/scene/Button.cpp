/*
 * Turns touches on a node's content box into callback events and queues one textured quad for the
 * current state. The began handler decides whether a touch is taken; the later handlers update
 * highlighted_, which draw() reads to pick the picture, and pass the event on through fire().
 * Loading the normal picture also sizes the box, until a size is set from outside.
 */
#include "engine/scene/Button.h"

#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/RenderQueue.h"

namespace engine {

Button::Button() {
    setAnchorPoint({0.5f, 0.5f});
    registerListener();
}

Button::~Button() {
    // The listener's handlers hold a plain pointer to this button, so it has to leave the
    // dispatcher before the button goes. At process exit the director may already be gone.
    if (listener_ && Director::exists())
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

Button* Button::create() { return makeAutoreleased<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    Button* b = create();
    if (!normal.empty()) b->loadTextureNormal(normal);
    if (!pressed.empty()) b->loadTexturePressed(pressed);
    if (!disabled.empty()) b->loadTextureDisabled(disabled);
    return b;
}

void Button::registerListener() {
    // Runs from the constructor and again on each setTouchEnabled(true). A listener that is still
    // registered stays, so the button never has two reporting the same touch.
    if (listener_ && listener_->isRegistered()) return;
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t, Event*) {
        if (!touchEnabled_ || !enabled_ || !isShownInTree() || !hitTest(t->getLocation())) return false;
        highlighted_ = true;
        fire(TouchEventType::BEGAN);
        return true;
    };
    l->onTouchMoved = [this](Touch* t, Event*) {
        highlighted_ = hitTest(t->getLocation());
        fire(TouchEventType::MOVED);
    };
    l->onTouchEnded = [this](Touch* t, Event*) {
        const bool inside = hitTest(t->getLocation());
        highlighted_ = false;
        // A finger lifted outside the box reports CANCELED, so a callback that acts on ENDED sees
        // only lifts inside it.
        fire(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
    };
    l->onTouchCancelled = [this](Touch*, Event*) {
        highlighted_ = false;
        fire(TouchEventType::CANCELED);
    };
    listener_ = l;
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

Texture2D* Button::load(const std::string& name) {
    return name.empty() ? nullptr : Director::getInstance()->getTextureCache()->addImage(name);
}

void Button::loadTextureNormal(const std::string& name) {
    normalFile_ = name;
    normal_ = load(name);
    // Calls the base version because this class's own setContentSize() would set customSize_ and
    // freeze the size at the first picture. Without a picture the box becomes empty.
    if (!customSize_) Node::setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void Button::loadTexturePressed(const std::string& name) { pressed_ = load(name); }

void Button::loadTextureDisabled(const std::string& name) { disabled_ = load(name); }

void Button::setContentSize(Size s) {
    customSize_ = true;
    Node::setContentSize(s);
}

void Button::setEnabled(bool on) {
    enabled_ = on;
    if (!on) highlighted_ = false;
}

void Button::setTouchEnabled(bool on) {
    touchEnabled_ = on;
    if (on)
        registerListener();
    else
        highlighted_ = false;
}

bool Button::hitTest(Vec2 world) const {
    const Size s = getContentSize();
    // The point is brought into the button's own space, so scale and rotation are accounted for. A
    // 100 by 40 button tests against 0..100 and 0..40, wherever its anchor is.
    return Rect(0, 0, s.width, s.height).containsPoint(convertToNodeSpace(world));
}

void Button::fire(TouchEventType type) {
    if (!callback_) return;
    RefPtr<Button> keep(this); // the callback may remove the button from its tree
    // Called through a copy, since the callback may set another listener and so replace callback_
    // while it is still running.
    TouchEventCallback cb = callback_;
    cb(this, type);
}

void Button::draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) {
    Texture2D* tex = normal_.get();
    // Disabled comes before pressed, and a state without a picture of its own keeps the normal
    // one.
    if (!enabled_ && disabled_)
        tex = disabled_.get();
    else if (highlighted_ && pressed_)
        tex = pressed_.get();
    const Size s = getContentSize();
    if (!tex || s.width <= 0 || s.height <= 0) return;
    Quad q;
    q.texture = tex;
    // The whole picture is taken and stretched over the content box: a 64 by 64 picture on a 128
    // by 32 button is drawn twice as wide and half as high.
    q.texRect = Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh()));
    q.size = s;
    q.transform = toWorld;
    q.color = {color.r, color.g, color.b, opacity};
    queue.add(q);
}

} // namespace engine
