/*
 * Plays the wall scene from two tables: kLayout lists the nodes, kSteps says how each step is
 * played, and TaskScene is constructed from both. The step callbacks start timed sequences of
 * moves, fades and sounds, and those sequences make the next step ready through chain(), so
 * control passes from one part to the next inside their callbacks. The cement, paint, balloon and
 * frame views share the one closeUp node, which is faded in as the room is faded out and back
 * again. Rows of kSteps, kPours and kBalloons are picked by index, so their order has to agree
 * with the Step enum and with stepTapped.
 */
#include "game/tasks/GamePlaySceneWall.h"
#include "game/tasks/SharedNames.h"

#include "engine/action/Actions.h"

#include <vector>

using namespace engine;

namespace {

const TaskSceneInfo kInfo{
    .scene = SceneId::GamePlaySceneWall,
    .sceneNumber = 3,
    .soundButtonAt = {60, 50},
    .openingLine = "sounds/dining-wall-cleaning/speaking/start.mp3",
    .popupZ = 20,
    .popupDelay = 9,
    .closingLine = "sounds/dining-wall-cleaning/speaking/painting done.mp3",
    .closingWait = 3.5f,
    .closingAtCompletion = false, // she comes once the frames hang on the wall
};

using R = RowKind;
using A = Appear;

// The layout in adding order: among equal z the later row is drawn on top.
// The close-up sits at the origin with scale 1, so its rows are in scene units.
const LayoutRow kLayout[] = {
    {"back", R::Sprite, "back_btn.png", {80, 577}, 6},
    {"next", R::Sprite, "next_btn.png", {880, 577}, 6},
    {"room", R::SceneFile, "wallClean.csb", {0, 0}, 0},
    {"damagedSpot", R::Sprite, "wallRepair/smallWall.png", {166.67f, 488.17f}, 1},
    {"cementPatch", R::Sprite, "wallRepair/smallCement.png", {161.89f, 494.65f}, 1, A::HiddenByFade},
    {"wallRepairButton", R::SceneFile, "wallRepairBtn.csb", {38, 420}, 1},
    {"brushButton", R::SceneFile, "brushBtn.csb", {38, 310}, 1},
    {"balloonButton", R::SceneFile, "ballonBtn.csb", {38, 200}, 1},
    {"frameButton", R::SceneFile, "mazeBtn.csb", {38, 90}, 1},
    {"hungFrames", R::Sprite, "wallRepair/frameonWall.png", {1190, 477}, 1, A::HiddenByFade},
    {"hungBalloons", R::Sprite, "wallRepair/Balloon/0.png", {1174, 486}, 1, A::HiddenByFade},
    {"lantern", R::Sprite, "wallRepair/fanoos.png", {486, 562}, 1},
    {"closeUp", R::SceneFile, "wallrepair.csb", {0, 0}, 2, A::HiddenByFade},
    {"closeUpFrame", R::Sprite, "wallRepair/bFrame.png", shared::kDesignCentre, 2, A::HiddenByFade, "closeUp"},
    {"closeUpWall", R::Sprite, "wallRepair/wall.png", {479.4f, 324.34f}, 2, A::HiddenByFade, "closeUp"},
    {"cementButton", R::SceneFile, "cementBtn.csb", {38, 420}, 2, A::Shown, "closeUp"},
    {"bucketButton", R::SceneFile, "buketBtn.csb", {38, 325}, 2, A::Shown, "closeUp"},
    {"trowelButton", R::SceneFile, "trowelBtn.csb", {38, 217}, 2, A::Shown, "closeUp"},
    {"cementBag", R::Sprite, "wallRepair/cenmentBag.png", {204.32f, 153.17f}, 2, A::Shown, "closeUp"},
    {"tub", R::Sprite, "wallRepair/tub.png", {443, 113}, 2, A::Shown, "closeUp"},
    {"powder", R::Sprite, "wallRepair/powder.png", {442.72f, 131.18f}, 2, A::Hidden, "closeUp"},
    {"cementOnWall", R::Sprite, "wallRepair/cementOnwall1.png", {466, 337}, 2, A::Hidden, "closeUp"},
    {"trowelWithCement", R::SceneFile, "trowel1.csb", {354.43f, 87.87f}, 2, A::Hidden, "closeUp"},
    {"mixedCement", R::Sprite, "wallRepair/mixCement.png", {443.41f, 130.48f}, 2, A::Hidden, "closeUp"},
    {"trowel", R::Sprite, "wallRepair/picker.png", {648.66f, 98.97f}, 2, A::Shown, "closeUp"},
    {"bucketGroup", R::Sprite, "wallRepair/upperPart.png", {813, 148.75f}, 2, A::Shown, "closeUp"},
    {"water", R::Sprite, "wallRepair/water.png", {85.5f, 140.5f}, 2, A::HiddenByFade, "bucketGroup"},
    {"bucket", R::Sprite, "wallRepair/buket.png", {86, 85}, 2, A::HiddenByFade, "bucketGroup"},
    {"bagAnimation", R::SceneFile, "cementBag.csb", {328.77f, 104.61f}, 2, A::Hidden, "closeUp"},
    {"bucketAnimation", R::SceneFile, "buketAni.csb", {352, 208}, 2, A::Hidden, "closeUp"},
    {"trowelAnimation", R::SceneFile, "trowelAnimation.csb", {356.43f, 93.87f}, 2, A::Hidden, "closeUp"},
    {"freshPaint", R::Sprite, "wallRepair/cleanWall.png", {480.63f, 324.05f}, 2, A::Transparent, "closeUp"},
    {"brush", R::Sprite, "wallRepair/brush.png", {471, 134}, 2, A::HiddenByFade, "closeUp"},
    {"paint", R::Particle, "particles/red.plist", {18, 10}, 5, A::Shown, "brush"},
    {"pump2", R::Sprite, "wallRepair/pump/2.png", {350, 329.5f}, 2, A::HiddenByFade, "closeUp"},
    {"pump3", R::Sprite, "wallRepair/pump/3.png", {430, 340}, 2, A::HiddenByFade, "closeUp"},
    {"pump1", R::Sprite, "wallRepair/pump/1.png", {259, 329}, 2, A::HiddenByFade, "closeUp"},
    {"greenBalloon", R::Sprite, "wallRepair/greenBaloon/0.png", {711, 327}, 2, A::HiddenByFade, "closeUp"},
    {"redBalloon", R::Sprite, "wallRepair/redBaloon/0.png", {1140, 327}, 2, A::Shown, "closeUp"},
    {"pinkBalloon", R::Sprite, "wallRepair/pinkBaloon/0.png", {1140, 327}, 2, A::Shown, "closeUp"},
    {"frame1", R::Sprite, "wallRepair/frame/1.png", {1134, 108}, 2, A::Shown, "closeUp"},
    {"frame2", R::Sprite, "wallRepair/frame/2.png", {1134, 108}, 2, A::Shown, "closeUp"},
    {"frame3", R::Sprite, "wallRepair/frame/3.png", {1134, 108}, 2, A::Shown, "closeUp"},
    {"frame4", R::Sprite, "wallRepair/frame/4.png", {1134, 108}, 2, A::Shown, "closeUp"},
    {"frameOutline", R::Sprite, "wallRepair/frame/frame.png", shared::kDesignCentre, 3, A::HiddenByFade, "closeUp"},
    {"hand", R::Sprite, "hand-XS.png", {456, 328}, 8, A::Hidden},
    {"girl", R::Girl, "girl1.csb", shared::kGirlOffStage, 8},
};

// A tool button, marked by its looping animation while it is due.
StepRow toolButton(const char* key, const char* animation) {
    // One key serves as touch area and as marker. It has to name a SceneFile row of kLayout,
    // because only those rows get a timeline that can play the marker animation.
    return {.kind = StepKind::Tap, .touchArea = key, .marker = key, .markerAnimation = animation};
}

// A point in the space of closeUp. frame() hands it to the step as the home and bringFrame moves
// the frame there from its layout position (1134, 108), so a frame that has been brought in
// already stands at its home.
const Vec2 kFrameWaits{786, 93};

// A frame waits at its home until it is tapped; the first move that finds it
// over the outline puts it up.
StepRow frame(const char* key, Vec2 hand, Vec2 rest) {
    // The z values work inside closeUp, where frameOutline has z 3: a held frame at 7 is drawn
    // over the outline, and at rest it goes back to 2, its layout z, and lies under it. The held
    // key is also what bringFrame reads to find the node.
    return {.kind = StepKind::Place,
            .touchArea = key,
            .held = key,
            .target = "frameOutline",
            .handAt = hand,
            .home = kFrameWaits,
            .heldZ = 7,
            .pulses = true,
            .pulse = shared::kQuickPulse,
            .staysWhileHeld = true,
            .place = {.lift = {361.5f, 257.5f},
                      .rest = rest,
                      .restZ = 2,
                      .restZAt = ZChange::AfterRest,
                      .landingPause = 1,
                      .sound = shared::kCompletionSound}};
}

// Row n describes step n of the Step enum, so a step is added, removed or moved in both places
// together. The three pump1 rows look alike because the same pump is tapped once for each balloon;
// the step number alone tells pumpUp which balloon is meant.
const StepRow kSteps[] = {
    toolButton("wallRepairButton", "wallRepairBtnAni"),
    toolButton("cementButton", "cementBtnAni"),
    toolButton("bucketButton", "buketBtnAni"),
    toolButton("trowelButton", "trowelBtnAni"),
    {.kind = StepKind::Tap, .touchArea = "trowelWithCement"},
    toolButton("brushButton", "BrushBtnAni"),
    {.kind = StepKind::RubIn,
     .touchArea = "brush",
     .held = "brush",
     .target = "freshPaint",
     .handAt = Vec2{480, 320},
     .pulses = true,
     .pulse = shared::kQuickPulse,
     .rub = {.sound = "sounds/dining-wall-cleaning/wall-paint.mp3",
             .toolSparkle = "paint",
             .finishSound = shared::kCompletionSound}},
    toolButton("balloonButton", "baloonBtnAni"),
    {.kind = StepKind::Tap, .touchArea = "pump1"},
    {.kind = StepKind::Tap, .touchArea = "pump1"},
    {.kind = StepKind::Tap, .touchArea = "pump1"},
    toolButton("frameButton", "mazeBtnAni"),
    frame("frame1", {359, 363}, {359, 363}),
    frame("frame2", {588, 358}, {588.5f, 357.5f}),
    frame("frame3", {589, 246}, {589.5f, 245.5f}),
    frame("frame4", {355, 251}, {355, 250.5f}),
};

// Compares only the number of rows, 16 on both sides. Two rows in the wrong order still compile,
// and the callbacks would then act on the wrong step.
static_assert(std::size(kSteps) == GamePlaySceneWall::StepCount);

// What is poured into the tub: the tool goes over it and gives way to its
// pouring animation while the sound plays; it comes back and the next tool is due.
struct Pour {
    // Layout key of the tool. Its layout position is where it returns after the pour, so only the
    // pouring position is stored here.
    const char* tool;
    Vec2 over;           // where the tool stands to pour
    const char* pouring; // the scene-file node that pours, and its animation
    const char* animation;
    float soundAfter; // the sound starts this long after the animation
    const char* sound;
    const char* arrives; // shown in the tub as the sound starts (null: nothing)
    float length;        // how long the sound plays
    const char* emptied; // hidden when the pour ends (null: nothing)
    const char* result;  // shown in the tub when the pour ends (null: nothing)
    // Marked due and made ready only after the tool is back home, so two pours cannot overlap.
    int next;            // the step that is due then
};

// stepTapped picks these by position: 0 is the cement, 1 the water. The table lives as long as the
// program, which lets the callbacks in pour() keep a reference to a row after pour() has returned.
const Pour kPours[] = {
    // The bag pours the powder in.
    {"cementBag",
     {330, 214},
     "bagAnimation",
     "bagAni",
     1,
     "sounds/dining-wall-cleaning/pouring.mp3",
     "powder",
     2.33f,
     nullptr,
     nullptr,
     GamePlaySceneWall::BucketButton},
    // The bucket pours its water in; the powder becomes wet cement.
    {"bucketGroup",
     {503, 304},
     "bucketAnimation",
     "waterAni",
     0,
     "sounds/dining-wall-cleaning/water-drop.mp3",
     nullptr,
     2,
     "water",
     "mixedCement",
     GamePlaySceneWall::TrowelButton},
};

// The balloons, pumped up in turn.
struct Balloon {
    // Layout key of the node that is both animated and moved.
    const char* key;
    const char* frames; // the numbered pictures it is blown up through
    // Played together with the pump noise as the pumping starts.
    const char* startSound;
    // Played with the completion sound once the pump noise has been stopped.
    const char* endSound;
};

// In the order of GreenBalloon, RedBalloon and PinkBalloon, since pumpUp takes the distance from
// GreenBalloon as the index.
const Balloon kBalloons[] = {
    {"greenBalloon", "wallRepair/greenBaloon/", "sounds/expressions/2.mp3", "sounds/expressions/4.mp3"},
    {"redBalloon", "wallRepair/redBaloon/", "sounds/expressions/1.mp3", "sounds/expressions/9.mp3"},
    {"pinkBalloon", "wallRepair/pinkBaloon/", "sounds/expressions/2.mp3", "sounds/expressions/5.mp3"},
};

// The same point as the green balloon's layout position, so the first balloon needs no move; the
// red and the pink one start at x 1140 and are brought here in turn.
const Vec2 kBalloonWaits{711, 327};
const Vec2 kBalloonAway{1130, 442};

// What the views show.
const char* const kCementView[] = {"bucket",       "cementBag",    "tub",          "mixedCement", "trowel",
                                   "cementButton", "bucketButton", "trowelButton", "closeUpWall"};
// Faded out when the painting ends: the damaged spot and its cement patch leave the room along
// with the wall parts of the close-up, so they no longer show when the room comes back.
const char* const kPaintedRoom[] = {"damagedSpot", "cementPatch", "closeUpFrame", "closeUpWall", "freshPaint"};
const char* const kPumpView[] = {"pump2", "closeUpFrame", "pump1", "pump3"};
const char* const kFrameView[] = {"closeUp", "frame1", "frame2", "frame3", "frame4", "frameOutline", "closeUpFrame"};

} // namespace

