// The girl: her eyes follow touches above y = 200 and come back on release,
// and a file without the eye node leaves the eyes alone without failing.
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/base/loadAd.h"
#include "game/tasks/Girl.h"
#include "runner/HeadlessSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;

namespace {

// A plain scene layer to hold her and to run the eye mover.
class Stage : public loadAd {
protected:
    friend struct engine::RefFactory;
};

struct Placed {
    std::unique_ptr<HeadlessSession> session;
    Stage* stage = nullptr;
    Girl girl;
};

void place(Placed& p, HeadlessSession::Options o = {}) {
    p.session = std::make_unique<HeadlessSession>(o);
    Scene* scene = Scene::create();
    p.stage = makeAutoreleased<Stage>();
    p.stage->init();
    scene->addChild(p.stage);
    p.session->runScene(scene);
    p.session->frames(1);
    ASSERT_TRUE(p.girl.load());
    p.girl.place(p.stage, {458, 121}, 8);
}

} // namespace

TEST(Girl, EyesFollowTouchesAboveTheLineAndReturnOnRelease) {
    Placed p;
    place(p);
    ASSERT_TRUE(p.girl.hasEye());
    const Vec2 rest = p.girl.eyeRest();
    p.girl.lookAt(*p.stage, {100, 200}); // on the line: no move
    EXPECT_EQ(p.girl.eye()->getPosition(), rest);
    p.girl.lookAt(*p.stage, {100, 500});
    EXPECT_NE(p.girl.eye()->getPosition(), rest);
    p.girl.lookAhead();
    EXPECT_EQ(p.girl.eye()->getPosition(), rest);
}

TEST(Girl, AFileWithoutTheEyeNodeLeavesTheEyesAlone) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("girl-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "girl1.csb") << R"({"format":"lustrafel-scene","version":1,
        "root":{"name":"girl","children":[{"name":"centerBone","children":[{"name":"headBone"}]}]},
        "timeline":{"fps":60,"duration":10,"animations":[{"name":"lipsAni","start":0,"end":10}]}})";
    HeadlessSession::Options o;
    o.assetsDir = dir.string();
    Placed p;
    place(p, o);
    EXPECT_FALSE(p.girl.hasEye());
    p.girl.lookAt(*p.stage, {700, 500});
    p.girl.lookAhead();
    p.girl.visit(*p.stage, "sounds/none.mp3", 0.5f);
    p.session->wait(3);
    EXPECT_EQ(p.girl.node()->getPosition(), Girl::kOffStage);
    p.session.reset();
    fs::remove_all(dir);
}
