#pragma once
// The main menu: the title, the girl who greets the player and follows the
// finger with her eyes, the play button to the level selection, the
// more-games button, and the promotion layer over it all.
#include "engine/base/Vec2.h"
#include "game/base/loadAd.h"

namespace engine {
class Acceleration;
class ActionTimeline;
class Event;
class ParticleSystemQuad;
class PhysicsBody;
class Scene;
class Touch;
} // namespace engine

class MainMenu : public loadAd {
public:
    static constexpr const char* kMoreGamesUrl = "market://search?q=pub:Zentrova";

    // A scene with a physics world holding one MainMenu layer.
    static engine::Scene* createScene();
    static MainMenu* create();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    // Cancelled behaves as ended.
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    // Tilt is received and changes nothing.
    void onAcceleration(engine::Acceleration* acceleration, engine::Event* event);

    engine::Node* getPlayButton() const { return playButton.get(); }
    engine::Node* getMoreFunButton() const { return moreFunButton.get(); }
    engine::Node* getGirl() const { return girl.get(); }
    engine::Node* getLens() const { return lens; }
    engine::Vec2 getLensRest() const { return lensRest; }
    engine::Node* getPromotionLayer() const { return promotionLayer; }

protected:
    friend struct engine::RefFactory;
    MainMenu() = default;

private:
    engine::Vec2 layerPoint(engine::Touch* touch) const;
    void lookAt(engine::Vec2 p);
    void playPressed();

    // Built in init and added to the layer when it is entered.
    engine::RefPtr<engine::Node> titleNode;
    engine::RefPtr<engine::ActionTimeline> titleTimeline, titleTimeline2;
    engine::RefPtr<engine::Node> playButton;
    engine::RefPtr<engine::ActionTimeline> playTimeline;
    engine::RefPtr<engine::Node> moreFunButton;
    engine::RefPtr<engine::ActionTimeline> moreFunTimeline;
    engine::RefPtr<engine::Node> girl;
    engine::RefPtr<engine::ActionTimeline> lipsTimeline, blinkTimeline, armTimeline;
    engine::Node* lens = nullptr; // belongs to the girl's node tree
    engine::Vec2 lensRest;
    engine::RefPtr<engine::ParticleSystemQuad> touchParticles, starParticles;
    engine::PhysicsBody* worldEdge = nullptr; // belongs to its node
    engine::Node* promotionLayer = nullptr;   // belongs to the layer
};
