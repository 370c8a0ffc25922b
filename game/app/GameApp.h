#pragma once
// The application object: configures the view and the frame loop, the design
// area (DesignArea) and the search paths, and runs the first scene.
#include "engine/core/Application.h"
#include "game/base/SceneOrder.h"

#include <optional>
#include <string>

class GameApp : public engine::Application {
public:
    static constexpr double kFrameInterval = 1.0 / 30;
    static constexpr const char* kViewName = "thisGame";
    static constexpr const char* kSearchPaths[] = {"Armatures", "misc", "scenes", "sounds", "starsPop"};

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    // The frame loop stops in the background (sound is left to the platform)
    // and restarts in the foreground.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Starts this scene class instead of the first scene, after writing the
    // start values of the stored settings as the first scene would. False
    // (and logged) for a name that is no scene class or a scene that does not
    // exist yet.
    bool setStartScene(std::string className);

private:
    std::optional<SceneId> startScene_;
};
