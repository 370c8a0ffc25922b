#pragma once
// Loaded pictures by full path; a missing name gives null (logged). With a
// prefetcher, pictures can be decoded ahead of time: a texture the cache makes
// later takes its pixels from it when first drawn.
#include "engine/base/Ref.h"
#include "engine/content/PicturePrefetcher.h"
#include "engine/content/Texture2D.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class TextureCache {
public:
    Texture2D* addImage(const std::string& name);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeAllTextures();
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    size_t count() const { return textures_.size(); }
    // Full paths of the loaded pictures, in path order.
    std::vector<std::string> paths() const;

    // Decoding ahead is off until a prefetcher is set (null turns it off again).
    void setPrefetcher(std::shared_ptr<PicturePrefetcher> prefetcher) { prefetcher_ = std::move(prefetcher); }
    PicturePrefetcher* getPrefetcher() const { return prefetcher_.get(); }
    // Content names of the pictures wanted next, most wanted first (see
    // PicturePrefetcher::want); names that resolve to no file are skipped.
    void prefetch(const std::vector<std::string>& names);

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
    std::shared_ptr<PicturePrefetcher> prefetcher_;
};

} // namespace engine
