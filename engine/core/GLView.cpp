/*
 * Fits the design area to the frame by a scale per axis, recomputed whenever the frame, design
 * size or policy changes. The visible area and both coordinate conversions derive from these
 * scales, and touches are converted before they go to the interceptor and then the dispatcher.
 */
#include "engine/core/GLView.h"

#include "engine/core/Director.h"
#include "engine/input/EventDispatcher.h"

#include <algorithm>

namespace engine {

namespace {
GLContextAttrs contextAttrs;
}

GLView::GLView(std::string name, Size frameSize) : name_(std::move(name)), frame_(frameSize), design_(frameSize) {
    updateScale();
}

void GLView::setFrameSize(Size pixels) {
    frame_ = pixels;
    updateScale();
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    design_ = Size(w, h);
    policy_ = policy;
    updateScale();
}

void GLView::updateScale() {
    // An empty design area would divide by zero, so the former scales stay.
    if (design_.width <= 0 || design_.height <= 0) return;
    scaleX_ = frame_.width / design_.width;
    scaleY_ = frame_.height / design_.height;
    // A 2000x1000 frame with a 1000x1000 design gives scales 2 and 1. ShowAll takes 1 for both and
    // leaves bars at the sides, NoBorder takes 2 and crops top and bottom.
    if (policy_ == ResolutionPolicy::ShowAll) scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
    if (policy_ == ResolutionPolicy::NoBorder) scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
}

Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder)
        return Size(std::min(design_.width, frame_.width / scaleX_), std::min(design_.height, frame_.height / scaleY_));
    return design_;
}

Vec2 GLView::getVisibleOrigin() const {
    Size v = getVisibleSize();
    return Vec2((design_.width - v.width) / 2, (design_.height - v.height) / 2);
}

Vec2 GLView::viewToDesign(Vec2 p) const {
    // The design area is centred on the frame (no offset under exact fit).
    const float offX = (frame_.width - design_.width * scaleX_) / 2;
    const float offY = (frame_.height - design_.height * scaleY_) / 2;
    // The y axis is flipped here. In the same case offY is -500, so the top pixel row, y = 0, maps
    // to (1000 - 0 + 500) / 2 = 750, the upper edge of the visible part.
    return Vec2((p.x - offX) / scaleX_, (frame_.height - p.y - offY) / scaleY_);
}

Vec2 GLView::designToView(Vec2 d) const {
    const float offX = (frame_.width - design_.width * scaleX_) / 2;
    const float offY = (frame_.height - design_.height * scaleY_) / 2;
    return Vec2(d.x * scaleX_ + offX, frame_.height - (d.y * scaleY_ + offY));
}

void GLView::setContextAttrs(const GLContextAttrs& attrs) { contextAttrs = attrs; }
GLContextAttrs GLView::getContextAttrs() { return contextAttrs; }

void GLView::handleTouch(TouchPhase phase, int id, Vec2 viewPixels) {
    const Vec2 design = viewToDesign(viewPixels);
    // The interceptor is asked anew for each phase, so taking a touch's beginning does not by
    // itself take its moves or end.
    if (interceptor_ && interceptor_(phase, design)) return;
    Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, design, viewPixels);
}

} // namespace engine
