/*
 * Plays the hall's tasks in one room that is twice swapped for a close-up view, by fading groups
 * of nodes out and in. The step table covers picking, placing and rubbing; the callbacks add the
 * changes of view, the bin's slides and the girl's visit, then hand control back to the chain with
 * due, dueAfter or setReady. The views share the layout and are told apart just by what is faded,
 * so a node shown by an open method must be faded out by its close method. Where a row's Then does
 * not make the next step due, a callback here has to do it, or the game would stop there.
 */
#include "game/tasks/GamePlaySceneHall.h"
#include "game/tasks/SharedNames.h"

#include "engine/action/Actions.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The first step is a tap on the chandelier button, so its ring is named here as the one to start
// with. The popup's z of 20 is above every row of the layout, whose highest is the girl's 8.
const TaskSceneInfo kInfo{
    .scene = SceneId::GamePlaySceneHall,
    .sceneNumber = 1,
    .soundButtonAt = {870, 40},
    .openingLine = "sounds/hall-cleaning/speaking/start.mp3",
    .firstRing = "chandelierRing",
    .ringPause = 0.9f,
    .popupZ = 20,
    .popupDelay = 4,
    .closingLine = "sounds/when-ever-girl-come-randomly-apply3.mp3",
    .closingWait = 2.5f,
    .musicWhenBuilt = true,
    .musicWhenEntered = true,
};

using R = RowKind;
using A = Appear;

// The layout in adding order: among equal z the later row is drawn on top.
const LayoutRow kLayout[] = {
    {"bg", R::Sprite, "hall/bg.png", shared::kDesignCentre, 0},
    {"back", R::Sprite, "back_btn.png", {80, 553}, 5},
    {"next", R::Sprite, "next_btn.png", {880, 553}, 5},
    {"chain", R::Sprite, "hall/chain.png", {480, 662}, 0, A::HiddenByFade},
    {"chandelier", R::Sprite, "hall/fanoos.png", {482, 426}, 0, A::HiddenByFade},
    {"chandelierGlow", R::Particle, "particles/fanoosLight.plist", {100, 86}, 5, A::Shown, "chandelier"},
    {"dustbinBack", R::Sprite, "hall/dustBinPart.png", {556.7f, -413.3f}, 1},
    {"stain1", R::Sprite, "hall/floor1.png", {725, 58}, 0},
    {"stain2", R::Sprite, "hall/floor2.png", {333, 42}, 0},
    {"glass1", R::Sprite, "hall/glass1.png", {406, 91}, 0},
    {"glass2", R::Sprite, "hall/glass2.png", {631, 112}, 0},
    {"tin1", R::Sprite, "garden/tin/1.png", {730, 142}, 0},
    {"tin2", R::Sprite, "garden/tin/2.png", {516, 136}, 0},
    {"dustbin", R::Sprite, "hall/dustbin.png", {554.7f, -455.3f}, 3},
    {"girl", R::Girl, "girl1.csb", shared::kGirlOffStage, 8},
    {"chandelierRing", R::Sprite, "hall/ring.png", {72, 464}, 1},
    {"bulbRing", R::Sprite, "hall/ring.png", {72, 334}, 1},
    {"dustbinRing", R::Sprite, "hall/ring.png", {72, 204}, 1},
    {"brushRing", R::Sprite, "hall/ring.png", {72, 74}, 1, A::Shown, "bg"},
    {"frame", R::Sprite, "hall/Blueframe.png", shared::kDesignCentre, 1, A::HiddenByFade},
    {"chandelierButton", R::Sprite, "hall/Button/fanoos.png", {73, 464}, 1},
    {"bulbButton", R::Sprite, "hall/Button/blubb.png", {73, 334}, 1},
    {"brush", R::Sprite, "hall/Button/paintBrush.png", {71, 77}, 5},
    {"paintSparkle", R::Particle, "particles/paintstar.plist", {18, 10}, 5, A::Shown, "brush"},
    {"dustbinButton", R::Sprite, "hall/Button/dustin.png", {73, 206}, 1},
    {"outline1", R::Sprite, "hall/fanoos/outline/1.png", {407, 388}, 1, A::HiddenByFade},
    {"outline2", R::Sprite, "hall/fanoos/outline/2.png", {552, 384}, 1, A::HiddenByFade},
    {"outline3", R::Sprite, "hall/fanoos/outline/3.png", {480, 432}, 1, A::HiddenByFade},
    {"outline4", R::Sprite, "hall/fanoos/outline/4.png", {478, 188}, 1, A::HiddenByFade},
    {"pieceRing1", R::Sprite, "table/Button/ring.png", {72, 464}, 1, A::HiddenByFade},
    {"pieceRing2", R::Sprite, "table/Button/ring.png", {72, 334}, 1, A::HiddenByFade},
    {"pieceRing3", R::Sprite, "table/Button/ring.png", {72, 204}, 1, A::HiddenByFade},
    {"pieceRing4", R::Sprite, "table/Button/ring.png", {72, 74}, 1, A::HiddenByFade},
    {"piece1", R::Sprite, "hall/fanoos/Button/1.png", {73, 464}, 1, A::HiddenByFade},
    {"piece2", R::Sprite, "hall/fanoos/Button/2.png", {73, 334}, 1, A::HiddenByFade},
    {"piece3", R::Sprite, "hall/fanoos/Button/3.png", {73, 206}, 1, A::HiddenByFade},
    {"piece4", R::Sprite, "hall/fanoos/Button/4.png", {77, 77}, 1, A::HiddenByFade},
    {"bulbPieceRing", R::Sprite, "table/Button/ring.png", {852, 418}, 1, A::HiddenByFade},
    {"socketRing", R::Sprite, "table/Button/ring.png", {852, 284}, 1, A::HiddenByFade},
    {"bulb", R::Sprite, "hall/bulb/bulb.png", {849, 420}, 1, A::HiddenByFade},
    {"socket", R::Sprite, "hall/bulb/socket.png", {851, 286}, 1, A::HiddenByFade},
    {"switch", R::Sprite, "hall/bulb/off.png", {471, 188.5f}, 1, A::HiddenByFade},
    {"wire", R::Sprite, "hall/bulb/wire.png", {471, 251.5f}, 1, A::HiddenByFade},
    {"holder", R::Sprite, "hall/bulb/holder.png", {468, 377.5f}, 1, A::HiddenByFade},
    {"hand", R::Sprite, "hand-XS.png", {127, 145}, 7, A::Hidden},
};

