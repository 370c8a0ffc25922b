#include "engine/platform/sdl/SdlRenderer.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PngEncoder.h"
#include "engine/content/Texture2D.h"
#include "engine/platform/sdl/PictureCopier.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Alpha is the fourth byte of each pixel, so the scan starts at 3 and steps by 4. An empty buffer
// counts as opaque.
bool allOpaque(const std::vector<uint8_t>& rgba) {
    for (size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

double now() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// What the copies may hold in all (about thirteen full screens at 1920 x 1080,
// a scene's worth and the next one's, twice over).
constexpr size_t kCopyBytesLimit = size_t(96) << 20;
// Frames a copy is kept once no frame draws it, and how often that is looked at.
constexpr unsigned kKeepFrames = 90, kSweepFrames = 30;

int roundi(float v) { return int(std::lround(v)); }

} // namespace

// A copy of a picture's source rectangle at one size, mirroring and turn; the
// first fields are its key.
struct SdlRenderer::Derived {
    SDL_Rect src{};
    int width = 0, height = 0;
    int flip = SDL_FLIP_NONE;
    int centiDegrees = 0;
    SDL_Texture* texture = nullptr; // null: asked for, not made yet
    uint64_t job = 0;               // being made on a worker
    int madeWidth = 0, madeHeight = 0;
    unsigned lastFrame = 0;
    bool sameKey(const Derived& o) const {
        return src.x == o.src.x && src.y == o.src.y && src.w == o.src.w && src.h == o.src.h && width == o.width &&
               height == o.height && flip == o.flip && centiDegrees == o.centiDegrees;
    }
};

struct SdlRenderer::Uploads {
    struct Entry {
        SDL_Texture* texture = nullptr;
        bool opaque = false; // every pixel has alpha 255
        std::vector<Derived> derived;
    };
    std::unordered_map<Texture2D*, Entry> textures;
    size_t derivedBytes = 0;

    void destroyDerived(Entry& e) {
        for (Derived& d : e.derived)
            if (d.texture) {
                SDL_DestroyTexture(d.texture);
                derivedBytes -= size_t(d.madeWidth) * d.madeHeight * 4;
            }
        e.derived.clear();
    }
};

// Design units to target pixels: x * sx, y flipped and scaled, inside the
// surface whose top-left corner is (ox, oy).
struct SdlRenderer::Mapping {
    float sx = 1, sy = 1;
    float ox = 0, oy = 0;
    float width = 0, height = 0; // the surface
    float targetWidth = 0, targetHeight = 0;
};

// A quad in target pixels.
struct SdlRenderer::Placed {
    SDL_FPoint corners[4];
    SDL_FPoint ai, aj; // the picture's axes per unit
    float li = 0, lj = 0;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer), uploads_(std::make_shared<Uploads>()) {
    // Upload in a format the renderer takes natively so that nothing is
    // converted per frame; ARGB8888 is native to every SDL renderer here.
    textureFormat_ = SDL_PIXELFORMAT_ARGB8888;
    SDL_RendererInfo info;
    if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0) {
        bool argb = false;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            argb = argb || info.texture_formats[i] == SDL_PIXELFORMAT_ARGB8888;
        if (!argb) textureFormat_ = info.texture_formats[0];
    }
    // GPU renderers stretch and turn at no extra cost; only the software one stages.
    staging_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
               (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

// Textures belong to the SDL renderer, so they and the stage are released while it still exists.
// The release callbacks also need uploads_ alive to find their entries.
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

void SdlRenderer::setFullResolution(bool on) {
    fullResolution_ = on;
    SDL_RendererInfo info;
    const bool software =
        renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // The copies are made from the uploaded pixels, read back from the software
    // renderer's own surface (streaming textures there are that surface).
    caching_ = on && software && textureFormat_ == SDL_PIXELFORMAT_ARGB8888;
}

void SdlRenderer::setCopyThreads(int threads) {
    finished_.clear();
    jobs_.clear();
    pendingBytes_ = 0;
    for (auto& [texture, entry] : uploads_->textures)
        for (Derived& d : entry.derived)
            d.job = 0;
    copier_ = threads > 0 ? std::make_unique<PictureCopier>(threads) : nullptr;
}

void SdlRenderer::waitForCopies() {
    if (copier_) copier_->waitUntilIdle();
}

void SdlRenderer::dropTextures() {
    std::vector<Texture2D*> owned;
    owned.reserve(uploads_->textures.size());
    for (auto& [texture, entry] : uploads_->textures)
        owned.push_back(texture);
    // Each drop runs the release below, which destroys the SDL texture and
    // forgets the entry.
    for (Texture2D* t : owned)
        t->dropBackendHandle();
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
    SDL_Texture* sdl = SDL_CreateTexture(renderer_, textureFormat_,
                                         caching_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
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
        status = SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, textureFormat_, converted.data(),
                                   w * 4);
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
        if (auto e = uploads->textures.find(texture); e != uploads->textures.end()) {
            uploads->destroyDerived(e->second);
            uploads->textures.erase(e);
        }
    });
    opaque = allOpaque(rgba);
    if (it != uploads_->textures.end()) uploads_->destroyDerived(it->second);
    uploads_->textures[texture] = Uploads::Entry{sdl, opaque, {}};
    texture->releaseFilePixels();
    return sdl;
}

