/*
 * Plays the clearing of the dining table from tables of data: a tapped basket slides up, four
 * plates go into it, and then dust, webs and a puddle are rubbed away. TaskScene gets the layout
 * and the step rows through the constructor, and the hooks add sounds, slides and ring changes at
 * given steps. Then::NextDue moves the chain on by itself except after plate 4, where the basket
 * has to leave and the girl has to speak before the dust is made ready. The order of the rows and
 * of the Step enum must agree, because the hooks know a step by its index.
 */
#include "game/tasks/GamePlaySceneTableClean.h"
#include "game/tasks/SharedNames.h"

#include "engine/action/Actions.h"

using namespace engine;
using T = GamePlaySceneTableClean;

namespace {

// The plates are tested before the basket button, so that plate 1 can be
// picked up from the touch after the tap while the basket still slides up.
const int kTouchOrder[] = {T::Plate1, T::Plate2, T::Plate3, T::Plate4, T::Basket, T::Dust1,
                           T::Dust2,  T::Dust3,  T::Web1,   T::Web2,   T::Puddle};

const TaskSceneInfo kInfo{
    .scene = SceneId::GamePlaySceneTableClean,
    .sceneNumber = 4,
    .soundButtonAt = {170, 40},
    .openingLine = "sounds/dinning-cleaning/speaking/start.mp3",
    .firstRing = "ring1",
    .ringPause = 0.5f,
    .popupZ = 2,
    .popupDelay = 5,
    .closingLine = "sounds/when-ever-girl-come-randomly-apply3.mp3",
    .closingWait = 2.5f,
    .closingGirlZ = 8,
    .musicWhenBuilt = true,
    .touchOrder = kTouchOrder,
};

// Plates 3 and 4 carry it in their rows, while stepLanded() plays it for plates 1 and 2.
const char* const kDishInBasket = "sounds/dinning-cleaning/put-dishes-on-position.mp3";
// Used in the layout and again for both places given to her visit, so she speaks about the basket
// from where she already stands.
const Vec2 kGirlStands{850, 121}; // in the picture at the right edge

using R = RowKind;
using A = Appear;

// The layout in adding order: among equal z the later row is drawn on top.
const LayoutRow kLayout[] = {
    {"back", R::Sprite, "back_btn.png", {260, 580}, 1},
    {"next", R::Sprite, "next_btn.png", {700, 580}, 1},
    {"bg", R::Sprite, "DainingTableClean/bg.png", shared::kDesignCentre, 0},
    {"dust1", R::Sprite, "table/Dust.png", {547, 156}, 1},
    {"dust2", R::Sprite, "table/Dust.png", {342, 167}, 1},
    {"dust3", R::Sprite, "table/Dust.png", {451, 198}, 1},
    {"puddle", R::Sprite, "table/water.png", {822, 73.3f}, 1},
    {"web1", R::Sprite, "DainingTableClean/spider.png", {626, 58}, 1},
    {"girl", R::Girl, "girl1.csb", kGirlStands, 1},
    {"web2", R::Sprite, "DainingTableClean/spider1.png", {314, 58}, 1},
    {"ring1", R::Sprite, "table/Button/ring.png", {72, 464}, 1},
    {"ring2", R::Sprite, "table/Button/ring.png", {72, 334}, 1},
    {"ring3", R::Sprite, "table/Button/ring.png", {72, 204}, 1},
    {"ring4", R::Sprite, "table/Button/ring.png", {72, 74}, 1},
    {"basketBack", R::Sprite, "DainingTableClean/basketPart.png", {808, -457}, 1},
    {"plate4", R::Sprite, "DainingTableClean/plate4.png", {335, 168}, 1},
    {"plate3", R::Sprite, "DainingTableClean/plate3.png", {454, 199}, 1},
    {"plate2", R::Sprite, "DainingTableClean/plate2.png", {590, 188}, 1},
    {"plate1", R::Sprite, "DainingTableClean/plate1.png", {493, 141}, 1},
    {"basket", R::Sprite, "DainingTableClean/basket.png", {812, -455}, 2},
    {"puddleEdge", R::Sprite, "table/water1.png", {844, 30}, 1},
    {"basketButton", R::Sprite, "DainingTableClean/Button/basket.png", {73, 464}, 5},
    {"wiper", R::Sprite, "DainingTableClean/Button/wiper.png", {77, 77}, 5},
    {"spiderBrush", R::Sprite, "DainingTableClean/Button/spider.png", {73, 206}, 5},
    {"duster", R::Sprite, "DainingTableClean/Button/dust.png", {73, 334}, 5},
    {"hand", R::Sprite, "hand-XS.png", {127, 145}, 7, A::Hidden},
};

// A plate into the basket: it drops inside, between the basket's back and its front.
StepRow plate(const char* key, std::optional<Vec2> hand, Vec2 rest, const char* landingSound, Then then) {
    // The depth comes from the layout: basketBack has z 1 and was added before the plates, a
    // resting plate has z 1 too, and the basket's front has z 2. A restZ of 2 or more would no
    // longer keep the plate below the front. The target is the back part, which moves with the
    // front.
    return {.kind = StepKind::Place,
            .touchArea = key,
            .held = key,
            .target = "basketBack",
            .handAt = hand,
            .heldZ = 7,
            .pulses = true,
            .pulse = shared::kQuickPulse,
            .place = {.lift = {748, 172}, .rest = rest, .restZ = 1, .sound = landingSound},
            .then = then};
}

// A rub with one of the tool buttons, picked on the button itself.
StepRow rub(const char* tool, const char* target, Vec2 hand, const char* heldTexture, const char* homeTexture,
            const char* ring, const char* sound, const char* line) {
    return {.kind = StepKind::Rub,
            .touchArea = tool,
            .held = tool,
            .target = target,
            .handAt = hand,
            .heldZ = 8,
            .heldTexture = heldTexture,
            .homeTexture = homeTexture,
            .ring = ring,
            .rub = {.sound = sound, .finishSound = shared::kCompletionSound, .finishLine = line},
            .then = Then::NextDue};
}

StepRow dust(const char* patch, Vec2 hand, const char* line) {
    return rub("duster", patch, hand, "DainingTableClean/dust.png", "DainingTableClean/Button/dust.png", "ring2",
               "sounds/cake-dining-cleaning/dust-clean.mp3", line);
}

StepRow web(const char* key, Vec2 hand, const char* line) {
    StepRow row =
        rub("spiderBrush", key, hand, "DainingTableClean/spiderBrush.png", "DainingTableClean/Button/spider.png",
            "ring3", "sounds/cake-dining-cleaning/spider-cleaning.mp3", line);
    // Set after the shared helper has built the row, as dust rows have no such line.
    row.pickupLine = "sounds/dinning-cleaning/speaking/spiders-cleaning.mp3";
    return row;
}

// The wiper fades the puddle and its edge together; its ring turns all along.
StepRow puddle() {
    StepRow row =
        rub("wiper", "puddle", {810, 127}, "DainingTableClean/wiper.png", "DainingTableClean/Button/wiper.png", "ring4",
            "sounds/cake-dining-cleaning/cleaning-floor.mp3", nullptr);
    row.pickupLine = "sounds/dinning-cleaning/speaking/floor-clean.mp3";
    row.rub.secondFade = "puddleEdge";
    // With both flags off, neither picking up nor letting go of the wiper changes the ring, so
    // stepFinished() has to stop it.
    row.ringStopsOnPick = false;
    row.ringTurnsOnRelease = false;
    row.then = Then::Complete;
    return row;
}

// Plates 1 and 2 land with the completion sound first, plates 3 and 4 with the dish sound first.
const StepRow kSteps[] = {
    {.kind = StepKind::Tap, .touchArea = "basketButton", .ring = "ring1", .then = Then::NextDue},
    plate("plate1", Vec2{826, 113}, {783, 34}, shared::kCompletionSound, Then::NextDue),
    plate("plate2", std::nullopt, {859, 43}, shared::kCompletionSound, Then::NextDue),
    plate("plate3", std::nullopt, {846, 58}, kDishInBasket, Then::NextDue),
    plate("plate4", std::nullopt, {766, 57}, kDishInBasket, Then::Nothing),
    dust("dust1", {552, 222}, "sounds/expressions/3.mp3"),
    dust("dust2", {345, 222}, "sounds/expressions/4.mp3"),
    dust("dust3", {459, 250}, "sounds/expressions/6.mp3"),
    web("web1", {577, 120}, "sounds/expressions/7.mp3"),
    web("web2", {292, 94}, "sounds/expressions/9.mp3"),
    puddle(),
};

// Compares the counts alone; rows in the wrong order still pass.
static_assert(std::size(kSteps) == T::StepCount);
// The touch order must name each step once. A step named twice would keep the count right and push
// another one out of the list, so this check doesn't replace reading it.
static_assert(std::size(kTouchOrder) == T::StepCount);

// Front, back and plates have to leave together; a plate missing here would stay hanging in the
// picture after the basket has gone.
const char* const kBasketLoad[] = {"basket", "basketBack", "plate1", "plate2", "plate3", "plate4"};

} // namespace

