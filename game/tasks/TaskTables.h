#pragma once
// The data a task scene is built from: its shared values, its
// layout (a row per node, in adding order) and its step chain.
//
// How a scene uses each capability (the hall and the drill scene of the frame
// tests are worked examples):
// - Shared values: one TaskSceneInfo. `touchOrder` lists step indices in the
//   order a touch is tested against them (say, the plates before the basket
//   button); empty means step order. Moves are always tested in step order.
// - Closing visit: with `closingAtCompletion` the girl visits when the scene
//   calls StepChain::complete(); set it false and call closingVisit() from the
//   scene's own sequence to start her later. No `closingLine`: she walks in and
//   out and says nothing. `closingGirlZ` raises her as the visit starts.
// - Layout rows: Sprite, Particle (always stopped), Girl, SceneFile (a node
//   from a scene file with its timeline attached; `animation` is played when
//   entered, `loops` or once; SceneLayout::timeline(key) reaches it), and
//   ProgressBar (a bar over the sprite `file`, shaped by `bar`). `parent`
//   names an earlier row that carries the node (a scene-file node can carry
//   rows of its own). `appear` gives the starting state: hidden by fade,
//   hidden, transparent (opacity 0, for what is painted in), or pulsing with
//   `pulse`. `whenBuilt` rows are added while the scene is built, right after
//   the completion burst and the tap sparkle; the others when it is entered.
// - Step kinds: Tap (the tap finishes the step: its ring stops, its flag
//   drops, `then` goes on, and the scene's stepTapped does the rest), Place (drag onto
//   the target, then the placement sequence), Drop (drag onto the target, then
//   the scene's own sequence from stepDropped), Rub (opacity falls to clean)
//   and RubIn (opacity rises to paint in).
// - Rows by kind: a rub or rub-in step reads its `rub` part, a placement
//   its `place` part, a drop its `drop` part.
// - Placement sequence: move to `lift`, move to `rest`, the z change to
//   `restZ` after the first move (or after the second with
//   ZChange::AfterRest), `landingPause`, then the burst, the place `sound` and
//   stepLanded. stepPlaced runs at the moment of overlap (ready the next piece
//   there when it is due at once).
// - Homes: a held thing jumps back to `home` when released or finished; none
//   means its layout position.
// - Rings: `ringStopsOnPick` and `ringTurnsOnRelease` are separate; a ring set
//   turning while its tool is in the hand waits until the tool is let go.
// - Markers: instead of a ring, a step can name a scene-file row whose
//   looping `markerAnimation` shows that its tool is due: played for the first
//   step when the scene is entered, by StepChain::markDue and when the step
//   before readies it; stopped (first frame, paused) when the step's test passes.
// - Pulses: `pulses` with the values in `pulse` (also the release pulse).
// - Going on: a finished rub step plays its `finishSound`, then the girl's
//   `finishLine` (or the line first, with `finishLineFirst`); `then` says
//   what a finished rub or a landed placement does next: the step after it
//   is due (its item pulses, its ring turns) or only ready, the task is
//   complete, or nothing (the scene's hook goes on).
// - Every key in these tables must name a row: a key that names none is
//   logged when the scene is built and reported as missing content.
#include "engine/base/Vec2.h"
#include "game/base/SceneOrder.h"

#include <optional>
#include <span>

// The values of a pulse (scaleUpDown): a pause and scale time, up to, back to.
struct Pulse {
    float time = 0.5f;
    float up = 1.3f;
    float down = 1.0f;
};

// Values of the parts every task scene has.
struct TaskSceneInfo {
    SceneId scene = SceneId::GamePlaySceneHall; // back and next come from the scene order
    int sceneNumber = 0;
    engine::Vec2 soundButtonAt{};
    const char* openingLine = nullptr;
    const char* firstRing = nullptr; // the ring turning when the scene is entered, with a pause of 0.5 s
    float ringPause = 0.5f;          // pause of a turning ring when no other is given
    int popupZ = 20;
    float popupDelay = 4;
    const char* closingLine = nullptr; // the girl's line at her closing visit; none: she says nothing
    float closingWait = 2.5f;          // between her line and her leaving
    std::optional<int> closingGirlZ{}; // her z as the visit starts; none: unchanged
    bool closingAtCompletion = true;   // false: the scene starts closingVisit() itself
    bool musicWhenBuilt = true;
    bool musicWhenEntered = false;
    std::span<const int> touchOrder{}; // order of the step tests of a touch; empty: step order
};

// How a node of the layout is made.
enum class RowKind {
    Sprite,      // a picture
    Particle,    // a particle system, stopped (usually carried by another node)
    Girl,        // the girl, placed as every scene places her
    SceneFile,   // a node from a scene file, its timeline attached
    ProgressBar, // a bar over a sprite
};

