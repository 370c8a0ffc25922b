// The dining table's own edge cases, played in-process on the shipped content pack.
#include "TaskSceneTest.h"
#include "game/tasks/GamePlaySceneTableClean.h"

using namespace engine;
using T = GamePlaySceneTableClean;

namespace {

// Written as the session's trace records an effect, path and loop flag together, because it is
// compared with whole entries.
const char* const kSpiderLine = "sounds/dinning-cleaning/speaking/spiders-cleaning.mp3 loop=0";

class DiningTest : public TaskSceneTest<GamePlaySceneTableClean> {
protected:
    // Brings the basket up with the button.
    void basketUp() {
        session->tap(at("basketButton"));
        // Covers the rise: the sights table has the basket at its upper place after the same 0.7
        // s.
        session->wait(0.7);
    }
    // Holds `tool` and rubs `target` with n overlapping moves.
    void rub(const char* tool, const char* target, int n) {
        // The tool stays held afterwards. The caller sends the Up itself, and so can look at the
        // ring, the sound and the dirt in the middle of a rub.
        session->touch(Phase::Down, at(tool));
        moves(at(target), n);
    }
    int opacity(const char* key) { return node(key)->getOpacity(); }
};

TEST_F(DiningTest, PlatesComeOnlyInTurnAndTheFirstOnlyOnceTheBasketWasTapped) {
    // Counted first, since entering the scene may already have played effects; only the difference
    // matters.
    const size_t effects = session->events("effect").size();
    for (const char* plate : {"plate1", "plate2", "plate3", "plate4"}) {
        session->touch(Phase::Down, at(plate));
        moves(at("basketBack"), 2);
        session->touch(Phase::Up, at("basketBack"));
    }
    EXPECT_EQ(session->events("effect").size(), effects);
    // Comparing the whole list also proves that no other step became ready.
    EXPECT_EQ(readySteps(), std::vector<int>{T::Basket});

    // The tap readies plate 1 at once; it can be taken while the basket still slides up.
    session->tap(at("basketButton"));
    EXPECT_EQ(readySteps(), std::vector<int>{T::Plate1});
    EXPECT_FALSE(chain().isRingTurning("ring1"));
    EXPECT_GT(node("plate1")->getNumberOfRunningActions(), 0u); // pulsing
    session->touch(Phase::Down, at("plate1"));
    EXPECT_TRUE(chain().isHeld(T::Plate1));
    EXPECT_EQ(node("plate1")->getLocalZOrder(), 7);
    EXPECT_EQ(at("hand"), Vec2(826, 113));
    session->touch(Phase::Down, at("plate2")); // not its turn: a second finger does nothing either
    EXPECT_FALSE(chain().isHeld(T::Plate2));
}

TEST_F(DiningTest, APlateDroppedShortGoesHomeAndOneOnTheBasketLandsInside) {
    basketUp();
    session->touch(Phase::Down, at("plate1"));
    moves({400, 400}, 3);
    session->touch(Phase::Up, {400, 400});
    // Checked without a wait: a plate let go too early is back home as soon as the finger lifts,
    // and its step stays ready for another try.
    EXPECT_EQ(at("plate1"), Vec2(493, 141));
    EXPECT_GT(node("plate1")->getNumberOfRunningActions(), 0u); // pulsing again
    EXPECT_FALSE(node("hand")->isVisible());
    EXPECT_TRUE(chain().isReady(T::Plate1));

    session->touch(Phase::Down, at("plate1"));
    // One move onto the basket completes the step. No Up follows, so the landing does not depend
    // on the finger lifting.
    moves(at("basketBack"), 1);
    EXPECT_FALSE(chain().isReady(T::Plate1));
    session->wait(0.55);
    EXPECT_EQ(node("plate1")->getLocalZOrder(), 1); // between the basket's back and its front
    session->wait(0.5);
    EXPECT_EQ(at("plate1"), Vec2(783, 34));
    EXPECT_EQ(readySteps(), std::vector<int>{T::Plate2});
    EXPECT_GT(node("plate2")->getNumberOfRunningActions(), 0u);
}

TEST_F(DiningTest, TheFullBasketGoesAwayAndTheDustIsDueWhenTheGirlHasSpoken) {
    basketUp();
    // Puts plate 4 in turn without playing the first three.
    only(T::Plate4);
    session->touch(Phase::Down, at("plate4"));
    moves(at("basketBack"), 1);
    session->touch(Phase::Up, at("basketBack"));
    // The ring already counts as turning at the drop, although the sights table gives its turn a
    // delay of 4.5 s.
    EXPECT_TRUE(chain().isRingTurning("ring2"));
    // This wait and the 0.2 s below bracket the moment: dust 1 must come due between 5.8 and 6.0 s
    // after the drop.
    session->wait(5.8);
    EXPECT_TRUE(readySteps().empty());
    EXPECT_EQ(count("sounds/dining-wall-cleaning/speaking/at-last.mp3 loop=0"), 1u);
    EXPECT_LT(at("basket").y, -300); // out of the picture
    EXPECT_LT(at("plate4").y, -300);
    session->wait(0.2);
    EXPECT_EQ(readySteps(), std::vector<int>{T::Dust1});
    EXPECT_EQ(at("girl"), Vec2(850, 121)); // she stays in the picture
}

TEST_F(DiningTest, EachRubTakes206MovesAndTouchesOnlyItsOwnDirt) {
    struct Case {
        int step;
        const char* tool;
        const char* target;
        const char* other; // dirt of another step, left alone
    };
    // The cases share one scene, so the dirt named as other must be some that no earlier case has
    // wiped, or it would not still be at 255.
    for (const Case& c : {Case{T::Dust2, "duster", "dust2", "dust1"}, Case{T::Web1, "spiderBrush", "web1", "web2"},
                          Case{T::Puddle, "wiper", "puddle", "dust3"}}) {
        SCOPED_TRACE(c.target);
        only(c.step);
        session->touch(Phase::Down, at(c.tool));
        moves(at(c.other), 5);
        EXPECT_EQ(opacity(c.other), 255);
        // A move takes 1 off the opacity: 255 - 205 = 50. The 206th move does not leave 49 but
        // clears the rest to 0 and completes the step.
        moves(at(c.target), 205);
        EXPECT_EQ(opacity(c.target), 50);
        if (c.step == T::Puddle) {
            EXPECT_EQ(opacity("puddleEdge"), 50); // fades in step
        }
        EXPECT_TRUE(chain().isReady(c.step));
        moves(at(c.target), 1);
        EXPECT_EQ(opacity(c.target), 0);
        EXPECT_FALSE(chain().isReady(c.step));
        session->touch(Phase::Up, at(c.target));
    }
    EXPECT_EQ(opacity("puddleEdge"), 0);
}

TEST_F(DiningTest, AToolLetGoMidRubGoesHomeAndOnlyTheWiperRingKeepsTurning) {
    struct Case {
        int step;
        const char* tool;
        const char* target;
        const char* ring;
        Vec2 home;
        const char* button;
    };
    for (const Case& c :
         {Case{T::Dust1, "duster", "dust1", "ring2", {73, 334}, "DainingTableClean/Button/dust.png"},
          Case{T::Web2, "spiderBrush", "web2", "ring3", {73, 206}, "DainingTableClean/Button/spider.png"},
          Case{T::Puddle, "wiper", "puddle", "ring4", {77, 77}, "DainingTableClean/Button/wiper.png"}}) {
        SCOPED_TRACE(c.tool);
        only(c.step);
        // The test starts the ring itself, so that the check after the rub can tell a ring stopped
        // by taking the tool from one that never turned.
        chain().turnRing(c.ring);
        rub(c.tool, c.target, 20);
        // Only the wiper leaves its ring turning while it is used.
        EXPECT_EQ(chain().isRingTurning(c.ring), c.step == T::Puddle);
        EXPECT_TRUE(chain().isRubSoundOn());
        session->touch(Phase::Up, at(c.target));
        EXPECT_EQ(at(c.tool), c.home);
        EXPECT_EQ(texture(c.tool), c.button);
        EXPECT_FALSE(chain().isRubSoundOn());
        EXPECT_TRUE(chain().isRingTurning(c.ring));
        // 255 less one for each of the 20 moves.
        EXPECT_EQ(opacity(c.target), 235); // the dirt keeps what it lost
        EXPECT_TRUE(chain().isReady(c.step));
    }
}

TEST_F(DiningTest, TheSpiderLineComesOncePerWeb) {
    only(T::Web1);
    // Taking the brush twice for the same web must give the line only once.
    for (int i = 0; i < 2; ++i) {
        session->touch(Phase::Down, at("spiderBrush"));
        session->touch(Phase::Up, at("spiderBrush"));
    }
    EXPECT_EQ(count(kSpiderLine), 1u);
    // This takes the brush a third time for web 1 and finishes the web. The final count of 2
    // leaves room for just one more line, the one for web 2, so this grab has to stay silent.
    rub("spiderBrush", "web1", 206);
    session->touch(Phase::Up, at("web1"));
    EXPECT_EQ(readySteps(), std::vector<int>{T::Web2});
    session->touch(Phase::Down, at("spiderBrush"));
    session->touch(Phase::Up, at("spiderBrush"));
    EXPECT_EQ(count(kSpiderLine), 2u);
}

} // namespace
