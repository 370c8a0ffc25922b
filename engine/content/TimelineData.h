#pragma once
// The timeline part of a scene file, as read: a frame rate, named animations
// as frame ranges, and key frames per node and property. Shared, unchanged,
// by every timeline object made from the same file.
#include "engine/base/Vec2.h"

#include <string>
#include <vector>

namespace engine {

// A named range of frames, both ends included.
struct AnimationInfo {
    std::string name;
    int startIndex = 0;
    int endIndex = 0;
};

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Texture };

struct TimelineKeyFrame {
    int frame = 0;
    // Interpolate from the previous key frame (numeric properties only).
    bool tween = true;
    Vec2 pair;        // position, scale
    float number = 0; // rotation, opacity
    bool flag = true; // visible
    std::string text; // texture
};

struct TimelineTrack {
    std::string node; // node name within the file's tree (the root included)
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKeyFrame> frames; // ascending by frame
};

struct TimelineData {
    double fps = 60;
    int duration = 0; // the last frame
    std::vector<AnimationInfo> animations;
    std::vector<TimelineTrack> tracks;
};

} // namespace engine
