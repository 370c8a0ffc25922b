#pragma once
// The reward layer: a coin basket with a bar showing the coin total, a popup
// that announces a finished level or the coins earned (text pictures, digit
// pictures and a burst), and a spinning coin that flies newly earned coins
// into the basket. The total and the level are kept in the stored settings
// "totalCoins" and "currentLevel".
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/Layer.h"
#include "game/base/Music.h"

namespace engine {
class Label;
class Node;
class ParticleSystemQuad;
class Sprite;
} // namespace engine

class Coins : public engine::Layer, public Music {
public:
    // What the digit pictures can show.
    static constexpr int kMaxLevelShown = 99;
    static constexpr int kMaxTotalShown = 999;

    static Coins* createCoins();
    ~Coins() override;

    // Builds the basket and the popup and reads (and stores back) the level,
    // raised by one, and the total.
    bool init() override;

    int getTotalCoins() const { return totalCoins; }
    int getSceneCoins() const { return sceneCoins; }
    int getLevel() const { return level; }
    // Never below 0; stored, and shown on the bar at once.
    void setTotalCoins(int n);
    void setSceneCoins(int n);
    // Stored at once.
    void setLevel(int n);
    // Moves the basket, with its bar and label.
    void setBucketPosition(engine::Vec2 position);

    // The level popup, now or after a pause.
    void showLevel();
    void showLevel(float delay);
    void levelCompleted() { showLevel(); }
    void levelCompleted(float delay) { showLevel(delay); }
    // The coin popup, now or after a pause.
    void showScore();
    void showScore(float delay);
    // Adds n coins (stored at once) and flies a coin into the basket.
    void updateCoins(int n);

    engine::Sprite* getBasket() const { return basket; }
    engine::Sprite* getBar() const { return bar; }
    engine::Label* getTotalLabel() const { return totalLabel; }
    engine::Sprite* getPopup() const { return popup; }
    engine::Sprite* getLevelText() const { return levelText; }
    engine::Sprite* getCompleteText() const { return completeText; }
    engine::Sprite* getCongratsText() const { return congratsText; }
    engine::Sprite* getYouEarnText() const { return youEarnText; }
    // Digit picture d of slot `slot` (level: 0 and 1; score: 0 to 2).
    engine::Sprite* getLevelDigit(int slot, int d) const { return levelDigits[slot][d]; }
    engine::Sprite* getScoreDigit(int slot, int d) const { return scoreDigits[slot][d]; }
    engine::ParticleSystemQuad* getParticles() const { return particles; }
    float getDisplayTime() const { return displayTime; }
    float getCoinFlightTime() const { return coinFlightTime; }

protected:
    Coins() = default;
    friend struct engine::RefFactory;

private:
    std::string file(const std::string& name) const { return folder + name; }
    std::string sound(const std::string& name) const { return soundFolder + name; }

    engine::Size visibleSize;
    std::string folder;      // every file of the layer lies under it
    std::string soundFolder; // and its sounds under this one
    int totalCoins = 0;
    int sceneCoins = 0;
    int level = 0;
    engine::Label* totalLabel = nullptr;
    engine::Sprite* basket = nullptr;
    engine::Sprite* bar = nullptr;
    engine::Sprite* popup = nullptr;
    engine::Sprite* levelText = nullptr;
    engine::Sprite* completeText = nullptr;
    engine::Sprite* congratsText = nullptr;
    engine::Sprite* youEarnText = nullptr;
    engine::Sprite* levelDigits[2][10] = {};
    engine::Sprite* scoreDigits[3][10] = {};
    engine::ParticleSystemQuad* particles = nullptr;
    float displayTime = 3.5f;
    float coinFlightTime = 1.5f;
};
