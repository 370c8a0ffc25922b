#pragma once
// Fades the target to full opacity (255) from its opacity when the action starts.
#include "engine/action/FadeTo.h"

namespace engine {

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    // A fade out over the same time.
    ActionInterval* reverse() const override;

protected:
    friend struct RefFactory;
    FadeIn() = default;
};

} // namespace engine
