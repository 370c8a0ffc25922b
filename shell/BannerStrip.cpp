/*
 * Draws a mock advert from coloured layers and a label at the top of the design area. Every new
 * height discards the old pieces and builds them again.
 */
#include "shell/BannerStrip.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "game/base/DesignArea.h"
#include "shell/ShellLabel.h"

namespace {
constexpr float kWidth = DesignArea::kWidth;
constexpr float kTop = DesignArea::kHeight;
} // namespace

BannerStrip* BannerStrip::create() {
    BannerStrip* strip = engine::makeAutoreleased<BannerStrip>();
    strip->setName("shellBanner");
    return strip;
}

void BannerStrip::setBannerHeight(float height) {
    height_ = height;
    removeAllChildren();
    // A height of zero or less leaves the strip empty, though height_ still records it.
    if (height <= 0) return;
    // In an area 640 high, a strip of 64 starts at y = 576.
    setPosition(0, kTop - height);

    auto* back = engine::LayerColor::create({34, 40, 64, 255});
    back->setContentSize({kWidth, height});
    addChild(back, 0);

    // A lighter card in the middle, like an advert's picture and text.
    const float inset = height * 0.15f;
    auto* card = engine::LayerColor::create({250, 214, 92, 255});
    card->setContentSize({kWidth * 0.5f, height - 2 * inset});
    card->setPosition(kWidth * 0.25f, inset);
    addChild(card, 1);

    auto* button = engine::LayerColor::create({86, 170, 255, 255});
    button->setContentSize({height * 1.6f, height - 2 * inset});
    // At height 64 the inset is 9.6: the card ends at x = 720 and the button starts at 729.6.
    button->setPosition(kWidth * 0.75f + inset, inset);
    addChild(button, 1);

    if (auto* label = makeShellLabel("Advertisement", height * 0.4f)) {
        label->setTextColor({34, 40, 64, 255});
        label->setPosition(kWidth * 0.5f, height * 0.5f);
        addChild(label, 2);
    }
}