GamePlaySceneWall::GamePlaySceneWall() : TaskScene(kInfo, kLayout, kSteps) {}

Scene* GamePlaySceneWall::createScene() { return createSceneFor<GamePlaySceneWall>(); }

GamePlaySceneWall* GamePlaySceneWall::create(PhysicsWorld* world) { return createLayer<GamePlaySceneWall>(world); }

// Call this after stopAllEffect, not before it, or the completion sound is cut off with the other
// effects. pumpUp makes the same two calls itself because it stops the effects between the burst
// and the sound.
void GamePlaySceneWall::partDone() {
    chain().restartBurst();
    playEffect(shared::kCompletionSound, false);
}

// Handles the tap steps only. The brush and the four frames are held and moved, and arrive through
// stepPicked, stepPlaced, stepLanded and stepFinished instead.
void GamePlaySceneWall::stepTapped(int step) {
    switch (step) {
    case WallRepairButton:
        openCloseUp();
        break;
    case CementButton:
        pour(0);
        break;
    case BucketButton:
        // The bucket's line is spoken here, at the tap, while the cement's line is handed to the
        // chain in openCloseUp.
        playEffect("sounds/dining-wall-cleaning/speaking/water-add.mp3", false);
        pour(1);
        break;
    case TrowelButton:
        stirCement();
        break;
    case LoadedTrowel:
        applyCement();
        break;
    case BrushButton:
        openPaintView();
        break;
    case BalloonButton:
        openBalloonView();
        break;
    // The three steps share one method, which works out the balloon from the step number.
    case GreenBalloon:
    case RedBalloon:
    case PinkBalloon:
        pumpUp(step);
        break;
    case FrameButton:
        openFrameView();
        break;
    default:
        break;
    }
}

