#pragma once
// The data a task scene hands to the task-scene frame: its shared values, its
// layout (a row per node, in adding order) and its step chain.
#include "engine/base/Vec2.h"
#include "game/app/SceneOrder.h"

#include <optional>

// Values of the parts every task scene has.
struct TaskSceneInfo {
    SceneId scene = SceneId::GamePlaySceneHall; // back and next come from the scene order
    int sceneNumber = 0;
    engine::Vec2 soundButtonAt{};
    engine::Vec2 girlAt{1358, 121};
    int girlZ = 8;
    const char* openingLine = nullptr;
    const char* firstRing = nullptr;   // the ring turning when the scene is entered
    float ringPause = 0.5f;            // pause of a turning ring when no other is given
    int popupZ = 20;
    float popupDelay = 4;
    const char* closingLine = nullptr; // the girl's line at her closing visit
    float closingWait = 2.5f;
    bool musicWhenBuilt = true;
    bool musicWhenEntered = false;
};

// How a node of the layout is made.
enum class RowKind {
    Sprite,    // a picture
    Particle,  // a particle system, stopped (usually carried by another node)
    Girl,      // the girl, placed as every scene places her
};

// How a node first appears.
enum class Appear {
    Shown,
    HiddenByFade, // present but fully transparent until a phase shows it
    Hidden,       // not visible
};

// Fixed keys the frame knows: "back", "next", "hand" (the hint hand), "girl".
struct LayoutRow {
    const char* key = nullptr;
    RowKind kind = RowKind::Sprite;
    const char* file = nullptr; // texture or particle file (unused for the girl)
    engine::Vec2 position{};
    int z = 0;
    Appear appear = Appear::Shown;
    const char* parent = nullptr; // key of the carrying node; null: the scene layer
};

enum class StepKind {
    Tap,    // a single tap; the scene does the rest
    Place,  // drag an item onto its target
    Rub,    // rub the target clean (its opacity falls)
    RubIn,  // paint the target in (its opacity rises)
};

struct StepRow {
    StepKind kind = StepKind::Tap;
    const char* touchArea = nullptr;    // key of the node whose box the touch must hit
    const char* held = nullptr;         // key of the tool or item that follows the finger
    const char* target = nullptr;       // key of the dirt, outline or container
    std::optional<engine::Vec2> handAt{}; // hint point; none: the hand stays where it is
    const char* ring = nullptr;         // guide ring: stopped when picked, turning again on release
    std::optional<float> ringPause{};   // pause of that ring when it turns again (default: the scene's)
    const char* heldTexture = nullptr;  // the tool as it looks in the hand
    const char* homeTexture = nullptr;  // the button picture at home
    std::optional<int> heldZ{};         // z while held
    const char* pickupLine = nullptr;   // voice line, once per step
    bool pulses = false;                // an item pulses at home (scaleUpDown 0.5, 1.3, 1.0)
    bool staysWhileHeld = false;        // the held thing does not follow the finger
    // Rub and rub-in.
    const char* rubSound = nullptr;     // looping while a stroke goes on
    const char* toolSparkle = nullptr;  // key of a particle system carried by the tool
    const char* secondFade = nullptr;   // key of a sprite that fades with the target
    const char* finishSound = nullptr;  // played when the step finishes
    // Placement.
    engine::Vec2 lift{};
    engine::Vec2 rest{};
    int restZ = 2;
    const char* placeLine = nullptr;    // played at the moment of overlap
    const char* placeSound = nullptr;   // played when the item has landed
};