// Keeps one stage and remakes it only when the rounded design size changes. A failure switches
// staging off for good, so the message is logged once and later frames draw straight to the
// target. A null result means just that to the caller.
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

SdlRenderer::Mapping SdlRenderer::mappingFor(Size designSize, const Rect& surface, Size target) const {
    Mapping m;
    m.ox = surface.origin.x;
    m.oy = surface.origin.y;
    m.width = surface.size.width;
    m.height = surface.size.height;
    m.targetWidth = target.width;
    m.targetHeight = target.height;
    m.sx = designSize.width > 0 ? m.width / designSize.width : 1;
    m.sy = designSize.height > 0 ? m.height / designSize.height : 1;
    return m;
}

void SdlRenderer::drawFrame(const RenderQueue& queue, Size designSize) {
    drawFrame(queue, designSize, Rect(0, 0, outputSize().width, outputSize().height));
}

void SdlRenderer::drawFrame(const RenderQueue& queue, Size designSize, const Rect& surface) {
    stats_ = Stats{};
    if (!renderer_) return;
    ++frame_;
    buildSeconds_ = 0;
    const Size out = outputSize();
    const bool whole = roundi(surface.origin.x) == 0 && roundi(surface.origin.y) == 0 &&
                       roundi(surface.size.width) == roundi(out.width) &&
                       roundi(surface.size.height) == roundi(out.height);
    if (!fullResolution_) {
        // Stretched to the whole target; a software target is drawn at the
        // design size and stretched once.
        const bool sameSize = std::lround(out.width) == std::lround(designSize.width) &&
                              std::lround(out.height) == std::lround(designSize.height);
        SDL_Texture* stage = staging_ && !sameSize ? stageFor(designSize) : nullptr;
        if (stage && SDL_SetRenderTarget(renderer_, stage) != 0) stage = nullptr;
        const Size drawn = stage ? Size(float(stageW_), float(stageH_)) : out;
        const Mapping m = mappingFor(designSize, Rect(0, 0, drawn.width, drawn.height), drawn);

        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        stats_.cleared = true;
        for (const Quad& q : queue.quads())
            drawQuad(q, m);

        if (stage) {
            // One stretched copy covers the whole target.
            SDL_SetRenderTarget(renderer_, nullptr);
            SDL_SetTextureBlendMode(stage, SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer_, stage, nullptr, nullptr);
            stats_.staged = true;
        }
        return;
    }

    const Mapping m = mappingFor(designSize, surface, out);
    const SDL_Rect area{roundi(m.ox), roundi(m.oy), roundi(m.ox + m.width) - roundi(m.ox),
                        roundi(m.oy + m.height) - roundi(m.oy)};
    // Everything before the last picture that covers the surface opaquely is
    // hidden by it: the frame starts there, with no clear.
    const std::vector<Quad>& quads = queue.quads();
    size_t first = quads.size();
    while (first > 0 && !coversSurface(quads[first - 1], m))
        --first;
    const bool covered = first > 0;
    first = covered ? first - 1 : 0;

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, border_.r, border_.g, border_.b, 255);
    if (!caching_) {
        // A GPU clears for nothing (and its back buffers hold nothing).
        if (!whole) SDL_RenderClear(renderer_);
    } else if (!whole) {
        // The border only; the software renderer keeps the rest.
        const int right = area.x + area.w, bottom = area.y + area.h;
        const int tw = roundi(out.width), th = roundi(out.height);
        const SDL_Rect bands[4] = {{0, 0, tw, area.y},
                                   {0, bottom, tw, th - bottom},
                                   {0, area.y, area.x, area.h},
                                   {right, area.y, tw - right, area.h}};
        for (const SDL_Rect& b : bands)
            if (b.w > 0 && b.h > 0) SDL_RenderFillRect(renderer_, &b);
    }
    if (!covered) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        if (whole)
            SDL_RenderClear(renderer_);
        else
            SDL_RenderFillRect(renderer_, &area);
        stats_.cleared = true;
    }
    if (!whole) SDL_RenderSetClipRect(renderer_, &area);
    for (size_t i = first; i < quads.size(); ++i)
        drawQuad(quads[i], m);
    if (!whole) SDL_RenderSetClipRect(renderer_, nullptr);
    if (caching_ && frame_ % kSweepFrames == 0) forgetUnusedCopies();
}

