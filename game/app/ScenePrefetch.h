#pragma once
// Decoding ahead for the game: whenever a scene becomes the running one, the
// texture cache is asked to decode the pictures of every scene the player can
// go to from it, the most likely first. Nothing happens while the texture
// cache has no prefetcher (the headless runner draws nothing).
#include "game/base/SceneOrder.h"

#include <string>
#include <vector>

class ScenePrefetch {
public:
    // Installs the director's scene-entered hook.
    static void install();
    // The content names of the pictures of the scenes reachable from `from`.
    static std::vector<std::string> picturesAfter(SceneId from);
};
