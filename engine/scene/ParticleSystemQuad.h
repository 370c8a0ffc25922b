#pragma once
// A particle emitter described by a particle file (a property list; keys in
// tools/contentgen/FORMATS.md): gravity or radial mode, life, speed, angle,
// colours and sizes with their variances, a picture and its blending. It ages
// its particles on the frame clock and draws each as a quad. Particles keep
// the world position they were emitted at when the emitter moves.
#include "engine/base/Color.h"
#include "engine/base/Value.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderQueue.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;

class ParticleSystemQuad : public Node {
public:
    static constexpr int kMaxCapacity = 10000;

    enum class Mode { Gravity, Radius };

    // What the file describes (after its values are checked and bounded).
    struct Config {
        int capacity = 0;
        float duration = -1; // seconds; negative: endless
        float emissionRate = 0;
        float life = 0, lifeVar = 0;
        Mode mode = Mode::Gravity;
        float angle = 0, angleVar = 0; // degrees, counter-clockwise from +x
        Vec2 posVar;
        float startSize = 0, startSizeVar = 0, endSize = -1, endSizeVar = 0; // endSize -1: keep the start size
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise
        Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
        // Gravity mode.
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        // Radius mode.
        float startRadius = 0, startRadiusVar = 0, endRadius = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        std::string textureFile;
        bool additive = false;
    };

    // Never null: a missing or malformed file gives an empty, stopped emitter (logged).
    static ParticleSystemQuad* create(const std::string& plistFile);
    // An empty, stopped emitter.
    static ParticleSystemQuad* create();
    // From an already parsed description; `name` only names it in log lines.
    static ParticleSystemQuad* createWithValueMap(const ValueMap& description, const std::string& name);
    // Reads and bounds a description; unusable values keep their defaults (logged).
    static Config configFromValueMap(const ValueMap& description, const std::string& name);

    // Starts emitting afresh (the particles alive are dropped).
    void resetSystem();
    // Stops emitting; the particles alive live out their lives.
    void stopSystem();
    // True while emitting.
    bool isActive() const { return active_; }
    int getParticleCount() const { return int(particles_.size()); }
    int getTotalParticles() const { return config_.capacity; }
    Texture2D* getTexture() const { return texture_.get(); }
    BlendMode getBlendMode() const { return config_.additive ? BlendMode::Additive : BlendMode::Alpha; }

    void onEnter() override;
    void update(float dt) override;
    void draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) override;

protected:
    friend struct RefFactory;
    ParticleSystemQuad() = default;

private:
    struct Particle {
        Vec2 start; // world position of the emitter at emission
        Vec2 pos;   // offset from `start`, in the emitter's own axes
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float spin = 0, deltaSpin = 0;
        float timeToLive = 0;
        // Gravity mode.
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode.
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };

    void setup(const Config& config);
    void emit(Vec2 worldOrigin);

    Config config_;
    RefPtr<Texture2D> texture_;
    std::vector<Particle> particles_;
    double elapsed_ = 0;
    double emitCounter_ = 0;
    bool active_ = false;
    bool usable_ = false; // false for the empty emitter of a failed load
};

} // namespace engine