bool SdlRenderer::place(const Quad& q, const Mapping& m, Placed& p) const {
    const float w = q.size.width, h = q.size.height;
    if (q.color.a == 0 || w <= 0 || h <= 0) return false;
    // The quad in image space: i to the right, j downwards from its top-left
    // corner (the top of texRect), both in the quad's own units. In target
    // pixels (y down) that corner and the two axes are:
    const AffineTransform& t = q.transform;
    const SDL_FPoint o{m.ox + m.sx * (t.c * h + t.tx), m.oy + m.height - m.sy * (t.d * h + t.ty)};
    p.ai = {m.sx * t.a, -m.sy * t.b};
    p.aj = {-m.sx * t.c, m.sy * t.d};
    p.corners[0] = o;
    p.corners[1] = {o.x + w * p.ai.x, o.y + w * p.ai.y};
    p.corners[2] = {o.x + h * p.aj.x, o.y + h * p.aj.y};
    p.corners[3] = {o.x + w * p.ai.x + h * p.aj.x, o.y + w * p.ai.y + h * p.aj.y};
    p.minX = p.maxX = o.x;
    p.minY = p.maxY = o.y;
    for (const SDL_FPoint& c : p.corners) {
        p.minX = std::min(p.minX, c.x);
        p.maxX = std::max(p.maxX, c.x);
        p.minY = std::min(p.minY, c.y);
        p.maxY = std::max(p.maxY, c.y);
    }
    p.li = std::hypot(p.ai.x, p.ai.y);
    p.lj = std::hypot(p.aj.x, p.aj.y);
    // Off the drawn area, or too thin to show.
    const float left = m.ox, top = m.oy, right = m.ox + m.width, bottom = m.oy + m.height;
    return !(p.maxX <= left || p.minX >= right || p.maxY <= top || p.minY >= bottom || p.li * w < 1e-3f ||
             p.lj * h < 1e-3f);
}

bool SdlRenderer::coversSurface(const Quad& q, const Mapping& m) {
    if (q.color.a != 255 || q.blend == BlendMode::Additive) return false;
    Placed p;
    if (!place(q, m, p)) return false;
    const bool axisAligned = std::fabs(p.ai.y) <= kAngleEpsilon * p.li && std::fabs(p.aj.x) <= kAngleEpsilon * p.lj;
    if (!axisAligned || roundi(p.minX) > roundi(m.ox) || roundi(p.minY) > roundi(m.oy) ||
        roundi(p.maxX) < roundi(m.ox + m.width) || roundi(p.maxY) < roundi(m.oy + m.height))
        return false;
    if (!q.texture) return true;
    bool opaque = false;
    return textureFor(q.texture, opaque) && (opaque || q.blend == BlendMode::None);
}

