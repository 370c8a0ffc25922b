/*
 * Plays the cake table from two tables of data, with hooks for what the tables can't express.
 * kLayout lists the nodes and kSteps the touches; both go to TaskScene through the constructor,
 * and the step hooks below get the index of a row. The cakes and most of the rubs name
 * Then::NextDue to move the chain on, while the chair, the match and the needle start timed
 * sequences here that carry the game further. From the match tap on, the close-up, the stitching
 * and the closing visit follow one another by delays that have to agree.
 */
#include "game/tasks/GamePlaySceneTable.h"
#include "game/tasks/SharedNames.h"

#include "engine/action/Actions.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The closing visit is kept apart from completion because stitch() reports the chain complete
// while the needle is still moving. closeCloseUp() asks for the visit itself, after the tool
// buttons have had time to fade back in.
const TaskSceneInfo kInfo{
    .scene = SceneId::GamePlaySceneTable,
    .sceneNumber = 2,
    .soundButtonAt = {800, 60},
    .openingLine = "sounds/cake-dining-cleaning/speaking/start.mp3",
    .ringPause = 0.5f,
    .popupZ = 20,
    .popupDelay = 14,
    .closingLine = "sounds/cake-dining-cleaning/speaking/at-last.mp3",
    .closingWait = 2.5f,
    .closingAtCompletion = false, // she comes once the close-up has closed
    .musicWhenBuilt = false,
    .musicWhenEntered = true,
};

const char* const kFire = "sounds/cake-dining-cleaning/fire-done.mp3";

using R = RowKind;
using A = Appear;

LayoutRow flame(const char* key, Vec2 at) {
    return {.key = key,
            .kind = R::Particle,
            .file = "particles/candleFire.plist",
            .position = at,
            .z = 5,
            .whenBuilt = true};
}

// The layout in adding order: among equal z the later row is drawn on top.
// The four candle flames come first, while the scene is built, so that the
// close-up covers them.
const LayoutRow kLayout[] = {
    flame("flame1", {601, 555}), // over candle 1
    flame("flame2", {519, 536}), // over candle 4
    flame("flame3", {432, 550}), // over candle 2
    flame("flame4", {475, 583}), // over candle 3
    {"back", R::Sprite, "back_btn.png", {220, 570}, 1},
    {"next", R::Sprite, "next_btn.png", {740, 570}, 1},
    {"bg", R::Sprite, "table/bg.png", shared::kDesignCentre, 0},
    {"tear2", R::Sprite, "table1/table/cut.png", {649, 267}, 0},
    {"candle1", R::Sprite, "table1/cendal.png", {602, 500}, 0},
    {"candle2", R::Sprite, "table1/cendal.png", {431, 494}, 0},
    {"candle3", R::Sprite, "table1/cendal.png", {474, 523}, 0},
    {"candle4", R::Sprite, "table1/cendal.png", {520, 483}, 0},
    {"water1", R::Sprite, "table/water.png", {634, 178}, 1},
    {"web1", R::Sprite, "table/Spider1.png", {626, 88}, 1},
    {"chair", R::Sprite, "table/chair.png", {144.7f, 325.3f}, 1},
    {"girl", R::Girl, "girl1.csb", shared::kGirlOffStage, 8},
    {"web2", R::Sprite, "table/Spider1.png", {314, 78}, 1},
    {"ring1", R::Sprite, "table/Button/ring.png", {888, 540}, 1},
    {"ring2", R::Sprite, "table/Button/ring.png", {888, 425}, 1},
    {"ring3", R::Sprite, "table/Button/ring.png", {888, 310}, 1},
    {"ring4", R::Sprite, "table/Button/ring.png", {888, 195}, 1},
    {"ring5", R::Sprite, "table/Button/ring.png", {888, 80}, 1},
    {"cake1", R::Sprite, "table/Cake1.png", {712, 353}, 1, A::Pulsing},
    {"cake2", R::Sprite, "table/Cake2.png", {515, 200}, 1},
    {"cake3", R::Sprite, "table/Cake3.png", {301, 332}, 1},
    {"dustbin", R::Sprite, "table/dustbin.png", {127.5f, 50.5f}, 1},
    {"water2", R::Sprite, "table/water1.png", {289, 268}, 1},
    {"dust1", R::Sprite, "table/Dust.png", {709, 238}, 1},
    {"dust2", R::Sprite, "table/Dust.png", {405, 188}, 1},
    {"dust3", R::Sprite, "table/Dust.png", {318, 400}, 1},
    {"sponge", R::Sprite, "table/Button/sponge.png", {887, 544}, 5},
    {"duster", R::Sprite, "table/Button/dust.png", {887, 428}, 5},
    {"webBrush", R::Sprite, "table/Button/spider.png", {885, 307}, 5},
    {"brush", R::Sprite, "table/Button/paint-brush.png", {883, 193}, 5},
    {"matchbox", R::Sprite, "table1/mBoxBtn.png", {888, 76}, 5},
    {"match", R::Sprite, "table1/stick.png", {888, 79}, 5, A::Hidden},
    {"matchFlame", R::Particle, "particles/candleFire.plist", {2, 94}, 5, A::Shown, "match"},
    {"closeUpFrame", R::Sprite, "wallRepair/bFrame.png", shared::kDesignCentre, 5, A::HiddenByFade},
    {"closeUpBg", R::Sprite, "table1/table/bg.png", shared::kDesignCentre, 5, A::HiddenByFade},
    {"needleRing", R::Sprite, "table/Button/ring1.png", {888, 310}, 5, A::HiddenByFade},
    {"needle", R::Sprite, "table1/table/needalButton.png", {885, 307}, 5, A::HiddenByFade},
    {"tear1", R::Sprite, "table1/table/cut.png", {486, 427}, 5, A::HiddenByFade},
    {"stitchLine", R::Sprite, "table1/table/line.png", {502, 416}, 5, A::HiddenByFade},
    // Its fill grows from the right edge, along x only.
    {.key = "stitchBar",
     .kind = R::ProgressBar,
     .file = "table1/table/stich.png",
     .position = {518, 428},
     .z = 6,
     .appear = A::Hidden,
     .bar = {.midpoint = {1, 0.5f}, .rate = {1, 0}, .percent = 1}},
    {"hand", R::Sprite, "hand-XS.png", {127, 145}, 7, A::Hidden},
};