GamePlaySceneTableClean::GamePlaySceneTableClean() : TaskScene(kInfo, kLayout, kSteps) {}

Scene* GamePlaySceneTableClean::createScene() { return createSceneFor<GamePlaySceneTableClean>(); }

GamePlaySceneTableClean* GamePlaySceneTableClean::create(PhysicsWorld* world) {
    return createLayer<GamePlaySceneTableClean>(world);
}

// Both basket parts rise by the same 500 in the same time, from -457 to 43 and from -455 to 45.
// Unequal distances would pull the front and the back apart, and the resting places of the plates
// are measured for this final position.
void GamePlaySceneTableClean::stepTapped(int step) {
    if (step != Basket) return;
    playEffect("sounds/dinning-cleaning/speaking/arrange-dishes.mp3", false);
    // The basket slides up from below the picture.
    layout().slide({{"basketBack", {808, 43}}, {"basket", {812, 45}}}, 0.6f);
}

// Plate 4's row ends in Then::Nothing, so the ring is started by hand here, and the dust itself is
// made ready at the end of basketGoesAway().
void GamePlaySceneTableClean::stepPlaced(int step) {
    // The dust remover's ring waits for the girl's word about the full basket.
    if (step == Plate4) chain().turnRing("ring2", 4.5f);
}