SDL_Texture* SdlRenderer::derivedCopy(Texture2D* texture, SDL_Texture* source, const Derived& key) {
    auto it = uploads_->textures.find(texture);
    if (it == uploads_->textures.end() || key.width <= 0 || key.height <= 0) return nullptr;
    std::vector<Derived>& copies = it->second.derived;
    Derived* found = nullptr;
    for (Derived& d : copies)
        if (d.sameKey(key)) found = &d;
    if (found && (found->texture || found->job)) {
        found->lastFrame = frame_;
        return found->texture;
    }
    const bool askedBefore = found && found->lastFrame + 1 >= frame_;
    if (!found) {
        copies.push_back(key);
        found = &copies.back();
    }
    found->lastFrame = frame_;
    if (!askedBefore || buildSeconds_ >= copyBudget_ || uploads_->derivedBytes + pendingBytes_ >= kCopyBytesLimit)
        return nullptr;

    // A copy that would not fit in what is left of the frame's time waits
    // for a frame with time to spare (the first copy of a frame always goes).
    const bool linear = it->second.opaque && key.centiDegrees == 0 && key.flip == SDL_FLIP_NONE;
    double& perPixel = linear ? linearSecondsPerPixel_ : resampledSecondsPerPixel_;
    const double pixelCount = double(key.width) * key.height * (key.centiDegrees ? 1.5 : 1.0);
    if (buildSeconds_ > 0 && buildSeconds_ + perPixel * pixelCount > copyBudget_) return nullptr;

    const double start = now();
    PictureCopier::Job job;
    job.width = key.width;
    job.height = key.height;
    job.flipX = key.flip & SDL_FLIP_HORIZONTAL;
    job.flipY = key.flip & SDL_FLIP_VERTICAL;
    job.centiDegrees = key.centiDegrees;
    job.linear = linear;
    job.source = sourceRegion(source, key.src);
    SDL_Texture* made = nullptr;
    if (!job.source.pixels.empty()) {
        if (copier_) {
            // Made on a worker; the picture is drawn by SDL until it is taken in.
            job.id = ++lastJob_;
            found->job = job.id;
            const size_t bytes = size_t(key.width) * key.height * 4;
            pendingBytes_ += bytes;
            jobs_[job.id] = PendingCopy{texture, bytes};
            copier_->submit(std::move(job));
            buildSeconds_ += now() - start;
            return nullptr;
        }
        made = takeIn(*found, PictureCopier::make(job));
    }
    const double spent = now() - start;
    buildSeconds_ += spent;
    // What a pixel costs, followed smoothly.
    perPixel = perPixel <= 0 ? spent / pixelCount : 0.7 * perPixel + 0.3 * spent / pixelCount;
    if (made) ++stats_.copiesMade;
    return made;
}

ArgbImage SdlRenderer::sourceRegion(SDL_Texture* source, const SDL_Rect& region) const {
    ArgbImage image;
    int tw = 0, th = 0;
    SDL_QueryTexture(source, nullptr, nullptr, &tw, &th);
    const SDL_Rect& r = region;
    if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > tw || r.y + r.h > th) return image;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(source, nullptr, &pixels, &pitch) != 0) return image;
    image.width = r.w;
    image.height = r.h;
    image.pixels.resize(size_t(r.w) * r.h);
    for (int y = 0; y < r.h; ++y)
        std::memcpy(image.pixels.data() + size_t(y) * r.w,
                    static_cast<const uint8_t*>(pixels) + size_t(r.y + y) * pitch + size_t(r.x) * 4, size_t(r.w) * 4);
    SDL_UnlockTexture(source);
    return image;
}

SDL_Texture* SdlRenderer::takeIn(Derived& copy, const ArgbImage& image) {
    copy.job = 0;
    if (image.pixels.empty()) return nullptr;
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (made && SDL_UpdateTexture(made, nullptr, image.pixels.data(), image.width * 4) != 0) {
        SDL_DestroyTexture(made);
        made = nullptr;
    }
    if (!made) return nullptr;
    copy.texture = made;
    copy.madeWidth = image.width;
    copy.madeHeight = image.height;
    uploads_->derivedBytes += size_t(image.width) * image.height * 4;
    return made;
}

void SdlRenderer::takeInCopies(double budgetSeconds) {
    if (!copier_) return;
    for (PictureCopier::Done& d : copier_->takeFinished())
        finished_.push_back(std::move(d));
    // Taken in a few at a time: each one is a texture to make.
    const double start = now();
    size_t taken = 0;
    for (; taken < finished_.size() && (taken == 0 || now() - start < budgetSeconds); ++taken) {
        PictureCopier::Done& done = finished_[taken];
        auto job = jobs_.find(done.id);
        if (job == jobs_.end()) continue;
        pendingBytes_ -= job->second.bytes;
        Texture2D* texture = job->second.texture;
        jobs_.erase(job);
        auto entry = uploads_->textures.find(texture);
        if (entry == uploads_->textures.end()) continue; // the picture has gone meanwhile
        for (Derived& copy : entry->second.derived)
            if (copy.job == done.id && takeIn(copy, done.image)) ++stats_.copiesMade;
    }
    finished_.erase(finished_.begin(), finished_.begin() + std::ptrdiff_t(taken));
}

