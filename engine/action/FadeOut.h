#pragma once
// Fades the target to full transparency (0) from its opacity when the action starts.
#include "engine/action/FadeTo.h"

namespace engine {

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    // A fade in over the same time.
    ActionInterval* reverse() const override;

protected:
    friend struct RefFactory;
    FadeOut() = default;
};

} // namespace engine
