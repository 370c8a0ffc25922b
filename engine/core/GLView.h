#pragma once
// The view: the screen's size in pixels and how the design area is
// fitted to it. View coordinates are pixels from the top-left corner; design
// coordinates are points from the bottom-left corner.
#include "engine/base/Rect.h"

#include <functional>
#include <string>

namespace engine {

enum class ResolutionPolicy { ExactFit, ShowAll, NoBorder };

struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class GLView {
public:
    // The design area is the frame itself until it is set.
    GLView(std::string name, Size frameSize);
    const std::string& getViewName() const { return name_; }

    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    Vec2 viewToDesign(Vec2 viewPixels) const;
    Vec2 designToView(Vec2 design) const;

    static void setContextAttrs(const GLContextAttrs& attrs);
    static GLContextAttrs getContextAttrs();

    // Touch input from the platform, in view pixels. The interceptor (the
    // desktop shell's overlays) may take a touch before the game sees it.
    enum class TouchPhase { Began, Moved, Ended, Cancelled };
    void handleTouch(TouchPhase phase, int id, Vec2 viewPixels);
    using TouchInterceptor = std::function<bool(TouchPhase, Vec2 design)>;
    void setTouchInterceptor(TouchInterceptor i) { interceptor_ = std::move(i); }

private:
    void updateScale();
    std::string name_;
    Size frame_;
    Size design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float scaleX_ = 1, scaleY_ = 1;
    TouchInterceptor interceptor_;
};

} // namespace engine
