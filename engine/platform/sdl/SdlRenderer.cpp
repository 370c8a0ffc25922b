#include "engine/platform/sdl/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/content/Texture2D.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace engine {

namespace {

// Relative tolerance under which two directions count as perpendicular and a
// direction as axis-aligned (well below a pixel over the whole screen).
constexpr float kAngleEpsilon = 1e-4f;

SDL_BlendMode sdlBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case BlendMode::None: return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}

bool allOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

} // namespace

struct SdlRenderer::Uploads {
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false; // every pixel has alpha 255
    };
    std::unordered_map<Texture2D*, Entry> textures;
};

// Design units to target pixels: x * sx, y flipped and scaled.
struct SdlRenderer::Mapping {
    float sx = 1, sy = 1;
    float width = 0, height = 0;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), uploads_(std::make_shared<Uploads>()) {
    // Upload in a format the renderer takes natively so that nothing is
    // converted per frame; ARGB8888 is native to every SDL renderer here.
    textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0) {
        bool argb = false;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i) argb = argb || info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888;
        if (!argb) textureFormat_ = info.texture_formats[0];
    }
    // GPU renderers stretch and turn at no extra cost; only the software one stages.
    staging_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
               (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

SdlRenderer::~SdlRenderer() {
    dropTextures();
    if (stage_) SDL_DestroyTexture(stage_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
}

Size SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Size(float(w), float(h));
}

void SdlRenderer::dropTextures() {
    std::vector<Texture2D*> owned;
    owned.reserve(uploads_->textures.size());
    for (auto& [texture, entry] : uploads_->textures) owned.push_back(texture);
    // Each drop runs the release below, which destroys the SDL texture and
    // forgets the entry.
    for (Texture2D* t : owned) t->dropBackendHandle();
    uploads_->textures.clear();
}

size_t SdlRenderer::uploadedTextureCount() const { return uploads_->textures.size(); }

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture, bool& opaque) {
    auto it = uploads_->textures.find(texture);
    if (it != uploads_->textures.end() && texture->backendHandle() == it->second.texture) {
        opaque = it->second.opaque;
        return it->second.texture;
    }

    const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* sdl = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!sdl) {
        log("cannot upload a %dx%d texture %s: %s", w, h, texture->getPath().c_str(), SDL_GetError());
        return nullptr;
    }
    const std::vector<uint8_t>& rgba = texture->pixels();
    int status = 0;
    if (textureFormat_ == SDL_PIXELFORMAT_RGBA32) {
        status = SDL_UpdateTexture(sdl, nullptr, rgba.data(), w * 4);
    } else {
        std::vector<uint8_t> converted(rgba.size());
        status = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, textureFormat_, converted.data(), w * 4);
        if (status == 0) status = SDL_UpdateTexture(sdl, nullptr, converted.data(), w * 4);
    }
    if (status != 0) {
        log("cannot upload texture %s: %s", texture->getPath().c_str(), SDL_GetError());
        SDL_DestroyTexture(sdl);
        return nullptr;
    }
    std::weak_ptr<Uploads> weak = uploads_;
    // Replaces (and releases) a copy another renderer may hold.
    texture->setBackendHandle(sdl, [weak, texture](void* handle) {
        auto uploads = weak.lock();
        if (!uploads) return;
        SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
        uploads->textures.erase(texture);
    });
    opaque = allOpaque(rgba);
    uploads_->textures[texture] = Uploads::Entry{sdl, opaque};
    texture->releaseFilePixels();
    return sdl;
}

SDL_Texture* SdlRenderer::stageFor(Size designSize) {
    const int w = int(std::lround(designSize.width)), h = int(std::lround(designSize.height));
    if (w <= 0 || h <= 0) return nullptr;
    if (stage_ && stageW_ == w && stageH_ == h) return stage_;
    if (stage_) SDL_DestroyTexture(stage_);
    stage_ = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_TARGET, w, h);
    stageW_ = stage_ ? w : 0;
    stageH_ = stage_ ? h : 0;
    if (!stage_) {
        log("cannot make a %dx%d stage, drawing at the target's size: %s", w, h, SDL_GetError());
        staging_ = false;
    }
    return stage_;
}

