/*
 * Turns picture files, SDL surfaces and raw pixels into textures, and decides when a file's pixels
 * are decoded. PNG files go through PngDecoder with a size limit, other formats through SDL_image;
 * both end in decodePicture. A deferred texture starts with its size and path, and pixels() fills
 * the buffer on first use, from the prefetcher if it has them, else from the file. decodeTogether
 * does the same ahead of time for a batch, and releaseFilePixels puts a file's texture back into
 * the deferred state. The deferred_ flag ties these together: while it is set, rgba_ holds nothing
 * usable.
 */
#include "engine/content/Texture2D.h"

#include "engine/base/Log.h"
#include "engine/content/PicturePrefetcher.h"
#include "engine/content/PngDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace engine {

namespace {
// The picture of a PNG file within `maxWidth` x `maxHeight`, or the outcome
// that refused it; other formats go to SDL_image whole.
PngDecoder::Outcome decodePicture(const std::string& path, int maxWidth, int maxHeight, int& width, int& height,
                                  std::vector<uint8_t>& rgba, std::string& why);
} // namespace

Texture2D* Texture2D::createWithImageFile(const std::string& fullPath, int maxWidth, int maxHeight) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string why;
    if (decodePicture(fullPath, maxWidth, maxHeight, w, h, rgba, why) != PngDecoder::Outcome::Decoded) {
        logError("cannot decode image %s: %s", fullPath.c_str(), why.c_str());
        return nullptr;
    }
    // The path is set afterwards because createWithPixels leaves it empty, and releaseFilePixels
    // frees the pixels of textures that have one.
    Texture2D* t = createWithPixels(w, h, std::move(rgba));
    t->path_ = fullPath;
    return t;
}

namespace {
// RGBA rows of any SDL surface, tightly packed; false when it cannot be converted.
// A surface in that format already (what the PNG decoder gives for most
// pictures) is copied from directly: a converted copy would hold the picture a
// third time while it is decoded.
bool rgbaOf(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& pixels) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order, which is the layout
    // pixelAt reads.
    const bool convert = surface->format->format != SDL_PIXELFORMAT_RGBA32;
    SDL_Surface* rgba = convert ? SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0) : surface;
    if (!rgba) return false;
    width = rgba->w;
    height = rgba->h;
    pixels.resize(size_t(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may exceed its width times 4: rows 3 pixels wide
    // take 12 bytes but may start 16 apart.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels.data() + size_t(y) * rgba->w * 4,
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, size_t(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
    if (convert) SDL_FreeSurface(rgba);
    return true;
}

PngDecoder::Outcome decodePicture(const std::string& path, int maxWidth, int maxHeight, int& width, int& height,
                                  std::vector<uint8_t>& rgba, std::string& why) {
    if (PngDecoder::isPng(path)) {
        const PngDecoder::Outcome outcome = PngDecoder::decode(path, maxWidth, maxHeight, width, height, rgba);
        // The decoder's width and height are what the file claims here, not the size of anything
        // held in rgba.
        if (outcome == PngDecoder::Outcome::TooLarge)
            why = "it claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                  std::to_string(maxWidth) + " x " + std::to_string(maxHeight);
        else if (outcome != PngDecoder::Outcome::Decoded)
            why = PngDecoder::describe(outcome);
        return outcome;
    }
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        why = IMG_GetError();
        return PngDecoder::Outcome::NotAPicture;
    }
    bool ok = false;
    try {
        ok = rgbaOf(loaded, width, height, rgba);
    } catch (const std::bad_alloc&) {
        // Swapping with an empty vector gives the memory back at once, where clear() would keep
        // the capacity.
        std::vector<uint8_t>().swap(rgba);
        SDL_FreeSurface(loaded);
        why = PngDecoder::describe(PngDecoder::Outcome::NoMemory);
        return PngDecoder::Outcome::NoMemory;
    }
    SDL_FreeSurface(loaded);
    if (!ok) {
        why = SDL_GetError();
        return PngDecoder::Outcome::NotAPicture;
    }
    // SDL_image hands over a whole surface, so for these formats the limit is checked after
    // decoding, and the pixels are dropped again.
    if (width > maxWidth || height > maxHeight) {
        std::vector<uint8_t>().swap(rgba);
        why = "larger than " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight);
        return PngDecoder::Outcome::TooLarge;
    }
    return PngDecoder::Outcome::Decoded;
}
} // namespace

