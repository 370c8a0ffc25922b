/*
 * Builds a pretend full-screen advert from flat coloured boxes and two labels, placed in design
 * units. create() runs init(), which draws the close button at closeButtonRect(), so code that
 * tests touches against that rectangle agrees with the picture. Nothing here handles touches or
 * counts time: closing is up to the owner.
 */
#include "shell/InterstitialPlaceholder.h"

#include "engine/scene/Label.h"
#include "game/base/DesignArea.h"
#include "shell/ShellLabel.h"

namespace {

constexpr float kWidth = DesignArea::kWidth;
constexpr float kHeight = DesignArea::kHeight;
constexpr float kButton = 64;
constexpr float kMargin = 16;

engine::LayerColor* box(engine::Color4B color, float x, float y, float w, float h) {
    auto* layer = engine::LayerColor::create(color);
    layer->setContentSize({w, h});
    layer->setPosition(x, y);
    return layer;
}

// One bar of the close button's cross, turned about its centre.
engine::LayerColor* crossBar(const engine::Rect& button, float degrees) {
    auto* bar = engine::LayerColor::create({255, 255, 255, 255});
    bar->setContentSize({button.size.width * 0.7f, 8});
    // With the anchor honoured and set to the middle, the bar is both placed and turned about the
    // button's centre, so the two bars cross there.
    bar->setIgnoreAnchorPointForPosition(false);
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(button.getMidX(), button.getMidY());
    bar->setRotation(degrees);
    return bar;
}

} // namespace

InterstitialPlaceholder* InterstitialPlaceholder::create() {
    auto* p = engine::makeAutoreleased<InterstitialPlaceholder>();
    p->init();
    return p;
}

engine::Rect InterstitialPlaceholder::closeButtonRect() {
    // The origin is the button's lower-left corner, so it lies 80 units (16 of margin, 64 of
    // button) in from the right and top edges.
    return engine::Rect(kWidth - kMargin - kButton, kHeight - kMargin - kButton, kButton, kButton);
}

bool InterstitialPlaceholder::init() {
    if (!Layer::init()) return false;
    setName("shellInterstitial");
    setContentSize({kWidth, kHeight});
    // The last argument of addChild is the drawing order: backdrop 0, panel 1, its blocks 2,
    // button and words 3, cross 4.
    addChild(box({20, 24, 40, 255}, 0, 0, kWidth, kHeight), 0);
    addChild(box({255, 142, 170, 255}, 160, 120, 640, 400), 1);
    addChild(box({255, 255, 255, 255}, 220, 300, 520, 160), 2);
    addChild(box({92, 200, 120, 255}, 380, 170, 200, 80), 2);

    const engine::Rect button = closeButtonRect();
    auto* close = box({200, 60, 60, 255}, button.origin.x, button.origin.y, button.size.width, button.size.height);
    close->setName("close");
    addChild(close, 3);
    addChild(crossBar(button, 45), 4);
    addChild(crossBar(button, -45), 4);

    // Without a label the placeholder still works, just with no words.
    if (auto* title = makeShellLabel("Advertisement", 44)) {
        title->setTextColor({60, 40, 90, 255});
        title->setPosition(480, 380);
        addChild(title, 3);
    }
    if (auto* hint = makeShellLabel("Close it with the cross, or wait a moment", 22)) {
        hint->setPosition(480, 92);
        addChild(hint, 3);
    }
    return true;
}
