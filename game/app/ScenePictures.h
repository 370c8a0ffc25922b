#pragma once
// The pictures each scene loads when it is built and entered, as content
// names relative to the content pack, so that they can be decoded before a
// switch to the scene. The table is generated from the scenes themselves:
// scene_pictures_test fails when it drifts from them, and rewrites it when run
// with LUSTRAFEL_WRITE_SCENE_PICTURES=1.
#include "game/base/SceneOrder.h"

#include <vector>

class ScenePictures {
public:
    static const std::vector<const char*>& of(SceneId id);
};