// A piece of the chandelier onto its outline; once it has landed the next
// piece is due (its ring was set turning at the overlap).
StepRow piece(const char* ring, const char* key, const char* outline, Vec2 hand, const char* heldTexture,
              const char* homeTexture, Vec2 lift, Vec2 rest, Then then) {
    // The rest point lies on the outline or within about a pixel of it, so the piece seems to fill
    // it: piece1 is lifted to {400, 470} and settles at {406, 388}, with its outline at {407,
    // 388}. Moving an outline means moving the rest point too.
    return {.kind = StepKind::Place,
            .touchArea = ring,
            .held = key,
            .target = outline,
            .handAt = hand,
            .heldZ = 7,
            .heldTexture = heldTexture,
            .homeTexture = homeTexture,
            .ring = ring,
            .place = {.lift = lift, .rest = rest, .restZ = 2, .sound = "sounds/hall-cleaning/join-pieces.mp3"},
            .then = then};
}

// Rubbish into the bin; once it has landed the next item pulses and is due.
StepRow rubbish(const char* key, std::optional<Vec2> hand, Then then) {
    // The hand point is optional: glass1 gives one and the later items pass nullopt. At rest an
    // item has z 1, behind the bin's front at 3, so it seems to drop inside, from y 163 to y 8.
    return {
        .kind = StepKind::Place,
        .touchArea = key,
        .held = key,
        .target = "dustbin",
        .handAt = hand,
        .heldZ = 7,
        .pickupLine = "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3",
        .pulses = true,
        .place = {.lift = {558, 163}, .rest = {559, 8}, .restZ = 1, .sound = "sounds/hall-cleaning/put-in-dustbin.mp3"},
        .then = then};
}

