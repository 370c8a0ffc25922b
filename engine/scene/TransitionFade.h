#pragma once
// A scene change through black: the old scene fades to black in the first
// half, the new one appears from black in the second. The new scene is entered
// when the transition starts; the old one exits and the new one's entry
// transition finishes when it ends. No input is delivered meanwhile.
#include "engine/scene/Scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene, Color3B color = Color3B::black());
    ~TransitionFade() override;
    Scene* getInScene() const { return in_.get(); }
    float getDuration() const { return duration_; }
    // The scene being left (set by the director just before the transition starts).
    void setOutScene(Scene* out) { out_ = out; }
    Scene* getOutScene() const { return out_.get(); }

    // Ends both scenes without finishing the entry (the director is torn down mid-fade).
    void abandon();

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(RenderQueue& queue, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               Color3B parentColor) override;

private:
    friend struct RefFactory;
    TransitionFade() = default;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0.5f;
    double elapsed_ = 0;
    Color3B color_;
    bool finished_ = false;
};

} // namespace engine
