#pragma once
// Shows part of a sprite as a progress indicator. A bar shows a window of the
// sprite that grows from the midpoint as the percentage rises (along the axes
// whose bar change rate is 1; an axis with rate 0 is always shown whole). A
// radial timer shows the sweep clockwise from twelve o'clock around the
// midpoint, drawn as a grid of cells. The sprite's flips are not shown.
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // A null sprite gives a timer that draws nothing.
    static ProgressTimer* create(Sprite* sprite);

    void setType(Type t) { type_ = t; }
    Type getType() const { return type_; }
    // Each coordinate is kept in [0, 1].
    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r);
    Vec2 getBarChangeRate() const { return barChangeRate_; }
    // Kept in [0, 100].
    void setPercentage(float percent);
    float getPercentage() const { return percentage_; }
    // Radial timers: sweep counter-clockwise instead.

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }

    // The bar's visible window in the sprite's unit square (origin bottom left).
    Rect barWindow() const;

    void draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) override;

protected:
    friend struct RefFactory;
    ProgressTimer();

private:
    // Emits the part of the sprite inside the unit-square rectangle `part`.
    void emitPart(RenderQueue& queue, const AffineTransform& toWorld, const Rect& part, uint8_t opacity,
                  Color3B color) const;

    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    float percentage_ = 0;
    bool reverse_ = false;
};

} // namespace engine