// All three cakes end at the same spot. The lift point {161, 154} lies above the bin, which stands
// at {127.5, 50.5}, and the rest point {131, 61} lies within it; with z 0 against the bin's z 1
// the cake ends up behind the bin's picture.
StepRow cake(const char* key, int heldZ) {
    return {.kind = StepKind::Place,
            .touchArea = key,
            .held = key,
            .target = "dustbin",
            .heldZ = heldZ,
            .pickupLine = "sounds/hall-cleaning/speaking/pick-for-dustbin.mp3",
            .pulses = true,
            .place = {.lift = {161, 154},
                      .rest = {131, 61},
                      .restZ = 0,
                      .sound = "sounds/hall-cleaning/put-in-dustbin.mp3"},
            .then = Then::NextDue};
}

// The tool is both the touch area and the thing held, so several rows can share one tool and
// differ in their dirt: the sponge has two rows, the duster three. The line may be null, as it is
// for the chair.
StepRow rub(const char* tool, const char* ring, const char* dirt, Vec2 hand, const char* heldTexture,
            const char* homeTexture, const char* sound, const char* line) {
    return {
        .kind = StepKind::Rub,
        .touchArea = tool,
        .held = tool,
        .target = dirt,
        .handAt = hand,
        .heldZ = 8,
        .heldTexture = heldTexture,
        .homeTexture = homeTexture,
        .ring = ring,
        .rub = {.sound = sound, .finishSound = shared::kCompletionSound, .finishLine = line, .finishLineFirst = true},
        .then = Then::NextDue};
}

StepRow sponge(const char* water, Vec2 hand) {
    return rub("sponge", "ring1", water, hand, "table/Sponge.png", "table/Button/sponge.png",
               "sounds/cake-dining-cleaning/cleaning-floor.mp3", "sounds/hall-cleaning/speaking/cleaning of chair.mp3");
}

