/*
 * Runs the garden as a table of steps, with code here for what the table does not express. The
 * constructor gives TaskScene the layout and the steps, and the scene is called back when
 * something is placed, lands or is dropped. Keys such as "tin1" tie kLayout, kSteps and the
 * methods together, so a renamed key has to change in each of them. Mowing and watering play timed
 * sequences on the tool's own node, while the chain gets the next step through setReady and
 * dueAfter. Those two clocks run side by side, so a changed delay in one usually needs a matching
 * change in the other.
 */
#include "game/tasks/GamePlaySceneGarden.h"
#include "game/tasks/SharedNames.h"

#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using G = GamePlaySceneGarden;

namespace {

// Used twice: when the girl reaches the lawn after the sixth tin, and as the closing line in
// kInfo.
const char* const kGirlComes = "sounds/when-ever-girl-come-randomly-apply3.mp3";
const char* const kSecondLine = "sounds/garden-cleaning/speaking/pick-things-from-floor-to-dustbin.mp3";
const char* const kInBin = "sounds/hall-cleaning/put-in-dustbin.mp3";
// The tools' button pictures, at home in the tool column.
const char* const kCutterButton = "garden/Button/grassCutter.png";
const char* const kShowerButton = "garden/Button/plantShower.png";
const char* const kDusterButton = "garden/Button/dustRemover.png";
const char* const kBrushButton = "table/Button/paint-brush.png";

// There is no .firstRing, because the first step is a tin and tins have no ring; binComesUp pulses
// tin1 instead. The popup's z of 20 lies above the layout's highest (7), the held tools (8) and
// the leaving girl (9).
const TaskSceneInfo kInfo{
    .scene = SceneId::GamePlaySceneGarden,
    .sceneNumber = 5,
    .soundButtonAt = {903, 45},
    .openingLine = "sounds/garden-cleaning/speaking/start.mp3",
    .ringPause = 0.9f,
    .popupZ = 20,
    .popupDelay = 4.5f,
    .closingLine = kGirlComes,
    .closingWait = 2.5f,
    .musicWhenBuilt = true,
    .musicWhenEntered = true,
};

// The back and the front of the bin share one position, so each of these points serves both
// halves. The layout starts them at y -346, 400 below kBinUp; kBinGone is 500 below it.
const Vec2 kBinUp{786, 54};
const Vec2 kBinGone{786, -446};
const Vec2 kGirlWaits{850, 121}; // beside the lawn, between her two visits

using R = RowKind;
using A = Appear;

// The layout in adding order: among equal z the later row is drawn on top.
const LayoutRow kLayout[] = {
    {"back", R::Sprite, "back_btn.png", {260, 575}, 1},
    {"next", R::Sprite, "next_btn.png", {700, 575}, 1},
    {"lawn", R::Sprite, "garden/grass1.png", {480, 212.5f}, 0},
    {"sky", R::Sprite, "garden/bg1.png", {480, 511}, 0},
    {"bg", R::Sprite, "garden/bg.png", shared::kDesignCentre, 0},
    {"stain1", R::Sprite, "garden/paint1.png", {256, 70}, 1},
    {"stain2", R::Sprite, "garden/paint2.png", {804, 123}, 1},
    {"ring1", R::Sprite, "garden/Button/ring.png", {72, 464}, 1},
    {"ring2", R::Sprite, "garden/Button/ring.png", {72, 334}, 1},
    {"ring3", R::Sprite, "garden/Button/ring.png", {72, 204}, 1},
    {"ring4", R::Sprite, "garden/Button/ring.png", {72, 74}, 1},
    {"cutter", R::Sprite, kCutterButton, {72, 464}, 1},
    {"shower", R::Sprite, kShowerButton, {72, 334}, 3},
    {"duster", R::Sprite, kDusterButton, {72, 204}, 1},
    {"brush", R::Sprite, kBrushButton, {72, 74}, 1},
    {"plant", R::Sprite, "garden/plant.png", {556.5f, 274}, 1},
    {"flowers", R::Sprite, "garden/flowers/0.png", {555, 331}, 1},
    {"dust1", R::Sprite, "garden/dust/1.png", {859, 177}, 1},
    {"dust2", R::Sprite, "garden/dust/2.png", {837, 297}, 1},
    {"dust3", R::Sprite, "garden/dust/4.png", {450, 30}, 1},
    {"girl", R::Girl, "girl1.csb", shared::kGirlOffStage, 2},
    {"binBack", R::Sprite, "table/2.png", {786, -346}, 1},
    {"tin1", R::Sprite, "garden/tin/1.png", {219, 108}, 1},
    {"tin2", R::Sprite, "garden/tin/2.png", {300, 41}, 1},
    {"tin3", R::Sprite, "garden/tin/3.png", {437, 80}, 1},
    {"tin4", R::Sprite, "garden/tin/4.png", {616, 46}, 1},
    {"tin5", R::Sprite, "garden/tin/5.png", {903, 110}, 1},
    {"tin6", R::Sprite, "garden/tin/6.png", {766, 216}, 1},
    {"binFront", R::Sprite, "table/1.png", {786, -346}, 3},
    {"mowing", R::SceneFile, "grassCutter.csb", {0, 0}, 2, A::Hidden},
    {"watering", R::SceneFile, "shower.csb", {0, 0}, 6, A::Hidden},
    {"hand", R::Sprite, "hand-XS.png", {771, 149}, 7, A::Hidden},
};

const char* const kTins[] = {"tin1", "tin2", "tin3", "tin4", "tin5", "tin6"};

// A tin into the bin: it drops inside, between the bin's back and its front.
StepRow tin(const char* key) {
    // The tin is its own touch area and has no ring, so it pulses as its hint. Held at z 7 it
    // passes in front of both bin halves; at rest it has z 1, behind binFront at 3. It drops from
    // y 149 to y 56.
    return {.kind = StepKind::Place,
            .touchArea = key,
            .held = key,
            .target = "binFront",
            .heldZ = 7,
            .pulses = true,
            .place = {.lift = {771, 149}, .rest = {776, 56}, .restZ = 1, .sound = shared::kCompletionSound},
            .then = Then::NextDue};
}

// The cutter and the shower are picked inside their rings and let go on their target.
StepRow drop(const char* ring, const char* tool, const char* target, Vec2 hand, const char* heldTexture,
             const char* homeTexture, const char* loop) {
    // No .then is set here: what follows a drop is played by stepDropped, which also puts the
    // button picture back and returns the tool to its place.
    return {.kind = StepKind::Drop,
            .touchArea = ring,
            .held = tool,
            .target = target,
            .handAt = hand,
            .heldZ = 8,
            .heldTexture = heldTexture,
            .homeTexture = homeTexture,
            .ring = ring,
            .drop = {.loop = loop}};
}

StepRow mower() {
    // The target is the "hand" node, the hint hand, and not the lawn, so moving that node also
    // moves the place where the mower counts as dropped. The third watering uses the same target.
    return drop("ring1", "cutter", "hand", {205, 229}, "garden/grassCutter.png", kCutterButton,
                "sounds/garden-cleaning/grass-machine.mp3");
}

// The three waterings differ in their target alone; which flower pictures are played is chosen
// later in water(), from the step number.
StepRow shower(const char* target) {
    return drop("ring2", "shower", target, {552, 327}, "garden/plantShower.png", kShowerButton,
                "sounds/garden-cleaning/water-sound.mp3");
}

// Once a patch is clean the next one is due, its ring turning after 0.5 s.
StepRow dust(const char* patch, Vec2 hand, const char* sound, const char* line) {
    // The finish sound may be null, as for dust1, which gives just a spoken line. The patches
    // share one duster and one ring, so the target, the hand point and the sounds are what tell
    // the rows apart.
    return {.kind = StepKind::Rub,
            .touchArea = "ring3",
            .held = "duster",
            .target = patch,
            .handAt = hand,
            .heldZ = 7,
            .heldTexture = "garden/dustBrush.png",
            .homeTexture = kDusterButton,
            .ring = "ring3",
            .rub = {.sound = "sounds/cake-dining-cleaning/dust-clean.mp3",
                    .finishSound = sound,
                    .finishLine = line,
                    .finishLineFirst = true,
                    .finishZ = 1},
            .then = Then::NextDue,
            .nextRingPause = 0.5f};
}

StepRow paint(const char* stain, Vec2 hand, const char* line, Then then) {
    // The caller passes Then because the stains end differently: stain1 makes the next step due,
    // while stain2 completes the scene and has neither a finish line nor a successor.
    return {.kind = StepKind::Rub,
            .touchArea = "ring4",
            .held = "brush",
            .target = stain,
            .handAt = hand,
            .heldZ = 8,
            .heldTexture = "table/paint-brush.png",
            .homeTexture = kBrushButton,
            .ring = "ring4",
            .rub = {.sound = "sounds/hall-cleaning/floor-paint.mp3",
                    .finishSound = shared::kCompletionSound,
                    .finishLine = line,
                    .finishLineFirst = true},
            .then = then};
}

// The row order has to follow the Step enum, since the callbacks compare step numbers with its
// names: six tins take 0 to 5, so mower() at index 6 is Mow.
const StepRow kSteps[] = {
    tin("tin1"),
    tin("tin2"),
    tin("tin3"),
    tin("tin4"),
    tin("tin5"),
    tin("tin6"),
    mower(),
    shower("plant"),
    shower("plant"),
    shower("hand"),
    dust("dust1", {849, 225}, nullptr, "sounds/garden-cleaning/speaking/at-last.mp3"),
    dust("dust2", {834, 333}, shared::kCompletionSound, "sounds/expressions/4.mp3"),
    dust("dust3", {442, 82}, shared::kCompletionSound, "sounds/expressions/3.mp3"),
    paint("stain1", {302, 103}, "sounds/expressions/4.mp3", Then::NextDue),
    paint("stain2", {717, 126}, nullptr, Then::Complete),
};

// This catches a row added without an enum value, or the reverse. It does not catch two swapped
// rows, as the count would still be 15.
static_assert(std::size(kSteps) == G::StepCount);

// A watering: the frames the flowers grow through, the pause that follows
// them, and the picture they keep (none: the last frame stays).
struct Watering {
    const char* frames;
    // Counted from the moment the frames start, because the call that starts them takes no time in
    // the sequence. Too short a value would replace the flowers' picture while they are still
    // growing.
    float pauseAfter;
    const char* grown;
};
// Each kept picture comes from the folder the next row plays, so the growth carries on: the first
// watering ends on flowers1/0.png and the second plays garden/flowers1/. There must be a row for
// each step from Water1 to Water3.
const Watering kWaterings[] = {
    {"garden/flowers/", 4.1f, "garden/flowers1/0.png"},
    {"garden/flowers1/", 3.33f, "garden/flowers2/0.png"},
    {"garden/flowers2/", 3.33f, nullptr},
};

} // namespace

