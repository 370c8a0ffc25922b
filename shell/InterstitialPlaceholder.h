#pragma once
// The desktop stand-in for a full-screen interstitial advert: a panel over
// the whole design area with a close button in the top-right corner.
#include "engine/base/Rect.h"
#include "engine/scene/Layer.h"

class InterstitialPlaceholder : public engine::Layer {
public:
    static InterstitialPlaceholder* create();
    // The close button in design units.
    static engine::Rect closeButtonRect();
    bool init() override;

protected:
    friend struct engine::RefFactory;
    InterstitialPlaceholder() = default;
};