StepRow duster(const char* dust, Vec2 hand, const char* line) {
    return rub("duster", "ring2", dust, hand, "table/DustRemover.png", "table/Button/dust.png",
               "sounds/cake-dining-cleaning/dust-clean.mp3", line);
}

StepRow webBrush(const char* web, Vec2 hand, const char* line) {
    return rub("webBrush", "ring3", web, hand, "table/SpiderRemover.png", "table/Button/spider.png",
               "sounds/cake-dining-cleaning/spider-cleaning.mp3", line);
}

StepRow paintChair() {
    StepRow s = rub("brush", "ring4", "chair", {145, 495}, "table/paint-brush.png", "table/Button/paint-brush.png",
                    "sounds/hall-cleaning/floor-paint.mp3", nullptr);
    s.ringTurnsOnRelease = false; // the brush's ring stays still once it has been picked up
    s.then = Then::Nothing;       // the match is due after the girl's visit
    return s;
}

const char* const kDustDone = "sounds/hall-cleaning/speaking/when-dust-cleaning-done.mp3";
// Goes with the last patch of a tool: the third dust and the second web.
const char* const kSecondDone = "sounds/hall-cleaning/speaking/table-2nd-dust-clean.mp3";

// The hooks compare a row's index with the Step enum, so the rows must stand in the enum's order.
// Match is 11, for example, and the match's drop row has to be the twelfth here; a row put in
// between moves the meaning of each one after it.
const StepRow kSteps[] = {
    cake("cake1", 7),
    cake("cake2", 7),
    cake("cake3", 8),
    sponge("water1", {628, 240}),
    sponge("water2", {258, 328}),
    duster("dust1", {706, 264}, kDustDone),
    duster("dust2", {403, 250}, kDustDone),
    duster("dust3", {312, 463}, kSecondDone),
    webBrush("web1", {610, 211}, "sounds/hall-cleaning/speaking/spider-clean.mp3"),
    webBrush("web2", {300, 198}, kSecondDone),
    paintChair(),
    // The match waits hidden on the matchbox; its box counts all the same.
    {.kind = StepKind::Drop,
     .touchArea = "match",
     .held = "match",
     .target = "candle1",
     .handAt = Vec2{598, 580},
     .heldZ = 8,
     .ring = "ring5"},
    {.kind = StepKind::Tap, .touchArea = "match"},
    {.kind = StepKind::Drop,
     .touchArea = "needle",
     .held = "needle",
     .target = "tear1",
     .handAt = Vec2{540, 546},
     .heldZ = 8,
     .heldTexture = "table1/table/needal.png",
     .homeTexture = "table1/table/needalButton.png",
     .ring = "needleRing",
     .drop = {.loop = "sounds/cake-dining-cleaning/needle.mp3"}},
};

// Catches a row added or dropped without its enum value. Two rows that have changed places still
// pass, so the order has to be checked by eye.
static_assert(std::size(kSteps) == GamePlaySceneTable::StepCount);

// The match isn't among them: it leaves by itself, as the last move of its sequence takes it from
// x = 490 to x = -10.
const char* const kToolButtons[] = {"sponge", "duster", "webBrush", "matchbox", "brush"};
const char* const kCloseUp[] = {"closeUpBg", "closeUpFrame", "needleRing", "needle", "tear1", "stitchLine"};
// Differs from kCloseUp in two keys. closeUpBg is missing because closeCloseUp() fades it first,
// on its own; tear2, the tear in the cloth of the main picture, is added so that the table shows
// no tear once the close-up has gone.
const char* const kCloseUpLeaving[] = {"closeUpFrame", "needleRing", "needle", "tear1", "tear2", "stitchLine"};
const int kBobTag = 0x626f62; // the needle bobbing while it stitches

} // namespace

GamePlaySceneTable::GamePlaySceneTable() : TaskScene(kInfo, kLayout, kSteps) {}

Scene* GamePlaySceneTable::createScene() { return createSceneFor<GamePlaySceneTable>(); }

GamePlaySceneTable* GamePlaySceneTable::create(PhysicsWorld* world) { return createLayer<GamePlaySceneTable>(world); }

