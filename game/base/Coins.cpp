/*
 * Builds a basket with a coin counter and one hidden popup that serves two announcements, the
 * level and the coin total. All texts and digits are created up front at opacity 0; showLevel and
 * showScore pick the ones they need, fade them in and out through actions, and put shifted ones
 * back for the next showing. updateCoins books the coins first and then plays the flight as
 * decoration. The setters for the total and the level write to the stored settings at once. init
 * has to succeed before the popups or the flight are used, since they rely on its sprites.
 */
#include "game/base/Coins.h"

#include "engine/action/Actions.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/Sprite.h"
#include "engine/store/UserDefault.h"
#include "game/bridge/StoredSettings.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

const char* const kFolder = "coins/";
const char* const kSounds = "sounds/";
const char* const kDigitSheet = "text/countPlist.plist";
const char* const kCoinSheet = "coinPlist.plist"; // under the folder: "coins/" + "coinPlist.plist"
constexpr int kCoinFrames = 6;

// The decimal digits of n, most significant first.
std::vector<int> digitsOf(int n) {
    std::vector<int> out;
    // The body runs at least once, so 0 gives {0} rather than an empty list; 407 gives {4, 0, 7}.
    // Callers clamp n to 0 or more beforehand.
    do {
        out.insert(out.begin(), n % 10);
        n /= 10;
    } while (n > 0);
    return out;
}

FiniteTimeAction* easedInOut(ActionInterval* a) { return EaseCubicActionInOut::create(a); }
FiniteTimeAction* easedOut(ActionInterval* a) { return EaseCubicActionOut::create(a); }

void fadeInNode(Node* n) { n->runAction(easedInOut(FadeIn::create(0.4f))); }
void fadeOutNode(Node* n, float t) { n->runAction(easedOut(FadeOut::create(t))); }

// After `pause`, the node moves back by `dx` at once.
void shiftBackLater(Node* n, float pause, float dx) {
    // The move is relative, so it undoes an earlier shift of the same size wherever the node's
    // slot lies.
    n->runAction(Sequence::create({DelayTime::create(pause), MoveBy::create(0, {-dx, 0})}));
}

} // namespace

Coins* Coins::createCoins() {
    Coins* layer = makeAutoreleased<Coins>();
    return layer->init() ? layer : nullptr;
}

Coins::~Coins() {
    // The layer drops what it loaded; pictures other scenes hold stay theirs.
    SpriteFrameCache& frames = SpriteFrameCache::instance();
    // The frames leave their cache before the texture purge, so that they no longer keep the
    // sheets' textures in use there.
    frames.removeSpriteFramesFromFile(file(kDigitSheet));
    frames.removeSpriteFramesFromFile(file(kCoinSheet));
    // The texture cache is reached through the director, so the purge is skipped when the director
    // is already gone.
    if (Director::exists()) Director::getInstance()->getTextureCache()->removeUnusedTextures();
}

