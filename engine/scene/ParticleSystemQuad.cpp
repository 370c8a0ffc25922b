/*
 * Turns a parsed particle description into a bounded Config, then emits, ages and draws particles
 * from it. The create functions pass the Config to setup, which loads the picture and starts
 * emission through resetSystem. Once per frame, update first emits what is due and then moves
 * every live particle; draw turns the survivors into quads without changing them. Two flags steer
 * emission: usable_ says that a description was loaded, active_ that particles are being emitted
 * now. Particles store a rate of change per second, worked out at birth from their start and end
 * values, so ageing is plain addition.
 */
#include "engine/scene/ParticleSystemQuad.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/PlistParser.h"
#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr float kBig = 1e6f; // bound of every magnitude read from a file

// Reads one number of a description: absent gives the default; a value that
// is not a finite number is logged and gives the default; the result is
// bounded to [lo, hi].
class Reader {
public:
    // Keeps references to the map and the name, not copies, so both must outlive the Reader.
    Reader(const ValueMap& map, const std::string& name) : map_(map), name_(name) {}

    float number(const char* key, float def, float lo = -kBig, float hi = kBig) const {
        auto it = map_.find(key);
        if (it == map_.end()) return def;
        double v = 0;
        switch (it->second.getType()) {
        case Value::Type::Integer:
        case Value::Type::Real:
        case Value::Type::Bool:
        case Value::Type::String:
            v = it->second.asDouble();
            break;
        default:
            log("particle file %s: %s is not a number", name_.c_str(), key);
            return def;
        }
        // Tested before the clamp because std::clamp lets NaN through and would turn an infinity
        // into a bound that looks like a valid value.
        if (!std::isfinite(v)) {
            log("particle file %s: %s is not a finite number", name_.c_str(), key);
            return def;
        }
        // Clamps as double and narrows afterwards, so a huge number in the file cannot overflow
        // the conversion to float.
        return float(std::clamp(v, double(lo), double(hi)));
    }

    std::string text(const char* key) const {
        auto it = map_.find(key);
        if (it == map_.end()) return {};
        if (it->second.getType() != Value::Type::String) {
            log("particle file %s: %s is not a string", name_.c_str(), key);
            return {};
        }
        return it->second.asString();
    }

    // A value that is not a Bool goes through number, so any non-zero number means true, and a
    // value of an unusable type is logged and means false.
    bool flag(const char* key) const {
        auto it = map_.find(key);
        if (it == map_.end()) return false;
        return it->second.getType() == Value::Type::Bool ? it->second.asBool() : number(key, 0) != 0;
    }

    // Builds the four keys from the prefix, as startColor gives startColorRed, and bounds each
    // channel to [0, 1]. The variances are read the same way, so they are never negative.
    Color4F color(const char* prefix, float def) const {
        const std::string p(prefix);
        return {number((p + "Red").c_str(), def, 0, 1), number((p + "Green").c_str(), def, 0, 1),
                number((p + "Blue").c_str(), def, 0, 1), number((p + "Alpha").c_str(), def, 0, 1)};
    }

private:
    const ValueMap& map_;
    const std::string& name_;
};

// Maps 0, 0.5 and 1 to -1, 0 and 1, for use as the factor of a variance.
float minus1To1() { return Random::instance().unit() * 2.0f - 1.0f; }
// NaN counts as 0, so that no colour channel is ever out of range.
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }

// Draws a separate random factor for each channel, so a variance can shift the hue as well as the
// brightness. A base of 0.9 with variance 0.3 can reach 1.2 and is then held at 1.
Color4F varied(const Color4F& base, const Color4F& var) {
    return {clamp01(base.r + var.r * minus1To1()), clamp01(base.g + var.g * minus1To1()),
            clamp01(base.b + var.b * minus1To1()), clamp01(base.a + var.a * minus1To1())};
}

} // namespace