GamePlaySceneGarden::GamePlaySceneGarden() : TaskScene(kInfo, kLayout, kSteps) {}

Scene* GamePlaySceneGarden::createScene() { return createSceneFor<GamePlaySceneGarden>(); }

GamePlaySceneGarden* GamePlaySceneGarden::create(PhysicsWorld* world) {
    return createLayer<GamePlaySceneGarden>(world);
}

void GamePlaySceneGarden::onEnter() {
    TaskScene::onEnter();
    binComesUp();
}

void GamePlaySceneGarden::onEnterTransitionDidFinish() {
    TaskScene::onEnterTransitionDidFinish(); // the opening line
    // The 2 s are counted from this call, not from the end of the opening line, so a longer
    // opening recording needs a longer delay.
    runAction(Sequence::create({
        DelayTime::create(2),
        CallFunc::create([this] { playEffect(kSecondLine, false); }),
    }));
}

void GamePlaySceneGarden::binComesUp() {
    layout()
        .node("binFront")
        ->runAction(Sequence::create({
            // The wait runs on binFront alone, but one callback slides both halves, so they rise
            // together. tin1 is pulsed by hand because no earlier step exists to make it due.
            DelayTime::create(1.2f),
            CallFunc::create([this] {
                layout().slide({{"binBack", kBinUp}, {"binFront", kBinUp}}, 0.6f);
                layout().pulse("tin1", shared::kQuickPulse);
            }),
        }));
}