StepRow paint(const char* stain, Vec2 hand, Then then) {
    // Both stains use the same brush and ring. The caller passes Then because the first stain
    // leads to the second, while the second completes the scene.
    return {.kind = StepKind::Rub,
            .touchArea = "brushRing",
            .held = "brush",
            .target = stain,
            .handAt = hand,
            .heldTexture = "hall/brush.png",
            .homeTexture = "hall/Button/paintBrush.png",
            .ring = "brushRing",
            .rub = {.sound = "sounds/hall-cleaning/floor-paint.mp3",
                    .toolSparkle = "paintSparkle",
                    .finishSound = "sounds/comletion.mp3"},
            .then = then};
}

// The taps and the fourth piece go on in the scene's own sequences below;
// the brush is due once the bin has gone, so the last tin only readies it.
const StepRow kSteps[] = {
    {.kind = StepKind::Tap, .touchArea = "chandelierButton", .ring = "chandelierRing"},
    piece("pieceRing1", "piece1", "outline1", {429, 412}, "hall/fanoos/1.png", "hall/fanoos/Button/1.png", {400, 470},
          {406, 388}, Then::NextDue),
    piece("pieceRing2", "piece2", "outline2", {518, 411}, "hall/fanoos/2.png", "hall/fanoos/Button/2.png", {430, 470},
          {552, 384}, Then::NextDue),
    piece("pieceRing3", "piece3", "outline3", {475, 408}, "hall/fanoos/3.png", "hall/fanoos/Button/3.png", {400, 470},
          {480, 431}, Then::NextDue),
    piece("pieceRing4", "piece4", "outline4", {475, 308}, "hall/fanoos/4.png", "hall/fanoos/Button/4.png", {400, 340},
          {477, 188.5f}, Then::Nothing),
    {.kind = StepKind::Tap, .touchArea = "bulbRing", .ring = "bulbRing"},
    {.kind = StepKind::Place,
     .touchArea = "bulbPieceRing",
     .held = "bulb",
     .target = "outline3",
     .handAt = Vec2{460, 465},
     .heldZ = 7,
     .heldTexture = "hall/bulb/bulbOff.png",
     .homeTexture = "hall/bulb/bulb.png",
     .ring = "bulbPieceRing",
     .place = {.lift = {400, 550},
               .rest = {465, 457},
               .restZ = 2,
               .line = "sounds/expressions/1.mp3",
               .sound = "sounds/hall-cleaning/in-bulb-making-item-on-position.mp3"},
     .then = Then::NextDue},
    {.kind = StepKind::Tap, .touchArea = "socketRing", .ring = "socketRing"},
    {.kind = StepKind::Tap, .touchArea = "dustbinRing", .ring = "dustbinRing"},
    rubbish("glass1", Vec2{550, 121}, Then::NextDue),
    rubbish("glass2", std::nullopt, Then::NextDue),
    rubbish("tin1", std::nullopt, Then::NextDue),
    rubbish("tin2", std::nullopt, Then::NextReady),
    paint("stain1", {704, 78}, Then::NextDue),
    paint("stain2", {312, 96}, Then::Complete),
};

// The callbacks know a step by its number, so rows and enum must agree. This checks the count
// alone; two rows in the wrong order would still compile.
static_assert(std::size(kSteps) == GamePlaySceneHall::StepCount);

// What the room view and the assembly views show.
const char* const kRoomRings[] = {"chandelierRing", "bulbRing", "dustbinRing", "brushRing"};
// The bin is left out on purpose of these groups' use: it stays below the picture, at y -455.3,
// until both close-up views are done with.
const char* const kRoomThings[] = {"chain", "chandelier", "stain1", "stain2", "glass1", "glass2", "tin1", "tin2"};
// The buttons lie over the rings as separate nodes, so each change of view has to fade both
// groups.
const char* const kToolButtons[] = {"chandelierButton", "bulbButton", "brush", "dustbinButton"};
// The pieces belong to this group even after they are placed: they fade out with the frame, and
// the whole chandelier in the room takes their place.
const char* const kChandelierView[] = {"frame",  "pieceRing1", "pieceRing2", "pieceRing3", "pieceRing4",
                                       "piece1", "piece2",     "piece3",     "piece4"};