void GamePlaySceneWall::openCloseUp() {
    layout().fadeOut({"room"});
    // The water and the bucket are named one by one because their rows start as HiddenByFade and
    // so have an opacity of their own to restore. Rows that start as Shown, such as the tub, need
    // no fade of their own.
    layout().fadeIn({"closeUp", "water", "bucket", "closeUpWall", "closeUpFrame"});
    chain().markDue(CementButton);
    chain().dueAfter(1.5f, {.step = CementButton, .line = "sounds/dining-wall-cleaning/speaking/cement-add.mp3"});
}

// Everything runs as one sequence on the tool's node, which goes on while the node is invisible.
// For the bag the sound starts after 0.5 + 1 = 1.5 s, the pour ends at 1.5 + 2.33 = 3.83 s and the
// next step is ready at 4.33 s. The bucket has no pause before its sound, so its times are 0.5,
// 2.5 and 3 s.
void GamePlaySceneWall::pour(size_t which) {
    const Pour& p = kPours[which];
    layout().node(p.tool)->runAction(Sequence::create({
        MoveTo::create(0.5f, p.over),
        CallFunc::create([this, &p] {
            // The tool and the node that pours swap places at the same moment, so that only one of
            // them is seen.
            layout().hide({p.tool});
            layout().show({p.pouring});
            layout().playTimeline(p.pouring, p.animation, false);
        }),
        p.soundAfter > 0 ? DelayTime::create(p.soundAfter) : nullptr,
        CallFunc::create([this, &p] {
            // Played as a loop, so it lasts until stopAllEffect below, however long the sound file
            // is.
            playEffect(p.sound, true);
            if (p.arrives) layout().show({p.arrives});
        }),
        DelayTime::create(p.length),
        CallFunc::create([this, &p] {
            // Empties the tool before it is shown again: the water is a child of bucketGroup, so
            // the group comes back with the bucket alone.
            if (p.emptied) layout().hide({p.emptied});
            stopAllEffect();
            layout().show({p.tool});
            layout().hide({p.pouring});
            if (p.result) layout().show({p.result});
        }),
        MoveTo::create(0.5f, layout().home(p.tool)),
        CallFunc::create([this, &p] {
            partDone();
            chain().markDue(p.next);
            chain().setReady(p.next, true);
        }),
    }));
}