void GamePlaySceneGarden::binGoesAway() {
    // The tins are nodes of their own and do not move with the bin. Unless they are hidden first,
    // they would stay in the air while it slides down.
    for (const char* t : kTins)
        layout().node(t)->setVisible(false);
    layout().slide({{"binBack", kBinGone}, {"binFront", kBinGone}}, 0.6f);
}

// Called at the overlap, before the tin has landed, so the girl's 1.9 s wait runs alongside its
// fall. She arrives after 2.9 s and then speaks.
void GamePlaySceneGarden::stepPlaced(int step) {
    if (step != Tin6) return;
    // The girl comes to the lawn's edge and stays; the mower is due.
    layout().girl().node()->runAction(Sequence::create({
        DelayTime::create(1.9f),
        MoveTo::create(1, kGirlWaits),
        layout().girl().talkAction(*this, kGirlComes),
    }));
    chain().turnRing("ring1", 1.4f);
}

void GamePlaySceneGarden::stepLanded(int step) {
    // The next tin pulses and is due (the chain readies it); after the sixth the mower is due.
    playEffect(kInBin, false);
    // The bin has to stay up for the first five tins, so it leaves for the sixth alone, half a
    // second after the landing.
    if (step == Tin6)
        layout().node("tin6")->runAction(Sequence::create({
            DelayTime::create(0.5f),
            CallFunc::create([this] { binGoesAway(); }),
        }));
}

