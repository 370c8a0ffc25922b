/*
 * Resolves content names to full paths and keeps one texture per path, so two names that lead to
 * the same file share a texture. Loading adds to the map, lookups only read it, and prefetching
 * passes resolved paths on without creating a texture.
 */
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
    Texture2D* t = Texture2D::createWithImageFileDeferred(path, prefetcher_);
    if (!t) return nullptr;
    // The map's own reference keeps the texture alive for callers that hold only the plain
    // pointer, until one of the remove calls drops it.
    textures_[path] = t;
    return t;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    std::string path = FileUtils::instance().findFile(name);
    auto it = textures_.find(path);
    return it == textures_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TextureCache::paths() const {
    std::vector<std::string> out;
    for (const auto& [path, texture] : textures_)
        out.push_back(path);
    return out;
}

void TextureCache::prefetch(const std::vector<std::string>& names) {
    if (!prefetcher_) return;
    std::vector<std::string> paths;
    for (const std::string& name : names)
        if (std::string path = FileUtils::instance().findFile(name); !path.empty()) paths.push_back(std::move(path));
    prefetcher_->want(paths);
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of one is the map's own reference. erase() already returns the next entry, so
        // the iterator is advanced only when the entry stays.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

} // namespace engine
