// Feeds arbitrary bytes to the property-list reader and hands what it gives
// to the particle emitter (a few frames of emitting, ageing and drawing) and
// to the sprite-sheet reader.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PlistParser.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Director.h"
#include "engine/scene/ParticleSystemQuad.h"
#include "engine/scene/RenderQueue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {
// Keeps a reference of its own to the picture, so that it outlives the pool drains and serves one
// input after another.
RefPtr<Texture2D>& sheetPicture() {
    static RefPtr<Texture2D> t;
    return t;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogToStderr(false);
    // A writable array, because mkdtemp replaces the X's in place. If it returns null, the assets
    // root stays as it was.
    char dir[] = "/tmp/lustrafel-fuzz-XXXXXX";
    if (mkdtemp(dir)) FileUtils::instance().setAssetsRoot(dir);
    Director::getInstance();
    // Four bytes a pixel, 64 * 64 * 4 = 16384 in all, each 255. The drain below comes after the
    // reference is stored.
    sheetPicture() = Texture2D::createWithPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    AutoreleasePool::instance().drain();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Value doc = PlistParser::parse(text);
    if (doc.getType() == Value::Type::Map) {
        const ValueMap& map = doc.asValueMap();
        {
            // The inner block drops this reference to the emitter before the pool is drained at
            // the end.
            RefPtr<ParticleSystemQuad> p(ParticleSystemQuad::createWithValueMap(map, "fuzz.plist"));
            for (int i = 0; i < 4; ++i)
                p->update(1.0f / 30);
            RenderQueue queue;
            p->visit(queue, AffineTransform::identity(), 255, Color3B::white());
            // Stopped, the emitter gets 0.5 s of ageing; after the reset it starts afresh with a
            // step close to zero.
            p->stopSystem();
            p->update(0.5f);
            p->resetSystem();
            p->update(1e-6f);
        }
        auto frames = map.find("frames");
        if (frames != map.end()) {
            SpriteFrameCache::instance().addSpriteFramesWithDictionary(frames->second.asValueMap(),
                                                                       sheetPicture().get(), "fuzz");
            // The cache is shared by the whole process, so the frames go before the next input
            // comes.
            SpriteFrameCache::instance().removeSpriteFrames();
        }
    }
    AutoreleasePool::instance().drain();
    return 0;
}