// The ring's remaining fade is timed by the opacity it still lacks, at one second for the full
// range. Picked up at opacity 102, the ring has 1 - 102 / 255 = 0.6 seconds to go; at 255 no
// action is needed.
void GamePlaySceneTable::stepPicked(int step) {
    // The match comes out of its box.
    if (step == Match) layout().node("match")->setVisible(true);
    // A needle taken up while the close-up still fades in: its ring, stopped
    // with all it was doing, goes on fading in.
    if (step == Needle)
        if (Node* ring = layout().node("needleRing"); ring->getOpacity() < 255)
            ring->runAction(FadeTo::create(1 - ring->getOpacity() / 255.0f, 255));
}

// The point is ignored, because any movement of the held match restarts its flame. Other held
// tools pass through without effect.
void GamePlaySceneTable::heldMoved(int step, Vec2) {
    // The match burns in the hand.
    if (step == Match)
        if (auto* flame = layout().particles("matchFlame")) flame->resetSystem();
}

void GamePlaySceneTable::stepPlaced(int step) {
    // The sponge's ring starts turning as the last cake drops.
    if (step == Cake3) chain().turnRing("ring1", 0.8f);
}

// The chair's row ends in Then::Nothing, so nothing follows it unless this hook asks for it.
// Without the call to dueAfter the match would not become due and the game would stop here.
void GamePlaySceneTable::stepFinished(int step) {
    if (step != Chair) return;
    // The girl comes to look at the chair; the match is due once she has left.
    layout().girl().visit(*this, "sounds/cake-dining-cleaning/speaking/cleaningofchair.mp3", 2.5f);
    // The wait counts from the start of the girl's visit, not from its end. A longer visit
    // therefore needs a longer wait here too.
    chain().dueAfter(4.5f, {.step = Match, .ring = "ring5", .pause = 1});
}

// The two Drop rows only bring the match or the needle to its target; what happens then is
// scripted in the functions called here.
void GamePlaySceneTable::stepDropped(int step) {
    if (step == Match) lightFirstCandles();
    if (step == Needle) stitch();
}

// The hand points the way while the match travels, and the match's own sequence hides it again at
// candle 2.
void GamePlaySceneTable::stepTapped(int step) {
    if (step != MatchTap) return;
    chain().showHand(Vec2{426, 574});
    lightLastCandlesAndOpenCloseUp();
    // No step is named, just the ring, since openCloseUp() makes the needle ready. The match's
    // sequence takes 3.5 seconds to get there (three moves, two pauses of half a second and a last
    // one of 1), so a wait of 4 falls half a second after the close-up starts to open.
    chain().dueAfter(4, {.ring = "needleRing", .pause = 1});
}

// Lights candles 1 and 4, then parks the match near candle 2 to wait for a tap.
void GamePlaySceneTable::lightFirstCandles() {
    // Builds one action per candle: it restarts that candle's particles and plays the lighting
    // sound at the moment the sequence reaches it, not when the sequence is put together.
    auto light = [this](const char* key) {
        return CallFunc::create([this, key] {
            layout().particles(key)->resetSystem();
            playEffect(kFire, false);
        });
    };
    // The stops are positions of the match, not of its tip, and lie some 20 to the right of the
    // flame and 60 below it: {625, 493} serves the flame at {601, 555}, and {541, 480} the one at
    // {519, 536}.
    layout().node("match")->runAction(Sequence::create({
        MoveTo::create(0.5f, {625, 493}),
        light("flame1"),
        DelayTime::create(0.5f),
        MoveTo::create(0.5f, {541, 480}),
        light("flame2"),
        DelayTime::create(0.5f),
        MoveTo::create(0.5f, {502, 385}),
        CallFunc::create([this] {
            layout().pulse("match", shared::kQuickPulse);
            // The tap is opened at the very end, 2.5 seconds in. Opened sooner, it could start the
            // second sequence while this one is still moving the same match.
            chain().setReady(MatchTap, true);
        }),
    }));
}

