#pragma once
// A picture in memory: RGBA pixels (straight alpha, rows from the top) and,
// once a renderer has drawn it, that renderer's copy. A picture from a PNG
// file can be made from the file's header alone: its size is known at once,
// its pixels are decoded when first asked for (most pictures of a headless run
// are never drawn).
#include "engine/base/Ref.h"
#include "engine/base/Size.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class PicturePrefetcher;

class Texture2D : public Ref {
public:
    // No picture file is decoded beyond this on a side (the file is damaged).
    static constexpr int kMaxSide = 4096;
    // Decodes a PNG (or any format SDL_image reads); null on failure (logged),
    // also for a picture beyond `maxWidth` x `maxHeight` (a PNG's header is
    // read first: such a picture is never decoded).
    static Texture2D* createWithImageFile(const std::string& fullPath, int maxWidth = kMaxSide,
                                          int maxHeight = kMaxSide);
    // The same, but a PNG file is only decoded when its pixels are first asked
    // for; null when the file does not exist. A file that then fails to decode
    // is logged and shows as transparent; a PNG whose header is beyond
    // kMaxSide gives null (logged). Pixels decoded ahead of time by
    // `prefetched` are taken from it instead of decoding the file again.
    static Texture2D* createWithImageFileDeferred(const std::string& fullPath,
                                                  std::shared_ptr<PicturePrefetcher> prefetched = nullptr);
    // Decodes a picture file into RGBA pixels without logging or touching any
    // engine object, so that worker threads may call it; false on failure.
    static bool decodeFile(const std::string& fullPath, int& width, int& height, std::vector<uint8_t>& rgba);
    // Readies the decoder on the main thread before workers use decodeFile.
    static void prepareDecoding();
    // The width and height in a PNG file's header; false when it has none or
    // they are beyond kMaxSide.
    static bool readPngSize(const std::string& fullPath, int& width, int& height);
    static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba);
    // Copies an SDL surface of any format (the caller keeps it); null on failure
    // (logged, naming `what`).
    static Texture2D* createWithSurface(SDL_Surface* surface, const std::string& what);
    ~Texture2D() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    const std::vector<uint8_t>& pixels() const;
    // Decodes the pixels of those of `textures` that are still to be decoded
    // from their files (and held by no renderer) at once, on several threads,
    // taking them in order up to kBatchBytes of pixels (the rest decode when
    // first asked for). A file that fails is left to pixels(), which logs it.
    static void decodeTogether(const std::vector<const Texture2D*>& textures);
    static constexpr size_t kBatchBytes = size_t(8) << 20;
    bool isDecoded() const { return !deferred_; }
    // Frees the pixels of a picture read from a file once a renderer holds its
    // own copy (a picture is otherwise in memory twice); should they be asked
    // for again, they are decoded from the file again. Pictures made from
    // pixels keep them.
    void releaseFilePixels() const;
    const std::string& getPath() const { return path_; }
    // RGBA of one pixel, (0,0) the top-left.
    uint32_t pixelAt(int x, int y) const;

    // A renderer's own copy of the pixels, freed with the texture.
    void* backendHandle() const { return handle_; }
    void setBackendHandle(void* handle, std::function<void(void*)> release);
    void dropBackendHandle();

private:
    friend struct RefFactory;
    Texture2D() = default;
    int width_ = 0, height_ = 0;
    mutable std::vector<uint8_t> rgba_;
    mutable bool deferred_ = false;                         // rgba_ is still to be decoded from path_
    mutable std::shared_ptr<PicturePrefetcher> prefetched_; // may hold path_ decoded ahead
    std::string path_;
    void* handle_ = nullptr;
    std::function<void(void*)> releaseHandle_;
};

} // namespace engine
