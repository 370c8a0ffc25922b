// Particle emitters from particle files: emitting, stopping, restarting, how
// particles move and draw, and what bad files give.
#include "TestNames.h"
#include "loader_fixture.h"

#include "engine/base/Random.h"
#include "engine/content/Texture2D.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/RenderQueue.h"

#include <map>
#include <sstream>

using namespace engine;

namespace {

// A particle file from key/value pairs (numbers as <real>, the rest verbatim).
std::string plist(const std::map<std::string, std::string>& entries) {
    std::ostringstream s;
    s << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    // The map is walked in key order, so the same entries give the same text whatever order a test
    // lists them in.
    for (const auto& [k, v] : entries) {
        s << "<key>" << k << "</key>";
        // A value that begins with "<" is taken as a finished element: "<true/>" goes in
        // unchanged, while "20" becomes <real>20</real>. The empty check comes first because
        // front() must not be called on an empty string.
        if (!v.empty() && v.front() == '<')
            s << v;
        else
            s << "<real>" << v << "</real>";
    }
    s << "</dict></plist>";
    return s.str();
}

// Base of the emitter tests. A test makes an emitter from key/value pairs, steps the frame clock
// with frames(), then looks at the particle count or at the quads that drawnCentres() collects.
class ParticleTest : public LoaderTest {
protected:
    void SetUp() override {
        // The base goes first: it makes the content folder and the view that the scene and the
        // emitters need.
        LoaderTest::SetUp();
        // The generator is one shared object, so seeding it here keeps a test's particles
        // independent of the tests that ran before.
        Random::instance().seed(1);
        scene_ = runScene();
    }

    // Each call writes the same p.plist, so a second emitter in one test replaces the file of the
    // first. The position is set before any frame runs, so the first particles are born at the
    // given point.
    ParticleSystemQuad* emitter(const std::map<std::string, std::string>& entries, Vec2 at = {100, 100}) {
        write("p.plist", plist(entries));
        ParticleSystemQuad* p = ParticleSystemQuad::create("p.plist");
        EXPECT_NE(p, nullptr);
        p->setPosition(at);
        scene_->addChild(p);
        return p;
    }

    // Centres of the drawn particle quads, in design units.
    static std::vector<Vec2> drawnCentres(std::vector<Quad>* quads = nullptr) {
        // A new queue for each call keeps quads of an earlier frame out of the result. Quads of
        // the whole scene are collected, so a test that counts them must have nothing else in the
        // scene that draws.
        RenderQueue q;
        Director::getInstance()->collectFrame(q);
        std::vector<Vec2> out;
        // A quad spans from (0, 0) to its size in its own space, so half the size is its middle:
        // (2, 2) for a 4 by 4 quad. Sending that point through the transform gives the centre
        // however the quad is turned.
        for (const Quad& quad : q.quads())
            out.push_back(quad.transform.apply(Vec2(quad.size.width / 2, quad.size.height / 2)));
        if (quads) *quads = q.quads();
        return out;
    }