// Lights candles 2 and 3, takes the match away and opens the close-up a second after it has gone.
void GamePlaySceneTable::lightLastCandlesAndOpenCloseUp() {
    layout().node("match")->runAction(Sequence::create({
        MoveTo::create(0.5f, {453, 487}),
        CallFunc::create([this] {
            chain().hideHand();
            layout().particles("flame3")->resetSystem();
            playEffect(kFire, false);
        }),
        DelayTime::create(0.5f),
        MoveTo::create(0.5f, {490, 526}),
        CallFunc::create([this] { layout().particles("flame4")->resetSystem(); }),
        DelayTime::create(0.5f),
        CallFunc::create([this] { playEffect(kFire, false); }),
        MoveBy::create(0.5f, {-500, 0}), // out of the picture to the left
        DelayTime::create(1),
        CallFunc::create([this] { openCloseUp(); }),
    }));
}

void GamePlaySceneTable::openCloseUp() {
    // Ready at once, before the fade is over, so the needle can be picked up half faded in;
    // stepPicked() deals with the ring in that case.
    chain().setReady(Needle, true);
    layout().fadeIn(kCloseUp);
    layout().fadeOut(kToolButtons, 0.8f);
    // The buttons and the needle stay above the close-up.
    for (const char* key : {"next", "back", "needle"})
        layout().node(key)->setLocalZOrder(6);
    // So does the sound button: under the cloth it was hidden and still took taps.
    if (Menu* sound = getSoundMenu()) sound->setLocalZOrder(6);
}

// Starts everything at once: the needle's path, the bob on top of it, the filling bar and the
// countdown to the closing of the close-up. At 8 seconds the burst plays, the effects stop and the
// needle goes home with its button texture.
void GamePlaySceneTable::stitch() {
    Node* needle = layout().node("needle");
    needle->setPosition(508, 566);
    // Times the bar. The needle's move has its own 8 and closeCloseUp() its own 9.5, so a new
    // length has to be set in all three places.
    stitchDuration_ = 8;
    chain().setRubSoundOn(true);
    needle->runAction(Sequence::create({
        CallFunc::create([this] {
            ProgressTimer* bar = layout().bar("stitchBar");
            bar->setVisible(true);
            bar->runAction(ProgressTo::create(stitchDuration_, 100));
        }),
        MoveTo::create(8, {393, 410}),
        CallFunc::create([this, needle] {
            chain().restartBurst();
            // The bob repeats forever and has to be stopped by its tag; stopping all actions would
            // also end the sequence that is running this call. It is cut off in mid-swing, since 8
            // seconds is no multiple of its 1.4, and the position set below clears what is left of
            // the swing.
            needle->stopActionByTag(kBobTag);
            stopAllEffect();
            layout().sprite("needle")->setTexture("table1/table/needalButton.png");
            needle->setPosition(layout().home("needle"));
        }),
        DelayTime::create(1.5f),
    }));
    // Started after the stitching move, so that the bob rides on it.
    Action* bob =
        RepeatForever::create(Sequence::create({MoveBy::create(0.7f, {0, -15}), MoveBy::create(0.7f, {0, 15})}));
    bob->setTag(kBobTag);
    needle->runAction(bob);
    // Both calls run as the stitching begins. The first merely starts a countdown, and the second
    // counts the step as done without waiting for the needle.
    closeCloseUp();
    chain().complete();
}

// Timed from the start of the stitch: 9.5 seconds are the 8 of stitching and 1.5 to look at the
// result. The cloth then fades for 1 second, the rest follows at 10.5, and the closing visit comes
// at 11.4.
void GamePlaySceneTable::closeCloseUp() {
    layout()
        .node("closeUpBg")
        ->runAction(Sequence::create({
            DelayTime::create(9.5f),
            FadeOut::create(1),
            CallFunc::create([this] {
                layout().fadeOut(kCloseUpLeaving);
                layout().node("stitchBar")->setVisible(false);
                // The delay of 0.9 after this outlasts the fade of 0.8, so the tools are back
                // before the girl is called.
                layout().fadeIn(kToolButtons, 0.8f);
            }),
            DelayTime::create(0.9f),
            CallFunc::create([this] { chain().closingVisit(); }),
        }));
}