// How a node first appears.
enum class Appear {
    Shown,
    HiddenByFade, // present but fully transparent until a phase shows it
    Hidden,       // not visible
    Transparent,  // opacity 0 (something that is painted in)
    Pulsing,      // pulsing with the row's pulse values
};

// The shape of a progress bar.
struct BarShape {
    engine::Vec2 midpoint{0, 0.5f}; // where the fill grows from
    engine::Vec2 rate{1, 0};        // the axes the fill grows along
    float percent = 0;
};

// Fixed keys the scene base and the chain know: "back", "next", "hand" (the hint hand), "girl".
struct LayoutRow {
    const char* key = nullptr;
    RowKind kind = RowKind::Sprite;
    const char* file = nullptr; // texture, particle or scene file (unused for the girl)
    engine::Vec2 position{};
    int z = 0;
    Appear appear = Appear::Shown;
    const char* parent = nullptr;    // key of the carrying node; null: the scene layer
    const char* animation = nullptr; // scene file: the timeline's animation played when entered
    bool loops = true;
    Pulse pulse{};          // Appear::Pulsing
    BarShape bar{};         // RowKind::ProgressBar
    bool whenBuilt = false; // added while the scene is built instead of when entered
};

enum class StepKind {
    Tap,   // a single tap; the scene does the rest
    Place, // drag an item onto its target; it flies to its place
    Drop,  // drag a tool onto its target; the scene's own sequence follows
    Rub,   // rub the target clean (its opacity falls)
    RubIn, // paint the target in (its opacity rises)
};

// When a placed item takes its resting z.
enum class ZChange { AfterLift, AfterRest };

// What finishing a step does to the chain (a tap, a rub or rub-in clean, a
// placement landed), before the scene's stepTapped, stepFinished or stepLanded.
enum class Then {
    Nothing,   // the scene's own sequence goes on
    NextDue,   // the next step is ready, its item pulses, its ring turns (unless it turns already)
    NextReady, // the next step is ready; the scene's sequence sets its ring turning
    Complete,  // the task is complete
};

// What a rub or rub-in step reads.
struct RubRow {
    const char* sound = nullptr;       // looping while a stroke goes on
    const char* toolSparkle = nullptr; // key of a particle system carried by the tool
    const char* secondFade = nullptr;  // key of a sprite that fades with the target
    const char* finishSound = nullptr; // played when the step finishes
    const char* finishLine = nullptr;  // the girl's reaction, right after the finish sound
    bool finishLineFirst = false;      // her line comes just before the finish sound instead
    std::optional<int> finishZ{};      // the tool's z once it is home again; none: unchanged
};

// What a placement reads: the item flies to `lift`, then to `rest`.
struct PlaceRow {
    engine::Vec2 lift{};
    engine::Vec2 rest{};
    int restZ = 2;
    ZChange restZAt = ZChange::AfterLift;
    float landingPause = 0;      // between the rest move and the landing
    const char* line = nullptr;  // played at the moment of overlap
    const char* sound = nullptr; // played when the item has landed
};

// What a drop reads.
struct DropRow {
    const char* loop = nullptr; // looping sound started at the drop
};

struct StepRow {
    StepKind kind = StepKind::Tap;
    const char* touchArea = nullptr;      // key of the node whose box the touch must hit
    const char* held = nullptr;           // key of the tool or item that follows the finger
    const char* target = nullptr;         // key of the dirt, outline or container
    std::optional<engine::Vec2> handAt{}; // hint point; none: the hand stays where it is
    std::optional<engine::Vec2> home{};   // where the held thing rests; none: its layout position
    std::optional<int> heldZ{};           // z while held
    const char* heldTexture = nullptr;    // the tool as it looks in the hand
    const char* homeTexture = nullptr;    // the button picture at home
    const char* pickupLine = nullptr;     // voice line, once per step
    const char* ring = nullptr;           // the step's guide ring
    bool ringStopsOnPick = true;
    bool ringTurnsOnRelease = true;
    const char* marker = nullptr; // scene-file row that marks the due tool instead of a ring
    const char* markerAnimation = nullptr;
    bool pulses = false; // an item pulses at home, again when released
    Pulse pulse{};
    bool staysWhileHeld = false; // the held thing does not follow the finger
    RubRow rub{};                // Rub and RubIn
    PlaceRow place{};            // Place
    DropRow drop{};              // Drop
    Then then = Then::Nothing;
    std::optional<float> nextRingPause{}; // NextDue: the pause of the next step's ring (none: the scene's)
};
