#include "engine/scene/TransitionFade.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/RenderQueue.h"

#include <algorithm>

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* scene, Color3B color) {
    // onEnter, onExit and visit use in_ without a check, so a transition without a new scene is
    // not made.
    if (!scene) return nullptr;
    TransitionFade* t = makeAutoreleased<TransitionFade>();
    t->duration_ = std::max(0.0f, duration);
    t->in_ = scene;
    t->color_ = color;
    return t;
}

TransitionFade::~TransitionFade() = default;

void TransitionFade::onEnter() {
    Scene::onEnter();
    Director* d = Director::getInstance();
    d->getEventDispatcher()->setEnabled(false);
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
    scheduleUpdate();
}

void TransitionFade::onExit() {
    Scene::onExit();
    unscheduleUpdate();
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    if (out_) {
        if (out_->isRunning()) out_->onExit();
        out_->cleanup();
    }
    in_->onEnterTransitionDidFinish();
    out_ = nullptr;
}

void TransitionFade::abandon() {
    unscheduleUpdate();
    finished_ = true;
    Director::getInstance()->getEventDispatcher()->setEnabled(true);
    for (Scene* s : {out_.get(), in_.get()}) {
        if (!s) continue;
        if (s->isRunning()) {
            s->onExitTransitionDidStart();
            s->onExit();
        }
        s->cleanup();
    }
    out_ = nullptr;
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    // The old and the new scene keep running their own actions meanwhile.
    elapsed_ += dt;
    // The small margin ends the fade when summed frame times round to just under the duration.
    // finished_ is set before the call, so a further update cannot report the end twice.
    if (elapsed_ >= duration_ - 1e-6) {
        finished_ = true;
        Director::getInstance()->transitionFinished(this);
    }
}

void TransitionFade::visit(RenderQueue& queue, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                           Color3B parentColor) {
    const double half = duration_ / 2;
    if (half <= 0) { // no fade at all: the new scene as it is
        in_->visit(queue, parentToWorld, parentOpacity, parentColor);
        return;
    }
    const bool firstHalf = elapsed_ < half;
    Scene* shown = firstHalf ? out_.get() : in_.get();
    if (shown) shown->visit(queue, parentToWorld, parentOpacity, parentColor);
    // With a duration of 1, half is 0.5: at 0.25 s k is 0.5 (alpha 127), at 0.5 s it is 1 (alpha
    // 255), at 0.75 s 0.5 again. Past the end k turns negative and the clamp below holds it at 0.
    const double k = firstHalf ? elapsed_ / half : 1.0 - (elapsed_ - half) / half;
    Quad black;
    black.size = Director::getInstance()->getVisibleSize();
    black.texRect = Rect(0, 0, black.size.width, black.size.height);
    black.transform = parentToWorld;
    black.color = {color_.r, color_.g, color_.b, uint8_t(std::clamp(k, 0.0, 1.0) * 255)};
    queue.setGlobalZ(1e9f); // above everything of both scenes
    queue.add(black);
    queue.setGlobalZ(0);
}

} // namespace engine