// Leaves width and height untouched when it answers false.
bool Texture2D::readPngSize(const std::string& path, int& width, int& height) {
    PngDecoder::Header header;
    if (!PngDecoder::readHeader(path, header) || header.width > kMaxSide || header.height > kMaxSide) return false;
    width = header.width;
    height = header.height;
    return true;
}

void Texture2D::prepareDecoding() { IMG_Init(IMG_INIT_PNG); }

bool Texture2D::decodeFile(const std::string& fullPath, int& width, int& height, std::vector<uint8_t>& rgba) {
    std::string why;
    return decodePicture(fullPath, kMaxSide, kMaxSide, width, height, rgba, why) == PngDecoder::Outcome::Decoded;
}

Texture2D* Texture2D::createWithImageFileDeferred(const std::string& fullPath,
                                                  std::shared_ptr<PicturePrefetcher> prefetched) {
    PngDecoder::Header header;
    // No readable PNG header: another format, or no usable file. Both are settled at once by the
    // full decode, which logs a failure.
    if (!PngDecoder::readHeader(fullPath, header)) return createWithImageFile(fullPath);
    if (header.width > kMaxSide || header.height > kMaxSide) {
        // A damaged file: what it claims is never allocated.
        logError("cannot decode image %s: it claims %d x %d pixels, more than %d on a side", fullPath.c_str(),
                 header.width, header.height, kMaxSide);
        return nullptr;
    }
    Texture2D* t = makeAutoreleased<Texture2D>();
    t->width_ = header.width;
    t->height_ = header.height;
    t->path_ = fullPath;
    t->deferred_ = true;
    t->prefetched_ = std::move(prefetched);
    return t;
}

const std::vector<uint8_t>& Texture2D::pixels() const {
    if (!deferred_) return rgba_;
    // Cleared before the attempt, so a file that fails is logged once and stays transparent
    // instead of being decoded again on each call.
    deferred_ = false;
    // Moved out of the member so that this texture's share in the prefetcher ends with this call,
    // whether or not it had the picture.
    std::shared_ptr<PicturePrefetcher> prefetched = std::move(prefetched_);
    if (prefetched && prefetched->take(path_, width_, height_, rgba_)) return rgba_;
    // At most the size it had when it was loaded: a file that grew since is not decoded.
    int w = 0, h = 0;
    std::string why;
    const PngDecoder::Outcome outcome = decodePicture(path_, width_, height_, w, h, rgba_, why);
    if (outcome == PngDecoder::Outcome::Decoded && (w != width_ || h != height_))
        why = "it changed its size since it was loaded";
    if (outcome != PngDecoder::Outcome::Decoded || w != width_ || h != height_) {
        logError("cannot decode image %s: %s; shown transparent", path_.c_str(), why.c_str());
        std::vector<uint8_t>().swap(rgba_);
    }
    // After a failure the buffer is empty, and growing it fills it with zeros, which is
    // transparent black. Callers thus always get width * height * 4 bytes.
    rgba_.resize(size_t(width_) * height_ * 4);
    return rgba_;
}

