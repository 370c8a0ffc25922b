#pragma once
// The desktop stand-in for the advertising banner: a strip along the top edge
// of the design area, in the room the squeezed scene leaves free.
#include "engine/scene/Node.h"

class BannerStrip : public engine::Node {
public:
    static BannerStrip* create();
    // Height in design units; the strip fills the top of the 960 x 640 area.
    void setBannerHeight(float height);
    float getBannerHeight() const { return height_; }

protected:
    friend struct engine::RefFactory;
    BannerStrip() = default;

private:
    float height_ = 0;
};
