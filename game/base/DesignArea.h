#pragma once
// The design area every scene is laid out in, in design units with the origin
// at the bottom left; the view fits it to the screen.
struct DesignArea {
    static constexpr float kWidth = 960;
    static constexpr float kHeight = 640;
};
