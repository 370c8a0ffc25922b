#pragma once
// The pictures each scene loads when it is built and entered, as content
// names relative to the content pack, so that they can be decoded before a
// switch to the scene. The table's source is made from the scenes themselves
// when the game is built (tools/scenepictures, cmake/ScenePictures.cmake).
#include "game/base/SceneOrder.h"

#include <vector>

class ScenePictures {
public:
    static const std::vector<const char*>& of(SceneId id);
};
