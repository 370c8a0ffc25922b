// The coin layer: the stored total and level, the popups' digits and the coin flight.
#include "TestNames.h"

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/base/Coins.h"
#include "game/bridge/StoredSettings.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <optional>

using namespace engine;

namespace {

// Base fixture: SetUp makes a fresh session for each test, but the layer is built separately by
// build(), so that a test can first write the stored keys the layer reads as it is created.
class CoinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        session = std::make_unique<HeadlessSession>();
        // Effects on, as at every launch; the coin keys are left to each test.
        UserDefault::instance().setBoolForKey(StoredKey::effectState, true);
    }

    // Sets the coins member that the tests and the digit helpers below use, so it must run before
    // any of them. The layer hangs in a running scene and one frame has passed by the time it
    // returns.
    Coins* build() {
        Scene* scene = Scene::create();
        coins = Coins::createCoins();
        scene->addChild(coins);
        session->runScene(scene);
        session->frames(1);
        return coins;
    }
    // The fallback of -1000 is a value no test expects, so a key that was never written cannot
    // pass for a count clamped to 0.
    static int stored(const char* key) { return UserDefault::instance().getIntegerForKey(key, -1000); }
    // Digit pictures of the popup that can be seen once it is up.
    std::vector<Sprite*> shownDigits(bool level) {
        // Goes slot by slot, so the result reads from left to right like the number itself: a
        // total of 25 gives the 2 of slot 0, then the 5 of slot 1. Levels have two slots, totals
        // three, and each slot holds ten pictures of which opacity picks the visible one.
        std::vector<Sprite*> out;
        for (int slot = 0; slot < (level ? 2 : 3); ++slot)
            for (int d = 0; d < 10; ++d)
                if (digit(level, slot, d)->getOpacity() > 0) out.push_back(digit(level, slot, d));
        return out;
    }
    Sprite* digit(bool level, int slot, int d) {
        return level ? coins->getLevelDigit(slot, d) : coins->getScoreDigit(slot, d);
    }
    // Reverse lookup by pointer: finds which of a popup's pictures this is and returns its digit,
    // or -1 when the sprite is not one of them.
    int digitOf(Sprite* s, bool level) {
        for (int slot = 0; slot < (level ? 2 : 3); ++slot)
            for (int d = 0; d < 10; ++d)
                if (digit(level, slot, d) == s) return d;
        return -1;
    }

    std::unique_ptr<HeadlessSession> session;
    Coins* coins = nullptr;
};

struct StoredCase {
    std::string label;
    std::optional<int> level, total; // as stored before the layer is built; none: never written
    int levelAfter, totalAfter;
};

class CoinsStoredTest : public CoinsTest, public ::testing::WithParamInterface<StoredCase> {};

// The expected level is the stored one, raised to 0 if negative, plus one: 5 gives 6, and -3 gives
// 1. With nothing stored the layer starts from level 0 and 20 coins. A total of 5000 stays whole
// here; only the popup caps what it shows.
const StoredCase kStoredCases[] = {
    {"first start", std::nullopt, std::nullopt, 1, 20},
    {"after a launch", 0, 20, 1, 20},
    {"later levels", 5, 250, 6, 250},
    {"a negative level reads as 0", -3, 20, 1, 20},
    {"a negative total reads as 0", 0, -7, 1, 0},
    {"totals beyond the digits are kept", 0, 5000, 1, 5000},
};

} // namespace

TEST_P(CoinsStoredTest, BuildingTheLayerCountsALevelOnAndKeepsTheTotal) {
    const StoredCase& c = GetParam();
    // Both keys must be written before build(), because creating the layer already reads them and
    // counts the level on. An empty optional leaves its key absent, which is a different case from
    // a stored 0.
    if (c.level) UserDefault::instance().setIntegerForKey(StoredKey::currentLevel, *c.level);
    if (c.total) UserDefault::instance().setIntegerForKey(StoredKey::totalCoins, *c.total);
    build();
    EXPECT_EQ(coins->getLevel(), c.levelAfter);
    EXPECT_EQ(coins->getTotalCoins(), c.totalAfter);
    EXPECT_EQ(coins->getSceneCoins(), 0);
    // The new level must be in the store straight after building, not only in the layer's memory.
    EXPECT_EQ(stored(StoredKey::currentLevel), c.levelAfter);
    EXPECT_EQ(stored(StoredKey::totalCoins), c.totalAfter);
    EXPECT_EQ(coins->getTotalLabel()->getString(), std::to_string(c.totalAfter));
}