void SdlRenderer::forgetUnusedCopies() {
    for (auto& [texture, entry] : uploads_->textures) {
        auto& copies = entry.derived;
        for (size_t i = copies.size(); i-- > 0;) {
            Derived& d = copies[i];
            if (d.lastFrame + (d.texture ? kKeepFrames : 2) >= frame_) continue;
            if (d.texture) {
                SDL_DestroyTexture(d.texture);
                uploads_->derivedBytes -= size_t(d.madeWidth) * d.madeHeight * 4;
            }
            copies.erase(copies.begin() + std::ptrdiff_t(i));
        }
    }
}

bool SdlRenderer::prepare(const RenderQueue& queue, Size designSize, const Rect& surface, double budgetSeconds) {
    if (!renderer_) return true;
    const double start = now();
    buildSeconds_ = 0; // the time here is the caller's budget
    takeInCopies(budgetSeconds);
    const Mapping m = mappingFor(designSize, surface, outputSize());
    for (const Quad& q : queue.quads()) {
        if (now() - start >= budgetSeconds) return false;
        if (!q.texture) continue;
        Placed p;
        if (!place(q, m, p)) continue;
        bool opaque = false;
        SDL_Texture* tex = textureFor(q.texture, opaque);
        if (!tex || !caching_) continue;
        // The copy the frame will draw, if it draws one (see drawQuad).
        const float w = q.size.width, h = q.size.height;
        const SDL_Rect src{roundi(q.texRect.origin.x), roundi(q.texRect.origin.y), roundi(q.texRect.size.width),
                           roundi(q.texRect.size.height)};
        if (std::fabs(p.ai.x * p.aj.x + p.ai.y * p.aj.y) > kAngleEpsilon * p.li * p.lj) continue;
        float angle = std::atan2(p.ai.y, p.ai.x);
        const float jDotNormal = -std::sin(angle) * p.aj.x + std::cos(angle) * p.aj.y;
        int flip = jDotNormal < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
        if (std::fabs(std::fabs(angle) - float(M_PI)) <= kAngleEpsilon) {
            flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
            angle = 0;
        }
        Derived key;
        key.src = src;
        key.flip = flip;
        if (std::fabs(p.ai.y) <= kAngleEpsilon * p.li) {
            key.width = roundi(p.maxX) - roundi(p.minX);
            key.height = roundi(p.maxY) - roundi(p.minY);
            if (key.width == src.w && key.height == src.h && flip == SDL_FLIP_NONE) continue;
        } else {
            if (q.blend == BlendMode::None) continue;
            key.width = roundi(p.li * w);
            key.height = roundi(p.lj * h);
            key.centiDegrees = int(std::lround(double(angle) * 18000.0 / M_PI));
        }
        // Made once it has been asked for on two frames running, as when drawn.
        if (!derivedCopy(q.texture, tex, key) && uploads_->derivedBytes >= kCopyBytesLimit) return true;
    }
    return true;
}

