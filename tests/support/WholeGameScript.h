#pragma once
// The script of one playthrough of the whole game from a plain launch, put
// together from the scenes' own playthrough scripts in tests/playthrough: the
// opening scenes to the level selection, the hall from its level button, each
// task to its popup and on through the popup's next button, the decoration
// with its photos and saves, and home to the main menu.
#include <fstream>
#include <sstream>
#include <string>

inline std::string wholeGameScript(const std::string& playthroughDir) {
    auto part = [&](const char* file) {
        std::ifstream in(playthroughDir + "/" + file);
        std::stringstream text;
        text << in.rdbuf() << '\n';
        return text.str();
    };
    // A scene reached through a fade begins a little later than one started
    // directly: each leg starts half a second after its scene is running.
    auto reach = [](const char* scene) { return std::string("await-scene ") + scene + " 5\nwait 0.5\n"; };
    // The popup's next button, once the popup has come in.
    const std::string popupNext = "wait 1.5\ntap 620 188\n";
    struct Leg {
        const char* scene;
        const char* script;
    };
    const Leg tasks[] = {{"GamePlaySceneHall", "hall.script"},
                         {"GamePlaySceneTable", "table.script"},
                         {"GamePlaySceneWall", "wall.script"},
                         {"GamePlaySceneTableClean", "dining.script"},
                         {"GamePlaySceneGarden", "garden.script"}};
    std::string script = part("opening.script") + "tap 200 130\n"; // the first level button
    for (const Leg& leg : tasks)
        script += reach(leg.scene) + part(leg.script) + popupNext;
    script += reach("GamePlaySceneDressUp") + part("decoration.script");
    return script;
}