ParticleSystemQuad::Config ParticleSystemQuad::configFromValueMap(const ValueMap& d, const std::string& name) {
    Reader r(d, name);
    Config c;
    // Read with a bound far above kMaxCapacity so that an excessive request can still be noticed
    // and logged: 25000 is logged and becomes 10000.
    const float capacity = r.number("maxParticles", 0, 0, 1e9f);
    if (capacity > float(kMaxCapacity))
        log("particle file %s: maxParticles is limited to %d", name.c_str(), kMaxCapacity);
    c.capacity = int(std::min(capacity, float(kMaxCapacity)));
    // Every negative duration becomes -1, which update takes as endless. A duration of 0 is not
    // endless: the emitter stops at the end of its first update, after that frame's particles are
    // emitted.
    const float duration = r.number("duration", -1);
    c.duration = duration < 0 ? -1.0f : duration;
    c.life = r.number("particleLifespan", 0, 0, 1e4f);
    c.lifeVar = r.number("particleLifespanVariance", 0, 0, 1e4f);
    // The rate at which births balance deaths at full capacity: 200 particles living 2 seconds
    // need 100 per second. Without a lifespan the capacity itself is used, which avoids a division
    // by zero.
    const float defaultRate = c.life > 0 ? float(c.capacity) / c.life : float(c.capacity);
    c.emissionRate = r.number("emissionRate", std::min(defaultRate, 1e5f), 0, 1e5f);
    c.mode = r.number("emitterType", 0) == 1 ? Mode::Radius : Mode::Gravity;
    c.angle = r.number("angle", 0);
    c.angleVar = r.number("angleVariance", 0);
    c.posVar = {r.number("sourcePositionVariancex", 0), r.number("sourcePositionVariancey", 0)};
    c.startSize = r.number("startParticleSize", 0, 0, 1e4f);
    c.startSizeVar = r.number("startParticleSizeVariance", 0, 0, 1e4f);
    // The lower bound is -1 rather than 0 so that the marker for keeping the start size survives.
    // Values between -1 and 0 are folded into the marker on the next line.
    c.endSize = r.number("finishParticleSize", -1, -1, 1e4f);
    if (c.endSize < 0) c.endSize = -1;
    c.endSizeVar = r.number("finishParticleSizeVariance", 0, 0, 1e4f);
    c.startSpin = r.number("rotationStart", 0);
    c.startSpinVar = r.number("rotationStartVariance", 0);
    c.endSpin = r.number("rotationEnd", 0);
    c.endSpinVar = r.number("rotationEndVariance", 0);
    c.startColor = r.color("startColor", 1);
    c.startColorVar = r.color("startColorVariance", 0);
    c.endColor = r.color("finishColor", 1);
    c.endColorVar = r.color("finishColorVariance", 0);
    c.gravity = {r.number("gravityx", 0), r.number("gravityy", 0)};
    c.speed = r.number("speed", 0);
    c.speedVar = r.number("speedVariance", 0);
    c.radialAccel = r.number("radialAcceleration", 0);
    c.radialAccelVar = r.number("radialAccelVariance", 0);
    c.tangentialAccel = r.number("tangentialAcceleration", 0);
    c.tangentialAccelVar = r.number("tangentialAccelVariance", 0);
    // Particles start at maxRadius and travel to minRadius, so they move inwards when the first is
    // the larger. The end radius has no variance.
    c.startRadius = r.number("maxRadius", 0);
    c.startRadiusVar = r.number("maxRadiusVariance", 0);
    c.endRadius = r.number("minRadius", 0);
    c.rotatePerSecond = r.number("rotatePerSecond", 0);
    c.rotatePerSecondVar = r.number("rotatePerSecondVariance", 0);
    c.textureFile = r.text("textureFileName");
    c.additive = r.flag("blendAdditive");
    return c;
}

// An empty file name skips the parser and yields a null Value. A null document logs one line; a
// document of another type than a dict logs its reason first.
ParticleSystemQuad* ParticleSystemQuad::create(const std::string& plistFile) {
    const Value doc = plistFile.empty() ? Value() : PlistParser::parseFile(plistFile);
    if (doc.getType() != Value::Type::Map) {
        if (!doc.isNull()) log("particle file %s: the property list is not a dict", plistFile.c_str());
        log("particle file %s cannot be used; its emitter stays empty", plistFile.c_str());
        return create();
    }
    return createWithValueMap(doc.asValueMap(), plistFile);
}

ParticleSystemQuad* ParticleSystemQuad::create() {
    ParticleSystemQuad* empty = makeAutoreleased<ParticleSystemQuad>();
    empty->scheduleUpdate();
    return empty;
}

ParticleSystemQuad* ParticleSystemQuad::createWithValueMap(const ValueMap& description, const std::string& name) {
    ParticleSystemQuad* p = makeAutoreleased<ParticleSystemQuad>();
    p->setup(configFromValueMap(description, name));
    p->scheduleUpdate();
    return p;
}

void ParticleSystemQuad::setup(const Config& config) {
    config_ = config;
    // Must be set before resetSystem below, which copies it into active_; otherwise the emitter
    // would never start.
    usable_ = true;
    if (!config_.textureFile.empty())
        texture_ = Director::getInstance()->getTextureCache()->addImage(config_.textureFile);
    resetSystem();
}

void ParticleSystemQuad::onEnter() {
    Node::onEnter();
    scheduleUpdate(); // a cleanup on leaving a tree drops the update
}

// Also rewinds the clock, so a finite duration runs again in full. An emitter without a
// description stays stopped, because usable_ is false.
void ParticleSystemQuad::resetSystem() {
    particles_.clear();
    elapsed_ = 0;
    emitCounter_ = 0;
    active_ = usable_;
}

