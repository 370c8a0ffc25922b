/*
 * Owns the engine's services and moves scenes through a pending slot: a request only fills next_,
 * and mainLoop swaps it into running_ after the scheduler's update and before drawing. A fade is
 * itself a running scene. It is given the old scene when it starts, and through transitionFinished
 * its new scene passes through next_ in turn. Requests made while it runs wait in
 * afterTransition_.
 */
#include "engine/core/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Trace.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/GLView.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

namespace {
std::unique_ptr<Director>& slot() {
    static std::unique_ptr<Director> d;
    return d;
}
} // namespace

Director* Director::getInstance() {
    auto& d = slot();
    if (!d) d.reset(new Director());
    return d.get();
}

bool Director::exists() { return slot() != nullptr; }

void Director::destroyInstance() {
    auto& d = slot();
    if (!d) return;
    if (auto* fade = dynamic_cast<TransitionFade*>(d->running_.get())) {
        // Mid-fade: both scenes exit; the new one's entry is never finished.
        fade->abandon();
    } else if (d->running_) {
        // The scene leaves while the scheduler, actions and dispatcher still exist, so its exit
        // code can still reach them through getInstance().
        d->running_->onExitTransitionDidStart();
        d->running_->onExit();
        d->running_->cleanup();
    }
    d->running_ = nullptr;
    d->next_ = nullptr;
    d->afterTransition_ = nullptr;
    d->setNotificationNode(nullptr);
    AutoreleasePool::instance().drain();
    d->dispatcher_->removeAllEventListeners();
    d->actionManager_->removeAllActions();
    d->scheduler_->clear();
    d->textureCache_->removeAllTextures();
    SpriteFrameCache::instance().removeSpriteFrames();
    AutoreleasePool::instance().drain();
    // reset() empties the slot before it deletes the object, so a getInstance() call from a
    // destructor running here would build a second director. That is why scenes, listeners and
    // caches are let go above, while the slot is still filled.
    d.reset();
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()), actionManager_(std::make_unique<ActionManager>()),
      dispatcher_(std::make_unique<EventDispatcher>()), textureCache_(std::make_unique<TextureCache>()) {}

Director::~Director() = default;

void Director::setOpenGLView(std::unique_ptr<GLView> view) { view_ = std::move(view); }

Size Director::getVisibleSize() const { return view_ ? view_->getVisibleSize() : Size(); }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->getVisibleOrigin() : Vec2(); }
Size Director::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size(); }

void Director::runWithScene(Scene* scene) {
    if (!scene || running_ || next_) {
        replaceScene(scene);
        return;
    }
    next_ = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Filling next_ now would cut the running fade short. Only one request is kept, so a later one
    // replaces an earlier one. A fade that is still pending in next_ is not running yet and is
    // simply replaced.
    if (dynamic_cast<TransitionFade*>(running_.get())) {
        afterTransition_ = scene;
        return;
    }
    next_ = scene;
}

bool Director::isBeingLeft(const Scene* scene) const {
    if (!scene) return false;
    // With a fade from A to B running, only A is being left. Once C is asked for, B counts as
    // well, because it will give way as soon as the fade ends.
    if (auto* fade = dynamic_cast<const TransitionFade*>(running_.get()))
        return fade->getOutScene() == scene || (afterTransition_ && fade->getInScene() == scene);
    return next_ && running_.get() == scene;
}

void Director::transitionFinished(TransitionFade* transition) {
    // A fade that is no longer the running scene changes nothing.
    if (running_.get() == transition) next_ = transition->getInScene();
}

void Director::setNotificationNode(Node* node) {
    // The old node gets its exit calls before the new one enters. Null just removes the node, and
    // passing the same node again makes it exit and re-enter.
    if (notification_) {
        notification_->onExitTransitionDidStart();
        notification_->onExit();
    }
    notification_ = node;
    if (notification_) {
        notification_->onEnter();
        notification_->onEnterTransitionDidFinish();
    }
}

void Director::setNextScene() {
    // Between plain scenes, the old one exits and is cleaned up, then the new one gets both entry
    // calls. From a scene to a fade, the old scene gets no exit calls here, as the fade still
    // needs it, and the fade gets only onEnter. From a fade to its new scene, the fade exits and
    // the scene gets no entry calls here.
    const bool runningIsTransition = dynamic_cast<TransitionFade*>(running_.get()) != nullptr;
    const bool nextIsTransition = dynamic_cast<TransitionFade*>(next_.get()) != nullptr;
    // This reference keeps the old scene alive after running_ is reassigned, until the function
    // returns.
    RefPtr<Scene> old = running_;
    if (!nextIsTransition && old) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
    }
    // The fade must know the scene it leaves before its onEnter runs below.
    if (nextIsTransition) static_cast<TransitionFade*>(next_.get())->setOutScene(old.get());
    running_ = next_;
    next_ = nullptr;
    if (!runningIsTransition) {
        running_->onEnter();
        if (!nextIsTransition) running_->onEnterTransitionDidFinish();
    }
    if (!nextIsTransition) {
        if (Trace::active()) Trace::event("scene", running_->layerClassName());
        // The hook may ask for another scene. That request fills next_ and wins over the one kept
        // during the fade, which is then dropped.
        if (sceneHook_) sceneHook_(running_.get());
        // A change asked for during the fade follows now that it has ended.
        if (afterTransition_ && !next_) next_ = std::move(afterTransition_);
        afterTransition_ = nullptr;
    }
}

void Director::collectFrame(RenderQueue& queue, bool withNotification) {
    queue.clear();
    if (running_) running_->visit(queue, AffineTransform::identity(), 255, Color3B::white());
    if (notification_ && withNotification)
        notification_->visit(queue, AffineTransform::identity(), 255, Color3B::white());
    queue.sort();
    decodeShownPictures(queue);
}

void Director::decodeShownPictures(const RenderQueue& queue) const {
    // The pictures a renderer will take in: those of quads that show
    // something inside the design area (it passes over the others).
    const Size area = view_ ? view_->getDesignResolutionSize() : Size();
    std::vector<const Texture2D*> shown;
    for (const Quad& q : queue.quads()) {
        if (!q.texture || q.texture->isDecoded() || q.color.a == 0 || q.size.width <= 0 || q.size.height <= 0) continue;
        // The test uses the upright box around the transformed quad, and a box that only touches
        // the edge is outside. In an area 960 wide, a box from 960 to 1000 is passed over and one
        // from 959 to 999 is kept. Without a view the area is zero and no quad is passed over for
        // its place.
        const Rect box = q.transform.applyToRect(Rect(0, 0, q.size.width, q.size.height));
        const float minX = box.getMinX(), maxX = box.getMaxX(), minY = box.getMinY(), maxY = box.getMaxY();
        if (area.width > 0 && (maxX <= 0 || minX >= area.width || maxY <= 0 || minY >= area.height)) continue;
        // A texture is listed once per quad that shows it, so the list may hold duplicates.
        shown.push_back(q.texture);
    }
    Texture2D::decodeTogether(shown);
}

void Director::mainLoop(double dt) {
    if (ended_) return;
    scheduler_->update(float(dt));
    // At most one change happens per frame: a request made during the swap waits for the next one.
    // A request made in the scheduler's update is already drawn in this frame.
    if (next_) setNextScene();
    if (renderer_ && renderer_->wantsFrame()) {
        RenderQueue queue;
        collectFrame(queue);
        renderer_->drawFrame(queue);
    }
    // Draining last lets objects auto-released during the frame live through its drawing.
    AutoreleasePool::instance().drain();
    totalTime_ += dt;
    ++frames_;
}

} // namespace engine
