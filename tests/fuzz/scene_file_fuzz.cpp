// Feeds arbitrary bytes to the scene-file reader, builds whatever node tree
// and timeline come out, and plays every animation over it for a few frames.
#include "engine/action/ActionTimeline.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/content/CSLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderQueue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogToStderr(false);
    // Names in the input resolve against an empty folder.
    char dir[] = "/tmp/lustrafel-fuzz-XXXXXX";
    // mkdtemp fills in the X's of the array itself, and on failure the assets root is left alone.
    if (mkdtemp(dir)) FileUtils::instance().setAssetsRoot(dir);
    Director::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        // Both readers get the same text. The block ends before the drain, so these references are
        // gone by then.
        RefPtr<Node> root(CSLoader::createNodeFromText(text, "fuzz.csb"));
        RefPtr<ActionTimeline> timeline(CSLoader::createTimelineFromText(text, "fuzz.csb"));
        // Either reader may give null, and then nothing is played.
        if (root && timeline) {
            timeline->startWithTarget(root.get());
            size_t played = 0;
            for (const AnimationInfo& a : timeline->getData().animations) {
                // Bounds the time one input can take: the ninth animation ends the loop unplayed.
                // Of the eight, the even ones loop and the odd ones do not.
                if (++played > 8) break;
                timeline->play(a.name, played % 2 == 0);
                // Four steps of 0.25 make one second for each animation.
                for (int i = 0; i < 4; ++i)
                    timeline->step(0.25f);
            }
            // Seeks to the middle and rests there, then runs looping from frame 0 for a second
            // before the tree is drawn.
            timeline->gotoFrameAndPause(timeline->getDuration() / 2);
            timeline->gotoFrameAndPlay(0, true);
            timeline->step(1.0f);
            RenderQueue queue;
            root->visit(queue, AffineTransform::identity(), 255, Color3B::white());
            root->getBoundingBox();
        }
    }
    AutoreleasePool::instance().drain();
    return 0;
}