bool Coins::init() {
    if (!Layer::init()) return false;
    visibleSize = Director::getInstance()->getVisibleSize();
    // Both folders must be set before the first call of file() or sound(), which put them in front
    // of the name.
    folder = kFolder;
    soundFolder = folder + kSounds;

    basket = Sprite::create(file("basket/basket.png"));
    basket->setPosition(visibleSize.width * 0.5f, visibleSize.height - 100);
    basket->setScale(0.65f);
    addChild(basket, 1);
    bar = Sprite::create(file("basket/bar.png"));
    bar->setPosition(basket->getContentSize().width * 0.5f, 0);
    // As a child of the basket, the bar shares its scale and follows when setBucketPosition moves
    // it.
    basket->addChild(bar, 1);

    popup = Sprite::create(file("popup.png"));
    popup->setPosition(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
    addChild(popup, 2);
    const float w = popup->getContentSize().width, h = popup->getContentSize().height;
    // Places a picture in popup coordinates, invisible at first. The popup's own fade is not
    // relied on for its children; each one shown gets a fade of its own.
    auto text = [&](const char* name, Vec2 at) {
        Sprite* s = Sprite::create(file(name));
        s->setPosition(at);
        s->setOpacity(0);
        popup->addChild(s, 2);
        return s;
    };
    levelText = text("text/level.png", {w / 2 - 42, h / 2 + 30});
    completeText = text("text/complete.png", {w / 2, h / 2 - 32});
    congratsText = text("text/congrats.png", {w / 2, h / 2 + 46});
    congratsText->setScale(0.8078f);
    youEarnText = text("text/youEarn.png", {w / 2, h / 2});
    popup->setOpacity(0);
    popup->setScale(0.9f);

    // A level below 0 is read as 0; each layer counts one level on.
    const int storedLevel = StoredSettings::readInt(StoredKey::currentLevel);
    // The raised level is written back immediately: a stored 4 becomes 5, a stored -3 becomes 1.
    // Creating the layer twice therefore advances the level twice.
    setLevel(std::max(storedLevel, 0) + 1);
    setSceneCoins(0);

    totalLabel = Label::createWithTTF("Hello", file("fonts/ARLRDBD_0.TTF"), 18);
    totalLabel->setTextColor({0, 0, 0, 255});
    totalLabel->setPosition(bar->getContentSize().width * 0.5f - 5, bar->getContentSize().height * 0.5f + 4);
    bar->addChild(totalLabel, 1);
    // This comes after the label is created, so that the stored total replaces the placeholder
    // text.
    setTotalCoins(StoredSettings::readInt(StoredKey::totalCoins));

    // The digit sprites below are created by frame name, so their sheet has to be loaded first.
    SpriteFrameCache::instance().addSpriteFramesWithFile(file(kDigitSheet));
    const Vec2 levelSlots[2] = {{248, 235}, {293, 235}};
    const Vec2 scoreSlots[3] = {{w / 2 - 51, h / 2 - 65}, {w / 2, h / 2 - 65}, {w / 2 + 50, h / 2 - 65}};
    // Each slot gets its own copy of all ten digits, 50 sprites in all, so a number like 77 can
    // show the same digit in two places.
    for (int d = 0; d < 10; ++d) {
        const std::string frame = "c" + std::to_string(d) + ".png";
        auto digit = [&](Vec2 at) {
            Sprite* s = Sprite::createWithSpriteFrameName(frame);
            s->setPosition(at);
            s->setOpacity(0);
            popup->addChild(s, 2);
            return s;
        };
        for (int slot = 0; slot < 2; ++slot)
            levelDigits[slot][d] = digit(levelSlots[slot]);
        for (int slot = 0; slot < 3; ++slot)
            scoreDigits[slot][d] = digit(scoreSlots[slot]);
    }

    particles = ParticleSystemQuad::create(file("complition.plist"));
    particles->setPosition(w / 2, h / 2);
    popup->addChild(particles, 1);
    // The burst is kept quiet until a popup has opened and resets it.
    particles->stopSystem();

    displayTime = 3.5f;
    coinFlightTime = 1.5f;
    return true;
}

void Coins::setTotalCoins(int n) {
    // Taking away more than there is leaves 0, not a debt.
    totalCoins = std::max(n, 0);
    UserDefault::instance().setIntegerForKey(StoredKey::totalCoins, totalCoins);
    if (totalLabel) totalLabel->setString(std::to_string(totalCoins));
}

void Coins::setSceneCoins(int n) { sceneCoins = std::max(n, 0); }

void Coins::setLevel(int n) {
    // The value is kept as given; the limit to what the pictures can show is applied in showLevel
    // alone.
    level = n;
    UserDefault::instance().setIntegerForKey(StoredKey::currentLevel, level);
}

void Coins::setBucketPosition(Vec2 position) { basket->setPosition(position); }

void Coins::showLevel(float delay) {
    // The pause runs on the layer itself, so it ends together with the layer that the callback
    // captures.
    runAction(Sequence::create({DelayTime::create(delay), CallFunc::create([this] { showLevel(); })}));
}

void Coins::showScore(float delay) {
    runAction(Sequence::create({DelayTime::create(delay), CallFunc::create([this] { showScore(); })}));
}

void Coins::showLevel() {
    // The digit pictures show 0 to 99; a level beyond them shows as the nearest.
    const int shown = std::clamp(level, 0, kMaxLevelShown);
    const std::vector<int> digits = digitsOf(shown);
    const bool single = digits.size() == 1;
    // Level 12 uses picture 1 of slot 0 and picture 2 of slot 1; level 7 uses picture 7 of slot 0
    // alone.
    Sprite* firstDigit = levelDigits[0][digits[0]];
    Sprite* secondDigit = single ? nullptr : levelDigits[1][digits[1]];
    // A lone digit moves from x 248 to 268, close to the middle of the two slots at 248 and 293.
    // The closing step takes back the same 10 and 20; if the amounts differ, the text drifts with
    // each showing.
    if (single) {
        levelText->setPositionX(levelText->getPositionX() + 10);
        firstDigit->setPositionX(firstDigit->getPositionX() + 20);
    }
    // There is a voice for every level from 1 to 99.
    const std::string voice = shown >= 1 ? sound(std::to_string(shown) + ".mp3") : "";
    // The callbacks run long after this method has returned, so they capture the voice name and
    // digit pointers by value. With a display time of 3.5 s the popup takes 0.4 + 3.5 + 0.3 = 4.2
    // s.
    popup->runAction(Sequence::create({
        Spawn::create({
            easedInOut(FadeIn::create(0.4f)),
            easedInOut(ScaleTo::create(0.4f, 1.0f)),
            CallFunc::create([=, this] {
                if (!voice.empty()) playEffect(voice, false);
                for (Node* n : {static_cast<Node*>(levelText), static_cast<Node*>(completeText),
                                static_cast<Node*>(firstDigit), static_cast<Node*>(secondDigit)})
                    if (n) fadeInNode(n);
            }),
        }),
        CallFunc::create([this] { particles->resetSystem(); }),
        DelayTime::create(displayTime),
        Spawn::create({
            easedOut(FadeOut::create(0.3f)),
            easedOut(ScaleTo::create(0.3f, 0.9f)),
            CallFunc::create([=, this] {
                fadeOutNode(firstDigit, 0.3f);
                if (single) {
                    // The pause of 0.4 s outlasts the 0.3 s fade, so the jump back is not seen.
                    shiftBackLater(levelText, 0.4f, 10);
                    shiftBackLater(firstDigit, 0.4f, 20);
                } else {
                    fadeOutNode(secondDigit, 0.4f);
                }
                fadeOutNode(levelText, 0.3f);
                fadeOutNode(completeText, 0.3f);
                particles->stopSystem();
            }),
        }),
    }));
}

void Coins::showScore() {
    // The digit pictures show 0 to 999; a bigger total shows as 999.
    const std::vector<int> digits = digitsOf(std::clamp(totalCoins, 0, kMaxTotalShown));
    const size_t count = digits.size();
    // Unused slots stay null, which the callbacks test for. The array is copied into them, so it
    // may go out of scope here.
    Sprite* shown[3] = {};
    for (size_t slot = 0; slot < count; ++slot)
        shown[slot] = scoreDigits[slot][digits[slot]];
    // One or two digits move 30 to the right to sit nearer the middle: 42 shows its 4 at w / 2 -
    // 21 and its 2 at w / 2 + 30.
    if (count < 3)
        for (size_t slot = 0; slot < count; ++slot)
            shown[slot]->setPositionX(shown[slot]->getPositionX() + 30);
    popup->runAction(Sequence::create({
        Spawn::create({
            easedInOut(FadeIn::create(0.4f)),
            easedInOut(ScaleTo::create(0.4f, 1.0f)),
            CallFunc::create([=, this] {
                for (Sprite* s : shown)
                    if (s) fadeInNode(s);
                fadeInNode(congratsText);
                fadeInNode(youEarnText);
            }),
        }),
        CallFunc::create([this] { particles->resetSystem(); }),
        DelayTime::create(displayTime),
        Spawn::create({
            easedOut(FadeOut::create(0.3f)),
            easedOut(ScaleTo::create(0.3f, 0.9f)),
            CallFunc::create([=, this] {
                for (size_t slot = 0; slot < 2; ++slot)
                    if (shown[slot]) fadeOutNode(shown[slot], 0.3f);
                // Fewer than three digits means they were shifted, and the 30 is taken back once
                // the 0.3 s fade is over. Three digits were never moved, so the third just needs
                // its fade.
                if (count < 3) {
                    for (size_t slot = 0; slot < count; ++slot)
                        shiftBackLater(shown[slot], 0.3f, 30);
                } else {
                    fadeOutNode(shown[2], 0.3f);
                }
                fadeOutNode(congratsText, 0.3f);
                fadeOutNode(youEarnText, 0.3f);
                particles->stopSystem();
            }),
        }),
    }));
}

void Coins::updateCoins(int n) {
    // The two counts are clamped separately: with 5 scene coins and a total of 20, n = -10 leaves
    // 0 and 10.
    setSceneCoins(sceneCoins + n);
    setTotalCoins(totalCoins + n);

    SpriteFrameCache& frames = SpriteFrameCache::instance();
    // The sheet is loaded on each call because the end of a flight removes its frames again.
    frames.addSpriteFramesWithFile(file(kCoinSheet));
    Animation* spin = Animation::create();
    for (int i = 0; i < kCoinFrames; ++i)
        spin->addSpriteFrame(frames.getSpriteFrameByName(std::to_string(i) + ".png"));
    // Six frames of 0.05 s make one turn in 0.3 s.
    spin->setDelayPerUnit(0.05f);

    Sprite* coin = Sprite::createWithSpriteFrameName("0.png");
    coin->setName("coin");
    coin->setPosition(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
    addChild(coin, 2);
    coin->runAction(RepeatForever::create(Animate::create(spin)));

    // The id is kept so that the landing stops this one sound and no other.
    const unsigned effect = playEffect(sound("coins.mp3"), false);
    coin->setRotation(90);
    coin->setScale(0.7f);
    coin->setOpacity(0);
    // The basket's position is read now, so a basket moved during the flight is not followed. Coin
    // and basket are both children of the layer, which lets the position be used unconverted. With
    // a flight time of 1.5 s the whole run takes 1.9 s.
    coin->runAction(Sequence::create({
        FadeIn::create(0.1f),
        EaseElasticInOut::create(MoveTo::create(coinFlightTime, basket->getPosition()), 1.5f),
        FadeOut::create(0.3f),
        CallFunc::create([this, effect] {
            stopEffect(effect);
            SpriteFrameCache::instance().removeSpriteFramesFromFile(file(kCoinSheet));
        }),
        // The coin has done its work: its actions stop and nothing of it stays behind.
        RemoveSelf::create(),
    }));
}
