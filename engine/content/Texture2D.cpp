#include "engine/content/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/content/PicturePrefetcher.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstring>
#include <fstream>

namespace engine {

Texture2D* Texture2D::createWithImageFile(const std::string& fullPath) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        logError("cannot decode image %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    Texture2D* t = createWithSurface(loaded, fullPath);
    SDL_FreeSurface(loaded);
    if (t) t->path_ = fullPath;
    return t;
}

namespace {
// RGBA rows of any SDL surface, tightly packed; false when it cannot be converted.
// A surface in that format already (what the PNG decoder gives for most
// pictures) is copied from directly: a converted copy would hold the picture a
// third time while it is decoded.
bool rgbaOf(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& pixels) {
    const bool convert = surface->format->format != SDL_PIXELFORMAT_RGBA32;
    SDL_Surface* rgba = convert ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0) : surface;
    if (!rgba) return false;
    width = rgba->w;
    height = rgba->h;
    pixels.resize(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + size_t(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    if (convert) SDL_FreeSurface(rgba);
    return true;
}
} // namespace

bool Texture2D::readPngSize(const std::string& path, int& width, int& height) {
    unsigned char head[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; };
    const uint32_t w = be32(head + 16), h = be32(head + 20);
    // Sizes a decoder would refuse anyway are left to it.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = int(w);
    height = int(h);
    return true;
}

void Texture2D::prepareDecoding() { IMG_Init(IMG_INIT_PNG); }

bool Texture2D::decodeFile(const std::string& fullPath, int& width, int& height, std::vector<uint8_t>& rgba) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) return false;
    const bool ok = rgbaOf(loaded, width, height, rgba);
    SDL_FreeSurface(loaded);
    return ok;
}

Texture2D* Texture2D::createWithImageFileDeferred(const std::string& fullPath,
                                                  std::shared_ptr<PicturePrefetcher> prefetched) {
    int w = 0, h = 0;
    if (!readPngSize(fullPath, w, h)) return createWithImageFile(fullPath);
    Texture2D* t = makeAutoreleased<Texture2D>();
    t->width_ = w;
    t->height_ = h;
    t->path_ = fullPath;
    t->deferred_ = true;
    t->prefetched_ = std::move(prefetched);
    return t;
}

const std::vector<uint8_t>& Texture2D::pixels() const {
    if (!deferred_) return rgba_;
    deferred_ = false;
    std::shared_ptr<PicturePrefetcher> prefetched = std::move(prefetched_);
    if (prefetched && prefetched->take(path_, width_, height_, rgba_)) return rgba_;
    RefPtr<Texture2D> decoded(createWithImageFile(path_));
    if (decoded && decoded->width_ == width_ && decoded->height_ == height_)
        rgba_ = std::move(decoded->rgba_);
    else if (decoded)
        log("image %s changed its size since it was loaded; shown transparent", path_.c_str());
    rgba_.resize(size_t(width_) * height_ * 4);
    return rgba_;
}

void Texture2D::releaseFilePixels() const {
    if (path_.empty() || deferred_) return;
    std::vector<uint8_t>().swap(rgba_);
    deferred_ = true;
}

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface, const std::string& what) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    if (!rgbaOf(surface, w, h, pixels)) {
        log("cannot convert %s: %s", what.c_str(), SDL_GetError());
        return nullptr;
    }
    return createWithPixels(w, h, std::move(pixels));
}

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    Texture2D* t = makeAutoreleased<Texture2D>();
    t->width_ = width;
    t->height_ = height;
    t->rgba_ = std::move(rgba);
    t->rgba_.resize(size_t(width) * height * 4);
    return t;
}

Texture2D::~Texture2D() { dropBackendHandle(); }

uint32_t Texture2D::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = pixels().data() + (size_t(y) * width_ + x) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> release) {
    dropBackendHandle();
    handle_ = handle;
    releaseHandle_ = std::move(release);
}

void Texture2D::dropBackendHandle() {
    if (handle_ && releaseHandle_) releaseHandle_(handle_);
    handle_ = nullptr;
    releaseHandle_ = nullptr;
}

} // namespace engine