void SdlRenderer::drawFrame(const RenderQueue& queue, Size designSize) {
    stats_ = Stats{};
    if (!renderer_) return;
    const Size out = outputSize();
    const bool sameSize = std::lround(out.width) == std::lround(designSize.width) &&
                          std::lround(out.height) == std::lround(designSize.height);
    SDL_Texture* stage = staging_ && !sameSize ? stageFor(designSize) : nullptr;
    if (stage && SDL_SetRenderTarget(renderer_, stage) != 0) stage = nullptr;
    const Size drawn = stage ? Size(float(stageW_), float(stageH_)) : out;
    Mapping m;
    m.width = drawn.width;
    m.height = drawn.height;
    m.sx = designSize.width > 0 ? drawn.width / designSize.width : 1;
    m.sy = designSize.height > 0 ? drawn.height / designSize.height : 1;

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Quad& q : queue.quads()) drawQuad(q, m);

    if (stage) {
        // One stretched copy covers the whole target.
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetTextureBlendMode(stage, SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer_, stage, nullptr, nullptr);
        stats_.staged = true;
    }
}

void SdlRenderer::drawQuad(const Quad& q, const Mapping& m) {
    const float w = q.size.width, h = q.size.height;
    if (q.color.a == 0 || w <= 0 || h <= 0) {
        ++stats_.skipped;
        return;
    }
    // The quad in image space: i to the right, j downwards from its top-left
    // corner (the top of texRect), both in the quad's own units. In target
    // pixels (y down) that corner and the two axes are:
    const AffineTransform& t = q.transform;
    const SDL_FPoint o{m.sx * (t.c * h + t.tx), m.height - m.sy * (t.d * h + t.ty)};
    const SDL_FPoint ai{m.sx * t.a, -m.sy * t.b};
    const SDL_FPoint aj{-m.sx * t.c, m.sy * t.d};
    const SDL_FPoint corners[4] = {o,
                                   {o.x + w * ai.x, o.y + w * ai.y},
                                   {o.x + h * aj.x, o.y + h * aj.y},
                                   {o.x + w * ai.x + h * aj.x, o.y + w * ai.y + h * aj.y}};
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (const SDL_FPoint& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const float li = std::hypot(ai.x, ai.y), lj = std::hypot(aj.x, aj.y);
    if (maxX <= 0 || minX >= m.width || maxY <= 0 || minY >= m.height || li * w < 1e-3f || lj * h < 1e-3f) {
        ++stats_.skipped;
        return;
    }

    SDL_Texture* tex = nullptr;
    bool opaque = false;
    if (q.texture) {
        tex = textureFor(q.texture, opaque);
        if (!tex) {
            ++stats_.skipped;
            return;
        }
    }
    // An opaque picture (or colour) drawn at full opacity needs no blending,
    // which is much cheaper in the software renderer.
    SDL_BlendMode blend = sdlBlend(q.blend);
    if (blend == SDL_BLENDMODE_BLEND && q.color.a == 255 && (opaque || !tex)) blend = SDL_BLENDMODE_NONE;

    const bool perpendicular = std::fabs(ai.x * aj.x + ai.y * aj.y) <= kAngleEpsilon * li * lj;
    if (!perpendicular) {
        // Sheared: two triangles, colour and opacity carried by the vertices.
        SDL_FRect src{q.texRect.origin.x, q.texRect.origin.y, q.texRect.size.width, q.texRect.size.height};
        float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
        if (tex) {
            const float tw = float(q.texture->getPixelsWide()), th = float(q.texture->getPixelsHigh());
            u0 = src.x / tw;
            u1 = (src.x + src.w) / tw;
            v0 = src.y / th;
            v1 = (src.y + src.h) / th;
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
            SDL_SetTextureBlendMode(tex, blend);
        } else {
            SDL_SetRenderDrawBlendMode(renderer_, blend);
        }
        const SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
        const SDL_Vertex v[4] = {{corners[0], c, {u0, v0}},
                                 {corners[1], c, {u1, v0}},
                                 {corners[2], c, {u0, v1}},
                                 {corners[3], c, {u1, v1}}};
        static constexpr int indices[6] = {0, 1, 2, 1, 3, 2};
        SDL_RenderGeometry(renderer_, tex, v, 4, indices, 6);
        ++stats_.triangleQuads;
        return;
    }

    // A rectangle of size (li*w, lj*h) around the quad's centre, rotated by
    // the angle of the i axis, mirrored vertically when j points the other way.
    float angle = std::atan2(ai.y, ai.x);
    const float jDotNormal = -std::sin(angle) * aj.x + std::cos(angle) * aj.y;
    int flip = jDotNormal < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    const bool halfTurn = std::fabs(std::fabs(angle) - float(M_PI)) <= kAngleEpsilon;
    if (halfTurn) {
        // Half a turn is both mirrors.
        flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
        angle = 0;
    }
    const bool axisAligned = halfTurn || std::fabs(ai.y) <= kAngleEpsilon * li;
    if (axisAligned) angle = 0;

    if (tex) {
        SDL_SetTextureColorMod(tex, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(tex, q.color.a);
        SDL_SetTextureBlendMode(tex, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
        SDL_SetRenderDrawColor(renderer_, q.color.r, q.color.g, q.color.b, q.color.a);
    }
    const SDL_Rect src{int(std::lround(q.texRect.origin.x)), int(std::lround(q.texRect.origin.y)),
                       int(std::lround(q.texRect.size.width)), int(std::lround(q.texRect.size.height))};

    if (axisAligned) {
        // Whole pixels: edges rounded separately so that neighbours meet.
        const SDL_Rect dst{int(std::lround(minX)), int(std::lround(minY)), int(std::lround(maxX)) - int(std::lround(minX)),
                           int(std::lround(maxY)) - int(std::lround(minY))};
        if (dst.w <= 0 || dst.h <= 0) {
            ++stats_.skipped;
            return;
        }
        if (!tex) {
            SDL_RenderFillRect(renderer_, &dst);
            ++stats_.fills;
        } else if (flip == SDL_FLIP_NONE) {
            SDL_RenderCopy(renderer_, tex, &src, &dst);
            ++stats_.copies;
        } else {
            SDL_RenderCopyEx(renderer_, tex, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
            ++stats_.rotatedCopies;
        }
        return;
    }

    const float dw = li * w, dh = lj * h;
    const SDL_FPoint centre{o.x + 0.5f * (w * ai.x + h * aj.x), o.y + 0.5f * (w * ai.y + h * aj.y)};
    const SDL_FRect dst{centre.x - 0.5f * dw, centre.y - 0.5f * dh, dw, dh};
    const double degrees = double(angle) * 180.0 / M_PI;
    if (!tex) {
        // A turned plain rectangle: its corners as two untextured triangles.
        const SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
        const SDL_Vertex v[4] = {{corners[0], c, {0, 0}}, {corners[1], c, {0, 0}}, {corners[2], c, {0, 0}}, {corners[3], c, {0, 0}}};
        static constexpr int indices[6] = {0, 1, 2, 1, 3, 2};
        SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
        ++stats_.fills;
        return;
    }
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, degrees, nullptr, SDL_RendererFlip(flip));
    ++stats_.rotatedCopies;
}

bool SdlRenderer::savePng(const std::string& path) const {
    if (!renderer_ || path.empty()) return false;
    const Size out = outputSize();
    const int w = int(out.width), h = int(out.height);
    std::unique_ptr<SDL_Surface, SurfaceDeleter> shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot) {
        logError("cannot capture the screen: %s", SDL_GetError());
        return false;
    }
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
        log("cannot read the screen back: %s", SDL_GetError());
        return false;
    }
    // A screen has no transparency, whatever a back buffer keeps in alpha.
    auto* rows = static_cast<uint8_t*>(shot->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) rows[size_t(y) * shot->pitch + size_t(x) * 4 + 3] = 255;

    const std::string tmp = path + ".tmp" + std::to_string(::getpid());
    if (IMG_SavePNG(shot.get(), tmp.c_str()) != 0) {
        logError("cannot write %s: %s", path.c_str(), IMG_GetError());
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        log("cannot replace %s", path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace engine
