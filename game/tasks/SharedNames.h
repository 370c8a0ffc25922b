#pragma once
// Names and values the task scenes and the decoration share, spelled once.
#include "engine/base/Vec2.h"
#include "game/tasks/TaskTables.h"

namespace shared {
inline constexpr const char* kSelectionSound = "sounds/selection.mp3";   // a button or a tool taken
inline constexpr const char* kCompletionSound = "sounds/completion.mp3"; // a part of the task done
inline constexpr const char* kMusic = "sounds/bg.mp3";
inline constexpr Pulse kQuickPulse{0.3f, 1.1f, 1.0f}; // the quick, small pulse of an item that is due
inline constexpr engine::Vec2 kDesignCentre{480, 320};
inline constexpr engine::Vec2 kGirlOffStage{1358, 121}; // beyond the right edge
inline constexpr engine::Vec2 kGirlOnStage{458, 121};   // near the middle of the picture
inline constexpr int kExitMenuZ = 100;                  // above everything a scene shows
} // namespace shared