void ParticleSystemQuad::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystemQuad::emit(Vec2 worldOrigin) {
    const Config& c = config_;
    const float life = c.life + c.lifeVar * minus1To1();
    // Also keeps the divisions by life below from dividing by zero. The caller has still used up
    // this particle's share of time, so its loop ends even if nothing is added.
    if (!(life > 0)) return; // a particle without life is over before it shows
    Particle p;
    p.timeToLive = life;
    p.start = worldOrigin;
    p.pos = {c.posVar.x * minus1To1(), c.posVar.y * minus1To1()};

    p.color = varied(c.startColor, c.startColorVar);
    const Color4F end = varied(c.endColor, c.endColorVar);
    // Change per second, such that start plus delta times life gives the end colour. Size, spin
    // and radius follow the same scheme: a size going from 10 to 30 over 2 seconds grows by 10 per
    // second.
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * minus1To1());
    // Without an end size deltaSize keeps its default of 0 and the size stays constant.
    if (c.endSize >= 0) p.deltaSize = (std::max(0.0f, c.endSize + c.endSizeVar * minus1To1()) - p.size) / life;

    p.spin = c.startSpin + c.startSpinVar * minus1To1();
    p.deltaSpin = (c.endSpin + c.endSpinVar * minus1To1() - p.spin) / life;

    const float angle = float((c.angle + c.angleVar * minus1To1()) * kDegToRad);
    if (c.mode == Mode::Gravity) {
        const float speed = c.speed + c.speedVar * minus1To1();
        p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radialAccel = c.radialAccel + c.radialAccelVar * minus1To1();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * minus1To1();
    } else {
        const float startRadius = c.startRadius + c.startRadiusVar * minus1To1();
        p.radius = startRadius;
        p.deltaRadius = (c.endRadius - startRadius) / life;
        p.angle = angle;
        // Converted here, so the stored value is in radians per second, matching p.angle, to which
        // update adds it.
        p.degreesPerSecond = float((c.rotatePerSecond + c.rotatePerSecondVar * minus1To1()) * kDegToRad);
    }
    particles_.push_back(p);
}

void ParticleSystemQuad::update(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    const size_t capacity = size_t(config_.capacity);
    if (active_) {
        if (config_.emissionRate > 0 && capacity > 0) {
            // Seconds between two particles. At 50 per second this is 0.02, so a frame of 0.05
            // emits two particles and carries 0.01 over to the next frame.
            const double rate = 1.0 / double(config_.emissionRate);
            const Vec2 origin = getNodeToWorldTransform().apply(getAnchorPointInPoints());
            if (particles_.size() < capacity) emitCounter_ += dt;
            while (particles_.size() < capacity && emitCounter_ > rate) {
                emit(origin);
                emitCounter_ -= rate;
            }
            // A full emitter does not save up particles for later.
            if (particles_.size() >= capacity) emitCounter_ = 0;
        }
        elapsed_ += dt;
        // Checked after emission, so the frame that passes the duration still emits. Ageing below
        // goes on after the stop.
        if (config_.duration >= 0 && elapsed_ > double(config_.duration)) stopSystem();
    }

    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (!(p.timeToLive > 0)) {
            // The last particle fills the gap, which avoids shifting the rest but changes their
            // drawing order. The index stays put because the particle moved here has not been aged
            // yet.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (config_.mode == Mode::Gravity) {
            Vec2 radial;
            const float len = p.pos.length();
            // A particle exactly at the emission point has no outward direction; the test avoids
            // dividing by zero.
            if (len > 0) radial = p.pos / len;
            // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
            const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
            const Vec2 acc = radial * p.radialAccel + tangential + config_.gravity;
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Replaces the offset given at emission, so the position variance has no effect in
            // this mode. The signs put the particle opposite its angle: angle 0 with radius 100
            // gives (-100, 0).
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.spin += p.deltaSpin * dt;
        ++i;
    }
}

void ParticleSystemQuad::draw(RenderQueue& queue, const AffineTransform& toWorld, uint8_t opacity, Color3B color) {
    if (particles_.empty()) return;
    Texture2D* tex = texture_.get();
    const Rect texRect = tex ? Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())) : Rect();
    // The translation is left out because p.start is already a world position; adding it would
    // count the emitter's place twice and drag old particles along.
    const AffineTransform linear{toWorld.a, toWorld.b, toWorld.c, toWorld.d, 0, 0};
    for (const Particle& p : particles_) {
        const float s = p.size;
        if (!(s > 0)) continue;
        const double rad = double(p.spin) * kDegToRad;
        const float cr = float(std::cos(rad)), sr = float(std::sin(rad));
        // Clockwise spin in a y-up space, then the emitter's own scale and turn.
        const AffineTransform m = linear * AffineTransform{cr, -sr, sr, cr, 0, 0};
        const Vec2 centre = p.start + linear.apply(p.pos);
        // A quad is placed by its corner, so half its transformed diagonal is taken off the
        // centre. Unrotated and unscaled, size 10 centred at (100, 50) starts at (95, 45).
        const Vec2 half = m.apply(Vec2(s * 0.5f, s * 0.5f));
        Quad q;
        q.texture = tex;
        q.texRect = texRect;
        q.size = Size(s, s);
        q.transform = {m.a, m.b, m.c, m.d, centre.x - half.x, centre.y - half.y};
        q.color = {uint8_t(clamp01(p.color.r) * float(color.r)), uint8_t(clamp01(p.color.g) * float(color.g)),
                   uint8_t(clamp01(p.color.b) * float(color.b)), uint8_t(clamp01(p.color.a) * float(opacity))};
        q.blend = getBlendMode();
        queue.add(q);
    }
}

} // namespace engine