// The sequence runs on the trowel itself, although it is hidden for most of the time. The loaded
// trowel can be tapped after 0.5 + 1.4 + 3 = 4.9 s.
void GamePlaySceneWall::stirCement() {
    // The trowel stirs the mix and comes back loaded.
    layout().node("trowel")->runAction(Sequence::create({
        MoveTo::create(0.5f, {517, 210}),
        CallFunc::create([this] {
            layout().hide({"trowel"});
            layout().show({"trowelAnimation"});
            // The still picture of the mix is taken away while the stirring animation plays and is
            // put back when it ends.
            layout().hide({"mixedCement"});
            layout().playTimeline("trowelAnimation", "trowelAni", false);
        }),
        DelayTime::create(1.4f),
        DelayTime::create(3),
        CallFunc::create([this] {
            layout().hide({"trowel", "trowelAnimation"});
            layout().show({"mixedCement", "trowelWithCement"});
            layout().pulse("trowelWithCement", shared::kQuickPulse);
            // No markDue here: this step has no button to mark, and the pulse on the trowel draws
            // the eye instead.
            chain().setReady(LoadedTrowel, true);
        }),
        MoveTo::create(0.5f, layout().home("trowel")),
    }));
}

// The cement appears after 1.6 s, the trowel is hidden at 3.1 s, the burst comes at 3.3 s and the
// view closes at 4.3 s, when the brush button becomes due.
void GamePlaySceneWall::applyCement() {
    playEffect("sounds/dining-wall-cleaning/speaking/cement-applying.mp3", false);
    // The loaded trowel fills the hole; the close-up then gives way to the room.
    layout()
        .node("trowelAnimation")
        ->runAction(Sequence::create({
            CallFunc::create([this] { layout().playTimeline("trowelWithCement", "trowelAni1", false); }),
            DelayTime::create(1.6f),
            CallFunc::create([this] {
                // Another looping sound; it ends with the stopAllEffect that follows when the
                // trowel is hidden.
                playEffect("sounds/dining-wall-cleaning/applying-cements.mp3", true);
                layout().show({"cementOnWall"});
            }),
            DelayTime::create(1),
            MoveTo::create(0.5f, {374, 60}),
            CallFunc::create([this] {
                layout().hide({"trowelWithCement"});
                stopAllEffect();
            }),
            DelayTime::create(0.2f),
            CallFunc::create([this] {
                // The 0.2 s since stopAllEffect keep the completion sound clear of it.
                partDone();
                layout().stopTimeline("trowelWithCement");
                // The empty trowel was sent home while hidden at the end of stirCement, so it
                // reappears in its layout place.
                layout().show({"trowel"});
            }),
            DelayTime::create(1),
            CallFunc::create([this] {
                closeCementView();
                chain().markDue(BrushButton);
                chain().setReady(BrushButton, true);
            }),
        }));
}