// outline3 has a second use: it is the target of the Bulb step, although it has been faded out by
// then. Removing or moving it would change where the bulb can be placed.
const char* const kOutlines[] = {"outline1", "outline2", "outline3", "outline4"};

// The bin and its back, up in the picture and out of it below.
const SceneLayout::Slide kBinUp[] = {{"dustbin", {554.7f, 44.7f}}, {"dustbinBack", {556.7f, 86.7f}}};
const SceneLayout::Slide kBinDown[] = {{"dustbin", {554.7f, -455.3f}}, {"dustbinBack", {556.7f, -413.3f}}};

} // namespace

GamePlaySceneHall::GamePlaySceneHall() : TaskScene(kInfo, kLayout, kSteps) {}

Scene* GamePlaySceneHall::createScene() { return createSceneFor<GamePlaySceneHall>(); }

GamePlaySceneHall* GamePlaySceneHall::create(PhysicsWorld* world) { return createLayer<GamePlaySceneHall>(world); }

// The chain and the chandelier are still faded out from the layout at this point; they are in the
// shared list for the bulb view, which opens when they are showing.
void GamePlaySceneHall::openChandelierView() {
    layout().fadeOut(kRoomRings);
    layout().fadeOut(kRoomThings);
    layout().fadeIn(kChandelierView);
    layout().fadeOut(kToolButtons);
    layout().fadeIn(kOutlines);
}

void GamePlaySceneHall::closeChandelierView() {
    layout().fadeIn(kRoomRings);
    layout().fadeOut(kChandelierView);
    layout().fadeIn(kToolButtons);
    layout().fadeOut(kOutlines);
    // This is the first time the chain and the chandelier are seen, as the layout starts them
    // faded out. Here they replace the assembled pieces.
    layout().fadeIn({"chain", "chandelier"});
    // The glow is restarted so that it begins with the chandelier's appearance; if no particle
    // node is found, the room comes back without it.
    if (auto* glow = layout().particles("chandelierGlow")) glow->resetSystem();
    layout().fadeIn({"stain1", "stain2", "glass1", "glass2", "tin1", "tin2"});
}

void GamePlaySceneHall::openBulbView() {
    layout().fadeOut(kRoomRings);
    layout().fadeOut(kRoomThings);
    // These keys and "holder" below must match the list in closeBulbView. One missing there would
    // stay on the screen over the room.
    layout().fadeIn({"frame", "bulbPieceRing", "socketRing", "bulb", "socket", "switch", "wire"});
    layout().fadeOut(kToolButtons);
    layout().fadeIn({"holder"});
}

void GamePlaySceneHall::closeBulbView() {
    layout().fadeIn(kRoomRings);
    // The whole list can be used here, unlike before the first view, because the chandelier is
    // finished and belongs to the room.
    layout().fadeIn(kRoomThings);
    layout().fadeOut({"frame", "bulbPieceRing", "socketRing", "bulb", "socket", "switch", "holder", "wire"});
    layout().fadeIn(kToolButtons);
}