// Adds the second of the two landing sounds, the one the plate's row doesn't have. Plate 1 has the
// completion sound in its row and gets the dish sound here; plate 4 has it the other way round.
void GamePlaySceneTableClean::stepLanded(int step) {
    switch (step) {
    case Plate1:
    case Plate2:
        playEffect(kDishInBasket, false);
        break;
    case Plate3:
        playEffect(shared::kCompletionSound, false);
        break;
    case Plate4:
        playEffect(shared::kCompletionSound, false);
        basketGoesAway();
        break;
    default:
        break;
    }
}

// Runs on the scene as one sequence: a short pause, the slide, the girl's words and then, in the
// callback of her visit, dust 1 made ready. That callback is what takes the game past the plates.
void GamePlaySceneTableClean::basketGoesAway() {
    // The full basket goes out of the picture; the girl, already in place, has her word about it.
    runAction(Sequence::create({
        DelayTime::create(0.4f),
        CallFunc::create([this] {
            // Starts the slide and returns at once, so the delay of 1 second after it covers the
            // slide of 0.5 and leaves half a second before the girl speaks. The back part goes
            // from y = 43 to y = -357.
            layout().slideBy(kBasketLoad, {0, -400}, 0.5f);
        }),
        DelayTime::create(1),
        layout().girl().visitAction(
            *this, "sounds/dining-wall-cleaning/speaking/at-last.mp3", 2.5f, [this] { chain().setReady(Dust1, true); },
            kGirlStands, kGirlStands),
    }));
}

void GamePlaySceneTableClean::stepFinished(int step) {
    switch (step) {
    case Dust3:
        // No later row uses the duster, so its ring comes to rest here.
        chain().stopRing("ring2");
        break;
    case Web2:
        // She has been standing at {850, 121}, right by the puddle at {822, 73.3} and drawn over
        // it, and the puddle is the next thing to be wiped.
        layout().girl().node()->runAction(MoveTo::create(1, Girl::kOffStage));
        break;
    case Puddle:
        // The puddle's row lets this ring turn through picking up and letting go, so this is where
        // it ends.
        chain().stopRing("ring4");
        break;
    default:
        break;
    }
}