// Mow and the three waterings are the only Drop rows, so whatever is not Mow lies between Water1
// and Water3, as water() requires.
void GamePlaySceneGarden::stepDropped(int step) {
    if (step == Mow)
        mow();
    else
        water(step);
}

// Counted from the drop, the grass turns short at 5 s, the tool reappears at 6.83 s and goes home
// at 7.33 s, and the girl speaks at 8.33 s. The dueAfter of 10.3 s starts now too, not after the
// sequence, so lengthening a delay means raising it as well.
void GamePlaySceneGarden::mow() {
    Node* cutter = layout().node("cutter");
    // The mower crosses the lawn; the grass is short behind it.
    cutter->runAction(Sequence::create({
        Hide::create(),
        CallFunc::create([this] {
            layout().node("mowing")->setVisible(true);
            layout().playTimeline("mowing", "cutterAni", false);
        }),
        DelayTime::create(5),
        CallFunc::create([this] { layout().sprite("lawn")->setTexture("garden/grass2.png"); }),
        DelayTime::create(1.83f),
        Show::create(),
        CallFunc::create([this] {
            // This silences every effect, not just the machine, so it must come before the girl's
            // line and not after it.
            stopAllEffect();
            layout().node("mowing")->setVisible(false);
        }),
        DelayTime::create(0.5f),
        CallFunc::create([this, cutter] {
            layout().sprite("cutter")->setTexture(kCutterButton);
            cutter->setPosition(layout().home("cutter"));
            chain().restartBurst();
        }),
        DelayTime::create(1),
        CallFunc::create(
            [this] { layout().girl().talk(*this, "sounds/garden-cleaning/speaking/grass-cutting-done.mp3"); }),
    }));
    // The watering is due once she has spoken.
    chain().dueAfter(
        10.3f, {.step = Water1, .ring = "ring2", .pause = 1, .line = "sounds/garden-cleaning/speaking/watering.mp3"});
}

void GamePlaySceneGarden::water(int step) {
    // The step has to be Water1, Water2 or Water3, giving rows 0 to 2; another step would read
    // outside the table.
    const Watering& w = kWaterings[step - Water1];
    Node* shower = layout().node("shower");
    const bool last = step == Water3;
    // The can pours, the flowers grow a stage, the can comes home.
    std::vector<FiniteTimeAction*> pour = {
        Hide::create(),
        CallFunc::create([this] {
            layout().node("watering")->setVisible(true);
            layout().playTimeline("watering", "showerAni", false);
        }),
        DelayTime::create(1),
        CallFunc::create([this, w] { playAnimation(layout().node("flowers"), 6, w.frames, 0.5f, 1, false); }),
        DelayTime::create(w.pauseAfter),
        Show::create(),
        CallFunc::create([this] {
            stopAllEffect();
            layout().node("watering")->setVisible(false);
        }),
        DelayTime::create(0.3f),
        CallFunc::create([this, w, step, last, shower] {
            if (w.grown) layout().sprite("flowers")->setTexture(w.grown);
            layout().sprite("shower")->setTexture(kShowerButton);
            shower->setPosition(layout().home("shower"));
            // The next watering is readied once the can is home again: 1 + 4.1 + 0.3 = 5.4 s after
            // the first drop and 4.63 s after the second. That is why the dueAfter below names a
            // ring but no step.
            if (!last) chain().setReady(step + 1, true);
        }),
    };
    // After the third watering the can is home at 4.63 s, the girl's lips move at 5.63 s, and she
    // leaves at 8.13 s, when Dust1 becomes ready. The dueAfter of 7.5 s with its pause of 1 is set
    // to fit that moment.
    if (last) {
        // The girl is pleased with the flowers and leaves; the dust is next.
        Node* girl = layout().girl().node();
        pour.insert(pour.end(), {
                                    DelayTime::create(1),
                                    CallFunc::create([this] { layout().girl().moveLips(); }),
                                    DelayTime::create(2.5f),
                                    CallFunc::create([this, girl] {
                                        // Raised from her layout z of 2, so that she passes in
                                        // front of the tools and the hint hand on her way out.
                                        girl->setLocalZOrder(9);
                                        girl->runAction(MoveTo::create(0.6f, Girl::kOffStage));
                                        chain().setReady(Dust1, true);
                                    }),
                                });
        chain().dueAfter(7.5f,
                         {.ring = "ring3", .pause = 1, .line = "sounds/garden-cleaning/speaking/floor-cleaning.mp3"});
    } else {
        chain().dueAfter(5, {.ring = "ring2", .pause = 1});
    }
    // Started last, so that the girl's extra actions are part of the sequence when it is the third
    // watering.
    shower->runAction(Sequence::create(pour));
}
