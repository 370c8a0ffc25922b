// Writes the scene picture table (game/app/ScenePictures.h) as C++ source:
//   scene_pictures OUTPUT.cpp
// Each scene is built headless and the pictures it loads are its row.
#include "ScenePictureSurvey.h"

#include "game/app/ScenePictures.h"

#include <cstdio>
#include <fstream>

// The program is linked without the table it makes: while it surveys the
// scenes nothing is decoded ahead, as in the game's own headless runs.
const std::vector<const char*>& ScenePictures::of(SceneId) {
    static const std::vector<const char*> none;
    return none;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: scene_pictures OUTPUT.cpp\n");
        return 2;
    }
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < ScenePictureSurvey::kSceneCount; ++i)
        rows.push_back(ScenePictureSurvey::loadedBy(SceneId(i)));
    const std::string text = ScenePictureSurvey::tableSource(rows);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "scene_pictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