INSTANTIATE_TEST_SUITE_P(Stored, CoinsStoredTest, ::testing::ValuesIn(kStoredCases), NameFromLabel());

TEST_F(CoinsTest, TheBasketStandsAtTheTopAndTheLabelOnItsBar) {
    build();
    EXPECT_EQ(coins->getBasket()->getPosition(), Vec2(480, 540));
    EXPECT_FLOAT_EQ(coins->getBasket()->getScaleX(), 0.65f);
    EXPECT_EQ(coins->getBar()->getParent(), coins->getBasket());
    EXPECT_EQ(coins->getTotalLabel()->getParent(), coins->getBar());
    EXPECT_EQ(coins->getTotalLabel()->getTextColor(), (Color4B{0, 0, 0, 255}));
    // The popup exists from the start but stays invisible until a level or score is shown.
    EXPECT_EQ(coins->getPopup()->getOpacity(), 0);
    EXPECT_FLOAT_EQ(coins->getPopup()->getScaleX(), 0.9f);
    coins->setBucketPosition({-654, 560});
    EXPECT_EQ(coins->getBasket()->getPosition(), Vec2(-654, 560));
}

TEST_F(CoinsTest, NegativeCountsAreStoredAsZero) {
    build();
    // The clamp has to reach the stored value and the label alike, so both are checked.
    coins->setTotalCoins(-5);
    EXPECT_EQ(stored(StoredKey::totalCoins), 0);
    EXPECT_EQ(coins->getTotalLabel()->getString(), "0");
    coins->setSceneCoins(-2);
    EXPECT_EQ(coins->getSceneCoins(), 0);
    coins->setLevel(1);
    EXPECT_EQ(stored(StoredKey::currentLevel), 1);
}

