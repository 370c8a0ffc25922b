#pragma once
// Reads the text of a scene file (JSON, see tools/contentgen/FORMATS.md) into
// a description of its node tree and timeline. Members of the wrong type are
// logged and left at their defaults; only an unusable file (not JSON, no root
// object, too large or too deep) fails as a whole.
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/content/TimelineData.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SceneNodeDescription {
    enum class Type { Node, Sprite, Button, Particle };
    std::string name;
    Type type = Type::Node;
    Vec2 position;
    std::optional<Vec2> anchor; // absent: the type's default
    std::optional<Size> size;   // absent: the picture's size (sprites, buttons) or zero
    Vec2 scale{1, 1};
    float rotation = 0;
    int opacity = 255;
    bool visible = true;
    int z = 0;
    int tag = -1;
    std::string texture;                   // sprite
    std::string normal, pressed, disabled; // button
    std::string particle;                  // particle node
    std::vector<SceneNodeDescription> children;
};

struct SceneFileDescription {
    SceneNodeDescription root;
    // Always set for a usable file; empty when the file has no timeline.
    std::shared_ptr<const TimelineData> timeline;
};

class SceneFileParser {
public:
    static constexpr size_t kMaxBytes = 8u << 20;
    static constexpr int kMaxDepth = 64;       // node nesting
    static constexpr size_t kMaxNodes = 20000; // nodes in one file
    static constexpr size_t kMaxKeyFrames = 200000;

    // `fileName` only names the file in log lines.
    static std::optional<SceneFileDescription> parse(const std::string& text, const std::string& fileName);
};

} // namespace engine