// The view is taken apart by many separate fades that all start together, with the room fading in
// at the same time.
void GamePlaySceneWall::closeCementView() {
    layout().fadeOut(kCementView);
    // cementPatch has the same z as damagedSpot and a later row, so it is drawn over the spot;
    // both remain until closePaintView fades them out.
    layout().fadeIn({"room", "cementPatch"});
    layout().fadeOut({"cementOnWall", "closeUp", "bucketGroup", "powder", "closeUpFrame"});
}

// freshPaint is left out of the fades on purpose: its row starts it at opacity 0 and the Brush
// step rubs it in. Fading it in here would show the wall painted before the brush has touched it.
void GamePlaySceneWall::openPaintView() {
    layout().fadeOut({"room"});
    layout().fadeIn({"closeUp"});
    layout().fadeIn({"brush", "closeUpFrame", "closeUpWall"});
    layout().pulse("brush", shared::kQuickPulse);
    chain().setReady(Brush, true);
}

void GamePlaySceneWall::stepPicked(int step) {
    if (step != Brush) return;
    layout().fadeOut({"room"});
    // Picking the brush up stops all its actions, its fade-in too: it is shown whole.
    layout().node("brush")->setOpacity(255);
}

void GamePlaySceneWall::stepFinished(int step) {
    if (step == Brush) closePaintView();
}

