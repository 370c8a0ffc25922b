#pragma once
// The animation operations every scene layer inherits (pulses, shakes, the eye
// that follows the finger, frame animations), the scene switch and the scene
// touch gate. Every effect lives in the actions started on the given nodes.
#include "engine/base/Rect.h"
#include "game/base/Music.h"
#include "game/base/loadBanner.h"

#include <string>

namespace engine {
class Scene;
class Sprite;
} // namespace engine

class Animations : public loadBanner {
public:
    // Replaces the running scene through a 0.5 s fade through black; null only logs.
    void runScene(engine::Scene* scene);
    // The same fade as runScene.
    void runWithInterScene(engine::Scene* scene);

    // The scene touch gate, kept in the stored flag "touchState".
    void enableSceneTouch();
    void disableSceneTouch();
    bool isSceneTouchEnable() const;

    // Forever, one bounce-in-out pass of: delay d, scale to s1 in d, delay d, scale to s2 in d.
    // Answers the running action (null without a node), so that it can be tagged.
    engine::Action* scaleUpDown(engine::Node* node, float d, float s1, float s2);
    // Forever, one exponential-in-out pass of: move by (dx, dy) in d and back in d.
    void shakeNodeEase(engine::Node* node, float dx, float dy, float d);
    // shakeNodeEase without the easing.
    void shakeNode(engine::Node* node, float dx, float dy, float d);
    // Moves `eye` from `rest` towards `touch` (range points at most towards an edge).
    void iMover(float range, engine::Node* eye, engine::Vec2 rest, engine::Vec2 touch);
    // Quadrant of a around b: 1 lower left, 2 lower right, 3 upper right, 4 upper left,
    // 0 when they share x or y.
    static int getQuardent(engine::Vec2 a, engine::Vec2 b);
    // Plays prefix0.png .. prefix(count-1).png (or backwards) on the node, `delay`
    // seconds each, `repeats` times; the last frame stays.
    void playAnimation(engine::Node* node, int count, const std::string& prefix, float delay, int repeats,
                       bool reverse);

    // Forever: fade in 0.05 s, delay d, fade out 0.05 s, delay 5 s.
    void eyeBlink(engine::Node* node, float d);
    // Stops the node's actions, tints it white and gives it scale 1.
    void reSetNode(engine::Node* node);
    // After d seconds slides the node out to the right while fading, then parks it off screen.
    void removeNodeFromScreen(engine::Node* node, float d);
    // Hops the sprite from one random spot to the next, without end.
    void randomSparkle(engine::Sprite* sprite);
    // After 0 or 1 s, now and then plays one of "sounds/ex_0.mp3" .. "sounds/ex_3.mp3".
    void playRandomExpression(engine::Node* layer);
    // True when the two bounding boxes meet.
    static bool checkCollosion(engine::Node* a, engine::Node* b);
    // Angle in degrees of p around the window centre; 0 on either centre line.
    static float getAngle(engine::Vec2 p);
    // b's bounding box with its origin taken through a's node-to-parent transform.
    static engine::Rect getChildRect(engine::Node* a, engine::Node* b);
    static void changeTexture(engine::Sprite* sprite, const std::string& fileName);

protected:
    Animations();

    Music music;
};
