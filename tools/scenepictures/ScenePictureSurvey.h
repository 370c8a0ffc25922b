#pragma once
// Which pictures of the content pack each scene loads: the scene is built in
// a headless session of its own, entered, and draws two frames; the pictures
// then in the texture cache are its row. The scene picture table is made from
// these rows when the game is built (tools/scenepictures/main.cpp), and
// scene_pictures_test checks the compiled-in table against them.
#include "game/base/SceneOrder.h"

#include <string>
#include <vector>

class ScenePictureSurvey {
public:
    static constexpr int kSceneCount = int(SceneId::GamePlaySceneSnapShot) + 1;

    // The scene's pictures as sorted content names, spelled as the content
    // manifest spells them where it names them.
    static std::vector<std::string> loadedBy(SceneId id);
    // The table's source text for the rows of every scene, in scene order.
    static std::string tableSource(const std::vector<std::vector<std::string>>& rows);
};