// Runs on the scene rather than on the brush, which is itself faded out here. The girl sets off
// after 1.5 + 1 = 2.5 s, and her callback runs 1 + 3.8 = 4.8 s later, so the balloon button is
// ready about 7.3 s after the painting is finished.
void GamePlaySceneWall::closePaintView() {
    // The painted wall is shown in the room; the girl comes to admire it.
    runAction(Sequence::create({
        DelayTime::create(1.5f),
        CallFunc::create([this] {
            layout().fadeOut({"closeUp", "brush"});
            layout().fadeIn({"room"});
            layout().fadeOut(kPaintedRoom);
        }),
        DelayTime::create(1),
        CallFunc::create([this] {
            // The callback runs as she turns to leave, so the button can already be used while she
            // walks off.
            layout().girl().visit(*this, "sounds/dining-wall-cleaning/speaking/paint-colour-done.mp3", 3.8f, [this] {
                chain().markDue(BalloonButton);
                chain().setReady(BalloonButton, true);
            });
        }),
    }));
}

// Only the green balloon is faded in, as the other two start as Shown and wait at x 1140 until
// pumpUp moves them. The hand points near pump1, the touch area of the coming three steps.
void GamePlaySceneWall::openBalloonView() {
    layout().fadeOut({"room", "closeUpWall"});
    layout().fadeIn({"closeUp"});
    layout().fadeIn(kPumpView);
    layout().fadeIn({"greenBalloon"});
    chain().showHand(Vec2{225, 370});
    chain().setReady(GreenBalloon, true);
}

void GamePlaySceneWall::pumpUp(int step) {
    // Valid for the three balloon steps only; RedBalloon, for example, gives 1. A smaller step
    // would wrap round to a huge index.
    const size_t index = size_t(step - GreenBalloon);
    const Balloon& balloon = kBalloons[index];
    // Null for the pink balloon, where 2 + 1 is no longer below 3. That null is what makes the
    // sequence below end in hangBalloons instead of bringing another balloon.
    const Balloon* next = index + 1 < std::size(kBalloons) ? &kBalloons[index + 1] : nullptr;
    Node* node = layout().node(balloon.key);
    chain().hideHand();
    // Ten pictures of 0.6 s each fill 6 s. The pump strokes, 15 times 0.4 s, and the delay before
    // the balloon leaves are set to the same 6 s, so change the three together.
    playAnimation(node, 10, balloon.frames, 0.6f, 1, false);
    playEffect("sounds/dining-wall-cleaning/ac-gas-pump.mp3", true);
    playEffect(balloon.startSound, false);
    // Each stroke goes 10 to the left and 10 back, so the parts end where they began and the next
    // balloon finds the pump in place.
    for (const char* part : {"pump1", "pump2"})
        layout().node(part)->runAction(
            Repeat::create(Sequence::create({MoveBy::create(0.2f, {-10, 0}), MoveBy::create(0.2f, {10, 0})}), 15));

    // Blown up in 6 s, the balloon floats away; the next one comes to the pump.
    const char* endSound = balloon.endSound;
    // The green and the red balloon are followed after 6 + 0.7 + 0.6 = 7.3 s, when the next step
    // becomes ready; the next balloon then needs another 0.7 s to arrive. After the pink one there
    // is no such pause: the effects stop at 6.7 s and hangBalloons follows at 6.7 + 0.2 + 1 = 7.9
    // s.
    node->runAction(Sequence::create({
        DelayTime::create(6),
        MoveTo::create(0.7f, kBalloonAway),
        next ? DelayTime::create(0.6f) : nullptr,
        CallFunc::create([this, next, step] {
            if (next) {
                layout().node(next->key)->runAction(MoveTo::create(0.7f, kBalloonWaits));
                chain().showHand(std::nullopt);
                chain().setReady(step + 1, true);
            }
            chain().restartBurst();
            // Ends the looping pump noise. The two sounds that follow wait 0.2 s so that this call
            // does not stop them too.
            stopAllEffect();
        }),
        DelayTime::create(0.2f),
        CallFunc::create([this, endSound] {
            playEffect(shared::kCompletionSound, false);
            playEffect(endSound, false);
        }),
        next ? nullptr : DelayTime::create(1),
        next ? nullptr : CallFunc::create([this] { hangBalloons(); }),
    }));
}