TEST_F(CoinsTest, EarnedCoinsCountAtOnceAndTheCoinFliesIntoTheBasket) {
    build();
    // The total goes from the default 20 to 25 within this call. The checks that follow run before
    // any frame passes, so they would fail if the count waited for the coin to land.
    coins->updateCoins(5);
    EXPECT_EQ(coins->getTotalCoins(), 25);
    EXPECT_EQ(coins->getSceneCoins(), 5);
    EXPECT_EQ(stored(StoredKey::totalCoins), 25);
    EXPECT_EQ(coins->getTotalLabel()->getString(), "25");
    Node* coin = coins->getChildByName("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->getPosition(), Vec2(480, 320));
    EXPECT_EQ(coin->getRotation(), 90);
    EXPECT_TRUE(session->firstTime("effect", "coins/sounds/coins.mp3 loop=0").has_value());
    session->wait(0.1 + 1.5);
    // After 1.6 seconds the coin has reached the basket but is still a child of the layer; it goes
    // within the next 0.4 seconds.
    EXPECT_EQ(coin->getPosition(), coins->getBasket()->getPosition());
    session->wait(0.4);
    // Looked up by name again, since the old pointer may no longer be valid once the coin has been
    // removed.
    EXPECT_EQ(coins->getChildByName("coin"), nullptr);
}

namespace {

// Digits and xs run in parallel: xs[i] is where the picture of digits[i] stands.
struct PopupCase {
    std::string label;
    bool level;              // the level popup, else the coin popup
    int value;               // the level or the total
    std::vector<int> digits; // what the popup shows
    std::vector<float> xs;   // where those digits stand while it is up
};

class CoinsPopupTest : public CoinsTest, public ::testing::WithParamInterface<PopupCase> {};

// Popup positions count from its left edge, with 210 as the middle of its 420 width. A number that
// leaves slots empty is moved right to look centred: a single level digit goes from 248 to 268,
// and a one- or two-digit total moves by 30, so 25 stands at 189 and 240. Levels are capped at 99
// and totals at 999.
const PopupCase kPopupCases[] = {
    {"level 7 moves its digit right", true, 7, {7}, {268}},
    {"level 12 fills both slots", true, 12, {1, 2}, {248, 293}},
    {"level 0 shows a zero", true, 0, {0}, {268}},
    {"level 150 shows 99", true, 150, {9, 9}, {248, 293}},
    {"total 7 moves its digit right", false, 7, {7}, {210 - 51 + 30}},
    {"total 25 moves both digits right", false, 25, {2, 5}, {210 - 51 + 30, 210 + 30}},
    {"total 254 fills three slots", false, 254, {2, 5, 4}, {210 - 51, 210, 210 + 50}},
    {"total 5000 shows 999", false, 5000, {9, 9, 9}, {210 - 51, 210, 210 + 50}},
};

} // namespace

TEST_P(CoinsPopupTest, ThePopupShowsTheDigitsItHasAndGoesBackWhereItWas) {
    const PopupCase& c = GetParam();
    build();
    ASSERT_EQ(coins->getPopup()->getContentSize().width, 420); // the slots above assume the pack's popup
    if (c.level) {
        coins->setLevel(c.value);
        coins->showLevel();
    } else {
        coins->setTotalCoins(c.value);
        coins->showScore();
    }
    // Half a second is enough for the popup to be fully opaque, and the digits are read while it
    // stands.
    session->wait(0.5);
    EXPECT_EQ(coins->getPopup()->getOpacity(), 255);
    const auto shown = shownDigits(c.level);
    ASSERT_EQ(shown.size(), c.digits.size());
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(digitOf(shown[i], c.level), c.digits[i]) << i;
        EXPECT_FLOAT_EQ(shown[i]->getPositionX(), c.xs[i]) << i;
    }
    if (c.level) {
        const bool single = c.digits.size() == 1;
        // The word beside a single-digit level moves too, by 10, from 168 to 178.
        EXPECT_FLOAT_EQ(coins->getLevelText()->getPositionX(), 210 - 42 + (single ? 10 : 0));
        // Level 0 has no voice line, and levels above 99 use the line for 99, matching the digits
        // shown.
        const bool voiced = c.value >= 1;
        EXPECT_EQ(session->firstTime("effect", "coins/sounds/" + std::to_string(std::min(c.value, 99)) + ".mp3 loop=0")
                      .has_value(),
                  voiced);
    } else {
        EXPECT_EQ(coins->getCongratsText()->getOpacity(), 255);
    }
    // By 4.5 seconds after the call the popup and its digits must be hidden again.
    session->wait(3.5 + 0.5);
    EXPECT_EQ(coins->getPopup()->getOpacity(), 0);
    EXPECT_TRUE(shownDigits(c.level).empty());
    EXPECT_FLOAT_EQ(coins->getLevelText()->getPositionX(), 210 - 42);
    // The shift of a short number has to be undone, or the next popup would start from moved
    // slots: level 7 stood at 268 and must be back at 248. The first digit is always in slot 0,
    // whatever the length.
    const float home = c.level ? 248 : 210 - 51;
    EXPECT_FLOAT_EQ(digit(c.level, 0, c.digits[0])->getPositionX(), home);
}

INSTANTIATE_TEST_SUITE_P(Popups, CoinsPopupTest, ::testing::ValuesIn(kPopupCases), NameFromLabel());

TEST_F(CoinsTest, APopupCanWaitAndTheLevelPopupHasItsVoice) {
    build();
    coins->setLevel(3);
    coins->levelCompleted(1.0f);
    // With a delay of one second the popup is still hidden at 0.9 and has begun, voice included,
    // by 1.1.
    session->wait(0.9);
    EXPECT_EQ(coins->getPopup()->getOpacity(), 0);
    session->wait(0.2);
    EXPECT_TRUE(session->firstTime("effect", "coins/sounds/3.mp3 loop=0").has_value());
}