void Texture2D::decodeTogether(const std::vector<const Texture2D*>& textures) {
    std::vector<const Texture2D*> due;
    size_t bytes = 0;
    for (const Texture2D* t : textures) {
        // A texture listed twice must be taken once, or two results would be decoded for it and
        // its bytes counted twice.
        if (!t->deferred_ || t->handle_ || std::find(due.begin(), due.end(), t) != due.end()) continue;
        if (t->prefetched_) {
            // Decoded ahead: taken from the store as pixels() would.
            std::shared_ptr<PicturePrefetcher> prefetched = std::move(t->prefetched_);
            if (prefetched->take(t->path_, t->width_, t->height_, t->rgba_)) {
                t->deferred_ = false;
                continue;
            }
        }
        const size_t size = size_t(t->width_) * size_t(t->height_) * 4;
        // The budget is 8388608 bytes: two 1024 x 1024 pictures of 4194304 bytes fill it exactly,
        // and a 2048 x 2048 one is always left to pixels().
        if (bytes + size > kBatchBytes) continue; // a smaller one further on may still fit
        bytes += size;
        due.push_back(t);
    }
    if (due.size() < 2) return; // nothing to share: pixels() decodes it when asked
    struct Result {
        std::vector<uint8_t> rgba;
        bool ok = false;
    };
    std::vector<Result> results(due.size());
    // Workers touch only their own results and the files' paths and sizes.
    std::atomic<size_t> next{0};
    auto work = [&] {
        // fetch_add hands each index to one worker, so no two write the same result and a quick
        // worker simply takes more.
        for (size_t i; (i = next.fetch_add(1)) < due.size();) {
            int w = 0, h = 0;
            std::string why;
            results[i].ok = decodePicture(due[i]->path_, due[i]->width_, due[i]->height_, w, h, results[i].rgba, why) ==
                                PngDecoder::Outcome::Decoded &&
                            w == due[i]->width_ && h == due[i]->height_;
        }
    };
#ifdef __EMSCRIPTEN__
    work(); // the page has one thread
#else
    // The count includes the calling thread: three pictures on eight cores give 3, hence two
    // helpers. hardware_concurrency may answer 0 when unknown, which becomes 2.
    const unsigned threads =
        std::min<unsigned>({4u, unsigned(due.size()), std::max(2u, std::thread::hardware_concurrency())});
    std::vector<std::thread> helpers;
    try {
        for (unsigned i = 1; i < threads; ++i)
            helpers.emplace_back(work);
    } catch (const std::system_error&) {
        // No thread to be had: this one decodes them all.
    }
    work();
    // Joined before the results are read, and before the locals that the workers use by reference
    // go away.
    for (std::thread& t : helpers)
        t.join();
#endif
    // Textures are changed here on the calling thread alone. One that failed keeps deferred_ set,
    // so pixels() tries the file again and logs the reason.
    for (size_t i = 0; i < due.size(); ++i) {
        if (!results[i].ok) continue;
        due[i]->rgba_ = std::move(results[i].rgba);
        due[i]->deferred_ = false;
    }
}

void Texture2D::releaseFilePixels() const {
    // Without a path there is nothing to decode from again, so such pixels stay. Data pointers
    // taken from pixels() earlier are invalid after this.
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
    // Makes the buffer fit the size: missing bytes become zero and surplus ones are cut, so
    // pixelAt stays within it.
    t->rgba_.resize(size_t(width) * height * 4);
    return t;
}

Texture2D::~Texture2D() { dropBackendHandle(); }

uint32_t Texture2D::pixelAt(int x, int y) const {
    // Tested before pixels() is called, so a point outside answers 0 without decoding a deferred
    // picture.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const uint8_t* p = pixels().data() + (size_t(y) * width_ + x) * 4;
    // Red ends up in the highest byte and alpha in the lowest: opaque red is 0xFF0000FF.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void Texture2D::setBackendHandle(void* handle, std::function<void(void*)> release) {
    dropBackendHandle();
    handle_ = handle;
    releaseHandle_ = std::move(release);
}

// Clears both members after the release, so a second call, such as the destructor's, does not free
// the handle twice.
void Texture2D::dropBackendHandle() {
    if (handle_ && releaseHandle_) releaseHandle_(handle_);
    handle_ = nullptr;
    releaseHandle_ = nullptr;
}

} // namespace engine
