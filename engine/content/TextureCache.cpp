#include "engine/content/TextureCache.h"

#include "engine/content/FileUtils.h"
#include "engine/content/Texture2D.h"

namespace engine {

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string path = FileUtils::instance().fullPathForFilename(name);
    if (path.empty()) return nullptr;
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second.get();
    // Decoded when first drawn: a headless run draws only what it captures.
    Texture2D* t = Texture2D::createWithImageFileDeferred(path);
    if (!t) return nullptr;
    textures_[path] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    std::string path = FileUtils::instance().findFile(name);
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

} // namespace engine