// The hanging balloons slide 300 to the left, from x 1174 to 874, while the room fades in. The
// frame button is ready at once and does not wait for the slide or for the voice line, which comes
// 1 s later.
void GamePlaySceneWall::hangBalloons() {
    layout().fadeOut({"closeUp", "pump2", "pump1", "closeUpFrame", "pump3"});
    layout().fadeIn({"room", "hungBalloons"});
    const Vec2 onWall{874, 486};
    Node* hung = layout().node("hungBalloons");
    hung->runAction(MoveTo::create(2, onWall));
    chain().markDue(FrameButton);
    chain().setReady(FrameButton, true);
    runAction(Sequence::create({
        DelayTime::create(1),
        CallFunc::create([this, hung, onWall] {
            hung->runAction(MoveTo::create(2, onWall));
            playEffect("sounds/dining-wall-cleaning/speaking/ballons-apply-on-wall.mp3", false);
        }),
    }));
}

// The first frame is brought in and made ready 1 s after the fades start; the later ones follow
// through stepPlaced and stepLanded.
void GamePlaySceneWall::openFrameView() {
    layout().fadeOut({"room"});
    layout().fadeIn({"closeUpFrame"});
    layout().fadeOut({"closeUpWall"});
    layout().fadeIn({"closeUp"});
    layout().fadeIn({"frameOutline"});
    runAction(Sequence::create({
        DelayTime::create(1),
        CallFunc::create([this] {
            bringFrame(Frame1);
            chain().setReady(Frame1, true);
        }),
    }));
}

// Takes the node's key from the step table, so it may be called for Frame1 to Frame4 only; the
// button rows set no held key.
void GamePlaySceneWall::bringFrame(int step) {
    const char* key = kSteps[step].held;
    layout().node(key)->runAction(MoveTo::create(0.5f, kFrameWaits));
    layout().pulse(key, shared::kQuickPulse);
}

void GamePlaySceneWall::stepPlaced(int step) {
    // The next frame is due at once; it comes to its place when this one has landed.
    if (step == Frame4)
        chain().complete();
    else if (step >= Frame1)
        chain().setReady(step + 1, true);
}

void GamePlaySceneWall::stepLanded(int step) {
    // Here too Frame4 is tested first: bringFrame(Frame4 + 1) would read past the end of kSteps.
    if (step == Frame4)
        hangFrames();
    else if (step >= Frame1)
        bringFrame(step + 1);
}

// Called when the last frame has landed. The room returns after 0.5 s and the closing visit starts
// at 1.5 s, when the hung frames are halfway through their 2 s slide from x 1190 to 790.
void GamePlaySceneWall::hangFrames() {
    runAction(Sequence::create({
        DelayTime::create(0.5f),
        CallFunc::create([this] {
            layout().fadeOut(kFrameView);
            layout().fadeIn({"room", "hungFrames"});
            layout().node("hungFrames")->runAction(MoveTo::create(2, {790, 477}));
        }),
        DelayTime::create(1),
        CallFunc::create([this] { chain().closingVisit(); }),
    }));
}