void SdlRenderer::drawQuad(const Quad& q, const Mapping& m) {
    Placed p;
    if (!place(q, m, p)) {
        ++stats_.skipped;
        return;
    }
    const float w = q.size.width, h = q.size.height;
    const SDL_FPoint* corners = p.corners;
    const SDL_FPoint ai = p.ai, aj = p.aj, o = corners[0];
    const float li = p.li, lj = p.lj;
    const float minX = p.minX, maxX = p.maxX, minY = p.minY, maxY = p.maxY;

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
        const SDL_Vertex v[4] = {
            {corners[0], c, {u0, v0}}, {corners[1], c, {u1, v0}}, {corners[2], c, {u0, v1}}, {corners[3], c, {u1, v1}}};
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

    const SDL_Rect src{int(std::lround(q.texRect.origin.x)), int(std::lround(q.texRect.origin.y)),
                       int(std::lround(q.texRect.size.width)), int(std::lround(q.texRect.size.height))};
    // At full resolution a picture drawn scaled, mirrored or turned is drawn
    // from its copy made at that size and turn, when there is one.
    SDL_Texture* copy = nullptr;
    SDL_Rect copyDst{};
    if (caching_ && tex) {
        Derived key;
        key.src = src;
        key.flip = flip;
        if (axisAligned) {
            copyDst = {roundi(minX), roundi(minY), roundi(maxX) - roundi(minX), roundi(maxY) - roundi(minY)};
            key.width = copyDst.w;
            key.height = copyDst.h;
            if (key.width != src.w || key.height != src.h || flip != SDL_FLIP_NONE)
                copy = derivedCopy(q.texture, tex, key);
        } else if (q.blend != BlendMode::None) {
            key.width = roundi(li * w);
            key.height = roundi(lj * h);
            key.centiDegrees = int(std::lround(double(angle) * 18000.0 / M_PI));
            copy = derivedCopy(q.texture, tex, key);
            if (copy) {
                int cw = 0, ch = 0;
                SDL_QueryTexture(copy, nullptr, nullptr, &cw, &ch);
                const float cx = o.x + 0.5f * (w * ai.x + h * aj.x), cy = o.y + 0.5f * (w * ai.y + h * aj.y);
                copyDst = {roundi(cx - 0.5f * float(cw)), roundi(cy - 0.5f * float(ch)), cw, ch};
                // Its corners are transparent: it blends even where the picture is opaque.
                if (blend == SDL_BLENDMODE_NONE) blend = SDL_BLENDMODE_BLEND;
            }
        }
    }

    if (tex) {
        if (copy) tex = copy;
        SDL_SetTextureColorMod(tex, q.color.r, q.color.g, q.color.b);
        SDL_SetTextureAlphaMod(tex, q.color.a);
        SDL_SetTextureBlendMode(tex, blend);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, blend);
        SDL_SetRenderDrawColor(renderer_, q.color.r, q.color.g, q.color.b, q.color.a);
    }
    if (copy) {
        if (copyDst.w > 0 && copyDst.h > 0) SDL_RenderCopy(renderer_, copy, nullptr, &copyDst);
        ++stats_.madeCopies;
        return;
    }

    if (axisAligned) {
        // Whole pixels: edges rounded separately so that neighbours meet.
        const SDL_Rect dst{int(std::lround(minX)), int(std::lround(minY)),
                           int(std::lround(maxX)) - int(std::lround(minX)),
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
        const SDL_Vertex v[4] = {
            {corners[0], c, {0, 0}}, {corners[1], c, {0, 0}}, {corners[2], c, {0, 0}}, {corners[3], c, {0, 0}}};
        static constexpr int indices[6] = {0, 1, 2, 1, 3, 2};
        SDL_RenderGeometry(renderer_, nullptr, v, 4, indices, 6);
        ++stats_.fills;
        return;
    }
    // A picture turned anew each frame has no copy: at full resolution the
    // software renderer turns it smoothly rather than nearest pixel.
    const bool smooth = caching_;
    if (smooth) SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, degrees, nullptr, SDL_RendererFlip(flip));
    if (smooth) SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    ++stats_.rotatedCopies;
}

bool SdlRenderer::savePng(const std::string& path) const {
    if (!renderer_ || path.empty()) return false;
    const Size out = outputSize();
    const bool whole = captureArea_.size.width <= 0 || captureArea_.size.height <= 0;
    const SDL_Rect area = whole ? SDL_Rect{0, 0, int(out.width), int(out.height)}
                                : SDL_Rect{roundi(captureArea_.origin.x), roundi(captureArea_.origin.y),
                                           roundi(captureArea_.size.width), roundi(captureArea_.size.height)};
    const int w = area.w, h = area.h;
    std::unique_ptr<SDL_Surface, SurfaceDeleter> shot(
        SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!shot) {
        logError("cannot capture the screen: %s", SDL_GetError());
        return false;
    }
    if (SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0) {
        log("cannot read the screen back: %s", SDL_GetError());
        return false;
    }
    // A screen has no transparency, whatever a back buffer keeps in alpha.
    auto* rows = static_cast<uint8_t*>(shot->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            rows[size_t(y) * shot->pitch + size_t(x) * 4 + 3] = 255;

    // Encoded at a fast level in memory, then written whole through a new
    // temporary file (never through a link planted under its name).
    std::string png;
    if (!PngEncoder::encodeRgba(rows, w, h, size_t(shot->pitch), png)) {
        logError("cannot write %s: the picture could not be encoded", path.c_str());
        return false;
    }
    if (!FileUtils::writeFileAtomically(path, png)) {
        logError("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

} // namespace engine
