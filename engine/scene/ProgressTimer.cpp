/*
 * Draws the part of a sprite that matches a percentage, by cutting rectangles out of its texture.
 * All the geometry is worked out in a unit square with its origin at the bottom left; emitPart
 * alone converts such a rectangle into texture and node coordinates. A bar needs one rectangle,
 * from barWindow, while a partial radial sweep is built from rows of grid cells. The sprite serves
 * as a source of texture, colour, opacity and blending, and its own draw is not called.
 */
#include "engine/scene/ProgressTimer.h"

#include "engine/content/Texture2D.h"
#include "engine/scene/RenderQueue.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// NaN counts as the low end.
float clampTo(float v, float lo, float hi) { return v > lo ? (v < hi ? v : hi) : lo; }

// A higher value smooths the edge of the sweep, but the cells tested per draw grow with its
// square.
constexpr int kRadialCells = 16; // grid cells per side for radial timers

} // namespace

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    ProgressTimer* p = makeAutoreleased<ProgressTimer>();
    p->setSprite(sprite);
    return p;
}

// The content size is copied now, so a later change of the sprite's size shows only after another
// call.
void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(Vec2 m) { midpoint_ = {clampTo(m.x, 0, 1), clampTo(m.y, 0, 1)}; }

void ProgressTimer::setBarChangeRate(Vec2 r) { barChangeRate_ = {clampTo(r.x, 0, 1), clampTo(r.y, 0, 1)}; }

void ProgressTimer::setPercentage(float percent) { percentage_ = clampTo(percent, 0, 100); }

Rect ProgressTimer::barWindow() const {
    const float alpha = percentage_ / 100.0f;
    auto axis = [alpha](float mid, float rate, float& lo, float& hi) {
        // The part outside the rate is always visible and the rest scales with alpha. With
        // midpoint 0, rate 1 and 25 percent, the window is -0.125 to 0.125 and slides to 0 to
        // 0.25, so the bar grows from the left or bottom edge.
        const float size = (1 - rate) + alpha * rate;
        lo = mid - size * 0.5f;
        hi = mid + size * 0.5f;
        // Slide the window back inside the sprite, keeping its size.
        if (lo < 0) {
            hi -= lo;
            lo = 0;
        }
        if (hi > 1) {
            lo -= hi - 1;
            hi = 1;
        }
        lo = clampTo(lo, 0, 1);
    };
    float x0, x1, y0, y1;
    axis(midpoint_.x, barChangeRate_.x, x0, x1);
    axis(midpoint_.y, barChangeRate_.y, y0, y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Needs a non-null sprite_, which draw checks first. For the vertical flip, the bottom quarter of
// a texture rectangle 100 high starts 75 below its top.
void ProgressTimer::emitPart(RenderQueue& queue, const AffineTransform& toWorld, const Rect& part, uint8_t opacity,
                             Color3B color) const {
    Texture2D* tex = sprite_->getTexture();
    const Rect tr = sprite_->getTextureRect();
    const Size cs = getContentSize();
    if (!tex || part.size.width <= 0 || part.size.height <= 0 || cs.width <= 0 || cs.height <= 0) return;
    Quad q;
    q.texture = tex;
    // Texture rows run from the top, the unit square from the bottom.
    q.texRect = Rect(tr.origin.x + part.origin.x * tr.size.width, tr.origin.y + (1 - part.getMaxY()) * tr.size.height,
                     part.size.width * tr.size.width, part.size.height * tr.size.height);
    q.size = Size(part.size.width * cs.width, part.size.height * cs.height);
    q.transform = toWorld * AffineTransform::translation(part.origin.x * cs.width, part.origin.y * cs.height);
    // The sprite's own tint and opacity are multiplied in here, with 255 as one: 128 and 128 give
    // 64.
    const Color3B sc = sprite_->getColor();
    q.color = {uint8_t(unsigned(color.r) * sc.r / 255), uint8_t(unsigned(color.g) * sc.g / 255),
               uint8_t(unsigned(color.b) * sc.b / 255), uint8_t(unsigned(opacity) * sprite_->getOpacity() / 255)};
    q.blend = sprite_->getBlendMode();
    queue.add(q);
}

void ProgressTimer::draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) {
    if (!sprite_ || percentage_ <= 0) return;
    // A full radial timer is drawn as one quad instead of a grid.
    if (type_ == Type::BAR || percentage_ >= 100) {
        emitPart(queue, toWorld, type_ == Type::BAR ? barWindow() : Rect(0, 0, 1, 1), opacity, color);
        return;
    }
    // Radial: a cell is shown when the angle of its centre, clockwise from
    // twelve o'clock around the midpoint, lies within the sweep. Runs of shown
    // cells in a row become one quad.
    const double sweep = 2 * std::numbers::pi * percentage_ / 100.0;
    const float cell = 1.0f / kRadialCells;
    for (int row = 0; row < kRadialCells; ++row) {
        int runStart = -1;
        // Runs one column past the end, where shown stays false, so that a run reaching the right
        // edge is still emitted.
        for (int col = 0; col <= kRadialCells; ++col) {
            bool shown = false;
            if (col < kRadialCells) {
                const double dx = (col + 0.5) * cell - midpoint_.x, dy = (row + 0.5) * cell - midpoint_.y;
                double angle = std::atan2(dx, dy); // 0 at twelve o'clock, growing clockwise
                // atan2 gives negative angles left of the midpoint; nine o'clock goes from -π/2 to
                // 3π/2.
                if (angle < 0) angle += 2 * std::numbers::pi;
                if (reverse_) angle = 2 * std::numbers::pi - angle;
                shown = angle <= sweep;
            }
            if (shown && runStart < 0) runStart = col;
            if (!shown && runStart >= 0) {
                // At 25 percent around the centre, each of the upper eight rows yields one quad
                // covering columns 8 to 15.
                emitPart(queue, toWorld, Rect(runStart * cell, row * cell, (col - runStart) * cell, cell), opacity,
                         color);
                runStart = -1;
            }
        }
    }
}

} // namespace engine
