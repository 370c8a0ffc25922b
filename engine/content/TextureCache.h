#pragma once
// Loaded pictures by full path; a missing name gives null (logged).
#include "engine/base/Ref.h"
#include "engine/content/Texture2D.h"

#include <map>
#include <string>

namespace engine {

class TextureCache {
public:
    Texture2D* addImage(const std::string& name);
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeAllTextures();
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    size_t count() const { return textures_.size(); }

private:
    std::map<std::string, RefPtr<Texture2D>> textures_;
};

} // namespace engine