// The four cases are the table's four Tap rows. Those rows set no Then, so each case has to bring
// on the next step itself.
void GamePlaySceneHall::stepTapped(int step) {
    switch (step) {
    case Chandelier:
        openChandelierView();
        // The 1.5 s let the view fade in before the first piece is asked for.
        chain().dueAfter(1.5f, {.step = Piece1, .ring = "pieceRing1"});
        break;
    case BulbButton:
        openBulbView();
        chain().dueAfter(1.5f, {.step = Bulb, .ring = "bulbPieceRing"});
        break;
    case Socket:
        // The bulb was placed with its unlit picture, so swapping both textures at once makes the
        // switch appear to light it.
        layout().sprite("bulb")->setTexture("hall/bulb/bulbOn.png");
        layout().sprite("switch")->setTexture("hall/bulb/on.png");
        playEffect("sounds/hall-cleaning/bulb-light-up-and-fanos-hand-done.mp3", false);
        playEffect("sounds/expressions/2.mp3", false);
        // No step is due for a while, so the hint is taken away. The view closes at 1.5 s, the
        // girl's visit starts at 2.4 s, and its callback makes the dustbin button due.
        chain().hideHand();
        // The bulb view closes, then the girl comes to comment; the dustbin is due when she leaves.
        runAction(Sequence::create({
            DelayTime::create(1.5f),
            CallFunc::create([this] { closeBulbView(); }),
            DelayTime::create(0.9f),
            layout().girl().visitAction(*this, "sounds/hall-cleaning/speaking/when-light-in-fanoes-show.mp3", 2.5f,
                                        [this] { chain().due({.step = DustbinButton, .ring = "dustbinRing"}); }),
        }));
        break;
    case DustbinButton:
        layout().node("dustbin")->runAction(Sequence::create({
            DelayTime::create(0.2f),
            CallFunc::create([this] {
                layout().slide(kBinUp, 0.6f);
                // The first item has no ring and no placed item before it, so its pulse and its
                // readiness are set by hand. The later items get theirs from the chain through
                // NextDue.
                layout().pulse("glass1");
                chain().setReady(Glass1, true);
            }),
        }));
        break;
    default:
        break;
    }
}

// The hand's row and the held pieces both have z 7, so the hand goes up to 8. Nothing in this
// scene lowers it again, so doing it once is enough.
void GamePlaySceneHall::stepPicked(int step) {
    // From the first piece on, the hint hand stays above the pieces.
    if (step == Piece1) layout().node("hand")->setLocalZOrder(8);
}

// Runs at the overlap, while the item is still on its way to rest, so the delays below include the
// landing. Glass1, Glass2 and Tin1 reach the default, as NextDue covers them.
void GamePlaySceneHall::stepPlaced(int step) {
    switch (step) {
    case Piece1:
        // Only the ring is started here; the piece itself becomes due through the row's NextDue
        // once this one has landed.
        chain().turnRing("pieceRing2", 1.1f);
        break;
    case Piece2:
        chain().turnRing("pieceRing3", 1.1f);
        break;
    case Piece3:
        chain().turnRing("pieceRing4", 1.1f);
        break;
    case Piece4:
        // The room comes back with the chandelier on its chain.
        runAction(Sequence::create({
            DelayTime::create(1.5f),
            CallFunc::create([this] {
                // Piece4 has Then::Nothing, so this is what leads on to the bulb. It happens 1.5 s
                // after the overlap, which leaves the finished chandelier in view for a moment;
                // the spoken line follows at 2.5 s.
                closeChandelierView();
                chain().due({.step = BulbButton, .ring = "bulbRing"});
            }),
            DelayTime::create(1),
            CallFunc::create([this] { playEffect("sounds/hall-cleaning/speaking/when-fanos-done.mp3", false); }),
        }));
        break;
    case Bulb:
        // The socket is the next step after the bulb, and its ring starts the same way as the
        // rings of the pieces.
        chain().turnRing("socketRing", 1.1f);
        break;
    case Tin2:
        // The bin slides away with the rubbish; the brush is due.
        runAction(Sequence::create({
            DelayTime::create(1.6f),
            CallFunc::create([this] {
                // The wait of 1.6 s lets the last tin land before the bin starts to move.
                layout().slide(kBinDown, 0.6f);
                // The rubbish is not attached to the bin, so without this it would stay in the
                // picture while the bin slides down.
                layout().hide({"glass1", "glass2", "tin1", "tin2"});
                // No step is named, because Tin2's NextReady has already readied the first stain;
                // this adds the ring and the spoken line.
                chain().due({.ring = "brushRing", .line = "sounds/hall-cleaning/speaking/floor-colouring.mp3"});
            }),
        }));
        break;
    default:
        break;
    }
}