    // Set again for each test by SetUp; the fixture does not delete it.
    Scene* scene_ = nullptr;
};

// The rate times the lifespan gives 20 particles alive at once, well below the capacity of 50, so
// the rate and not the capacity sets the count. A duration of -1 means that emission has no end of
// its own.
const std::map<std::string, std::string> kSteady = {{"maxParticles", "50"},
                                                    {"particleLifespan", "1"},
                                                    {"emissionRate", "20"},
                                                    {"duration", "-1"},
                                                    {"startParticleSize", "8"}};

TEST_F(ParticleTest, EmitsOnTheFrameClockStopsAndRestarts) {
    ParticleSystemQuad* p = emitter(kSteady);
    EXPECT_TRUE(p->isActive());
    frames(30); // one second at 20 a second, each living one second
    // One particle of slack, because births and deaths fall on frame boundaries.
    EXPECT_NEAR(p->getParticleCount(), 20, 1);

    p->stopSystem();
    EXPECT_FALSE(p->isActive());
    const int left = p->getParticleCount();
    EXPECT_GT(left, 0) << "stopping lets the particles alive live on";
    // Three frames are 0.1 seconds, in which about two of the oldest particles reach the end of
    // their life.
    frames(3);
    EXPECT_LT(p->getParticleCount(), left) << "and emits no more";
    // With the three frames before, 1.1 seconds have passed since the stop, longer than the one
    // second that the youngest particle could live.
    frames(30);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_FALSE(p->isActive());

    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    // Half a second at 20 a second gives 10 particles.
    frames(15);
    EXPECT_NEAR(p->getParticleCount(), 10, 1);
    // No frame runs between this call and the check, so the reset itself must clear the live
    // particles.
    p->resetSystem();
    EXPECT_EQ(p->getParticleCount(), 0) << "a restart starts afresh";
}

TEST_F(ParticleTest, ADurationEndsTheEmissionByItself) {
    // A copy, so that the shared kSteady keeps its endless duration for the other tests.
    auto entries = kSteady;
    entries["duration"] = "0.5";
    ParticleSystemQuad* p = emitter(entries);
    // 14 frames are 0.467 seconds, just short of the duration, and two more make 0.533, just past
    // it. Frame 15 would fall on 0.5 itself, where rounding could decide either way, so it is not
    // checked.
    frames(14);
    EXPECT_TRUE(p->isActive());
    frames(2);
    EXPECT_FALSE(p->isActive());
    const int count = p->getParticleCount();
    frames(1);
    // Nothing has lived its full second yet, so an equal count is right; a higher one would mean
    // that emission went on.
    EXPECT_LE(p->getParticleCount(), count);
}

TEST_F(ParticleTest, NeverHoldsMoreThanItsCapacity) {
    // 1000 a second is about 33 a frame, so the first frame alone asks for more than the capacity
    // of 10.
    ParticleSystemQuad* p = emitter({{"maxParticles", "10"}, {"particleLifespan", "5"}, {"emissionRate", "1000"}});
    for (int i = 0; i < 20; ++i) {
        frames(1);
        EXPECT_LE(p->getParticleCount(), 10);
    }
    // The 20 frames last 0.67 seconds and a particle lives 5, so none has died and the emitter
    // must be exactly full.
    EXPECT_EQ(p->getParticleCount(), 10);
    EXPECT_EQ(drawnCentres().size(), 0u) << "particles of size 0 draw nothing";
}

TEST_F(ParticleTest, ParticlesFlyFromWhereTheyWereBornWhenTheEmitterMoves) {
    // One particle going straight up at 100 points a second.
    ParticleSystemQuad* p = emitter({{"maxParticles", "1"},
                                     {"particleLifespan", "10"},
                                     {"emissionRate", "1000"},
                                     {"angle", "90"},
                                     {"speed", "100"},
                                     {"startParticleSize", "4"}});
    // Half a second at 100 points a second lifts the particle by 50, from 100 to 150. With a
    // capacity of 1 and this high rate it is born in the first frame and no second one can join
    // it.
    frames(15);
    auto centres = drawnCentres();
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_NEAR(centres[0].x, 100, 1e-3);
    EXPECT_NEAR(centres[0].y, 150, 1e-2);
    // The particle keeps its own path: 0.1 seconds more take it from 150 to 160, and x stays 100
    // instead of jumping to 300 with the emitter.
    p->setPosition(300, 300);
    frames(3);
    centres = drawnCentres();
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_NEAR(centres[0].x, 100, 1e-3);
    EXPECT_NEAR(centres[0].y, 160, 1e-2);
}

TEST_F(ParticleTest, GravityAndRadialModesMoveParticlesTheirWay) {
    // Gravity pulls a resting particle down: s = g t^2 / 2 (stepped once a frame).
    emitter({{"maxParticles", "1"},
             {"particleLifespan", "10"},
             {"emissionRate", "1000"},
             {"gravityy", "-60"},
             {"startParticleSize", "4"}});
    // After one second the formula gives a fall of 30. Steps of 1/30 second give 31 if the speed
    // is updated before the position and 29 if after, so the tolerance of 1.5 admits both.
    frames(30);
    auto centres = drawnCentres();
    ASSERT_EQ(centres.size(), 1u);
    EXPECT_NEAR(centres[0].y, 100 - 30, 1.5);
    // The first emitter has to go, or its particle would be a second quad in the counts below.
    scene_->removeAllChildren();

    // Radial mode: born on a circle of radius 80 that shrinks to 0 over its life.
    emitter({{"maxParticles", "1"},
             {"particleLifespan", "2"},
             {"emissionRate", "1000"},
             {"emitterType", "1"},
             {"maxRadius", "80"},
             {"minRadius", "0"},
             {"rotatePerSecond", "90"},
             {"startParticleSize", "4"}},
            {400, 300});
    frames(1);
    centres = drawnCentres();
    ASSERT_EQ(centres.size(), 1u);
    // The radius shrinks by 80 / 2 = 40 a second, so one frame leaves 78.67. The distance to the
    // centre does not depend on the angle, so the rotation has no part in this check.
    EXPECT_NEAR(centres[0].distance({400, 300}), 80 - 40.0f / 30, 0.1);
    frames(30);
    centres = drawnCentres();
    ASSERT_EQ(centres.size(), 1u);
    // 31 frames have run in all: 80 - 41.33 leaves 38.67.
    EXPECT_NEAR(centres[0].distance({400, 300}), 80 - 40.0f * 31 / 30, 0.1);
}

TEST_F(ParticleTest, DrawsWithItsPictureColourSizeAndBlending) {
    // The picture must exist before the emitter is made, because creating the emitter loads it.
    writePng("spark.png", 16, 16);
    // Start and finish colours are equal, so the expected colour is the same at whatever age the
    // particles are drawn.
    ParticleSystemQuad* p = emitter({{"maxParticles", "3"},
                                     {"particleLifespan", "10"},
                                     {"emissionRate", "1000"},
                                     {"startParticleSize", "12"},
                                     {"finishParticleSize", "-1"},
                                     {"startColorRed", "1"},
                                     {"startColorGreen", "0.5"},
                                     {"startColorBlue", "0"},
                                     {"startColorAlpha", "1"},
                                     {"finishColorAlpha", "1"},
                                     {"finishColorRed", "1"},
                                     {"finishColorGreen", "0.5"},
                                     {"finishColorBlue", "0"},
                                     {"textureFileName", "<string>spark.png</string>"},
                                     {"blendAdditive", "<true/>"}});
    EXPECT_EQ(p->getBlendMode(), BlendMode::Additive);
    frames(10);
    std::vector<Quad> quads;
    drawnCentres(&quads);
    ASSERT_EQ(quads.size(), 3u);
    for (const Quad& q : quads) {
        EXPECT_EQ(q.texture, p->getTexture());
        ASSERT_NE(q.texture, nullptr);
        // The whole 16 by 16 picture is used, although the quad it is drawn on measures 12 by 12.
        EXPECT_EQ(q.texRect, Rect(0, 0, 16, 16));
        EXPECT_EQ(q.size, Size(12, 12)) << "a finish size of -1 keeps the start size";
        EXPECT_EQ(q.blend, BlendMode::Additive);
        EXPECT_EQ(q.color.r, 255);
        // 0.5 of 255 is 127.5, so both 127 and 128 are accepted.
        EXPECT_NEAR(q.color.g, 127, 1);
        EXPECT_EQ(q.color.b, 0);
    }
    // The particles are still alive here; the frame gets no quads at all instead of quads with
    // zero alpha.
    p->setOpacity(0);
    EXPECT_TRUE(drawnCentres().empty()) << "a transparent emitter draws nothing";
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticles) {
    const std::map<std::string, std::string> spread = {
        {"maxParticles", "20"},  {"particleLifespan", "3"}, {"emissionRate", "30"},  {"angle", "90"},
        {"angleVariance", "45"}, {"speed", "80"},           {"speedVariance", "40"}, {"startParticleSize", "5"}};
    std::vector<std::vector<Vec2>> runs;
    for (int run = 0; run < 2; ++run) {
        // An emitter left from the first run would add its own quads and also take numbers from
        // the shared generator.
        scene_->removeAllChildren();
        // Seeded right before the emitter is made, so both runs start at the same place in the
        // random sequence.
        Random::instance().seed(7);
        emitter(spread);
        frames(20);
        runs.push_back(drawnCentres());
    }
    // Two empty runs would also be equal, so the comparison means something only if particles were
    // drawn.
    ASSERT_FALSE(runs[0].empty());
    // Compared exactly, without a tolerance: the same seed must repeat the same arithmetic.
    EXPECT_EQ(runs[0], runs[1]);
}

// One bad file and what it must lead to. The label names the test case, and logPart need only be a
// part of some logged line.
struct BadParticleFile {
    const char* label;
    const char* text; // null: no file
    bool usable;      // the emitter works (with defaults where values were bad)
    const char* logPart;
};

// ParticleTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class ParticleBadInput : public ParticleTest, public ::testing::WithParamInterface<BadParticleFile> {};

TEST_P(ParticleBadInput, IsLoggedAndNeverCrashes) {
    const auto& c = GetParam();
    if (c.text) write("bad.plist", c.text);
    ParticleSystemQuad* p = ParticleSystemQuad::create("bad.plist");
    // Even a missing or unreadable file gives an emitter object, so callers get a node they can
    // add to the scene.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->isActive(), c.usable);
    EXPECT_TRUE(logged(c.logPart)) << "expected a log line with: " << c.logPart;
    scene_->addChild(p);
    // Restarting and then running and drawing sends the bad values through the whole life of an
    // emitter. It also checks that an unusable one does not come back to life through a reset.
    p->resetSystem();
    frames(5);
    drawnCentres();
    EXPECT_LE(p->getParticleCount(), ParticleSystemQuad::kMaxCapacity);
    if (!c.usable) {
        EXPECT_FALSE(p->isActive()) << "an empty emitter stays stopped";
        EXPECT_EQ(p->getParticleCount(), 0);
    }
}

// A document that the reader refuses gives an empty emitter: one bad <real> is enough to lose the
// whole file. Where the document can be read but single values have the wrong type or are too
// large, or the picture is missing, the emitter still works and the problem is only logged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleBadInput,
    ::testing::Values(
        BadParticleFile{"missing", nullptr, false, "missing content file: bad.plist"},
        BadParticleFile{"empty", "", false, "not well-formed XML"},
        BadParticleFile{"truncated", "<plist><dict><key>maxParticles</key><real>3", false, "not well-formed XML"},
        BadParticleFile{"not a dict", "<plist><array><real>1</real></array></plist>", false, "not a dict"},
        BadParticleFile{"key without value", "<plist><dict><key>speed</key></dict></plist>", false, "has no value"},
        BadParticleFile{"bad number", "<plist><dict><key>speed</key><real>fast</real></dict></plist>", false,
                        "bad real"},
        BadParticleFile{"values of the wrong type",
                        "<plist><dict><key>maxParticles</key><array/><key>speed</key><string>nan</string>"
                        "<key>particleLifespan</key><string>1</string><key>emissionRate</key><dict/></dict></plist>",
                        true, "maxParticles is not a number"},
        BadParticleFile{"huge values",
                        "<plist><dict><key>maxParticles</key><real>1e300</real><key>particleLifespan</key>"
                        "<real>1e300</real><key>emissionRate</key><real>1e300</real><key>speed</key><real>-1e300</real>"
                        "<key>startParticleSize</key><real>1e300</real></dict></plist>",
                        true, "maxParticles is limited to 10000"},
        BadParticleFile{"missing picture",
                        "<plist><dict><key>maxParticles</key><integer>5</integer><key>particleLifespan</key>"
                        "<real>1</real><key>textureFileName</key><string>gone.png</string></dict></plist>",
                        true, "missing content file: gone.png"}),
    NameFromLabel());

} // namespace
