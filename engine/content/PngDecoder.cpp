#include "engine/content/PngDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

namespace engine {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr size_t kHeaderBytes = 33; // signature, IHDR length, type, 13 bytes of data, CRC

uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The header from the first bytes of a file; false when they are no PNG's.
bool parseHeader(const unsigned char* data, size_t size, PngDecoder::Header& header) {
    if (size < kHeaderBytes || std::memcmp(data, kSignature, 8) != 0 || be32(data + 8) != 13 ||
        std::memcmp(data + 12, "IHDR", 4) != 0)
        return false;
    const uint32_t w = be32(data + 16), h = be32(data + 20);
    // Sizes beyond 2^31 are invalid PNG; they are kept out of int.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
    header.width = int(w);
    header.height = int(h);
    header.bitDepth = data[24];
    header.colourType = data[25];
    header.interlace = data[28];
    return true;
}

// The whole file, when it holds at most `limit` bytes.
bool readFile(const std::string& path, size_t limit, std::vector<unsigned char>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0 || uint64_t(size) > limit) return false;
    bytes.resize(size_t(size));
    in.seekg(0);
    return bool(in.read(reinterpret_cast<char*>(bytes.data()), size));
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Decodes PNG bytes through SDL_image into tightly packed RGBA rows.
bool decodeWithSdlImage(const std::vector<unsigned char>& bytes, int& width, int& height,
                        std::vector<uint8_t>& rgba) {
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!source) return false;
    SurfacePtr loaded(IMG_LoadTyped_RW(source, 1, "PNG"));
    if (!loaded) return false;
    SurfacePtr converted;
    SDL_Surface* surface = loaded.get();
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) return false;
        loaded.reset(); // not held twice while copied
        surface = converted.get();
    }
    width = surface->w;
    height = surface->h;
    rgba.resize(size_t(surface->w) * surface->h * 4);
    SDL_LockSurface(surface);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(rgba.data() + size_t(y) * surface->w * 4,
                    static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch, size_t(surface->w) * 4);
    SDL_UnlockSurface(surface);
    return true;
}

} // namespace

bool PngDecoder::readHeader(const std::string& path, Header& header) {
    unsigned char head[kHeaderBytes];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    return parseHeader(head, sizeof head, header);
}

bool PngDecoder::isPng(const std::string& path) {
    unsigned char head[8];
    std::ifstream in(path, std::ios::binary);
    return in.read(reinterpret_cast<char*>(head), sizeof head) && std::memcmp(head, kSignature, 8) == 0;
}

PngDecoder::Outcome PngDecoder::decode(const std::string& path, int maxWidth, int maxHeight, int& width,
                                       int& height, std::vector<uint8_t>& rgba) {
    try {
        Header header;
        if (!readHeader(path, header)) return Outcome::NotAPicture;
        width = header.width;
        height = header.height;
        if (header.width > maxWidth || header.height > maxHeight) return Outcome::TooLarge;
        // A file larger than the raw pixels of its size at 16 bits a channel,
        // and a megabyte of other chunks, is no picture of that size.
        const size_t limit = size_t(header.width) * size_t(header.height) * 8 + size_t(header.height) + (1u << 20);
        std::vector<unsigned char> bytes;
        if (!readFile(path, limit, bytes)) return Outcome::NotAPicture;
        // The header read again from the bytes decoded: the file may have changed since.
        if (!parseHeader(bytes.data(), bytes.size(), header) || header.width != width || header.height != height)
            return Outcome::NotAPicture;
        int w = 0, h = 0;
        if (!decodeWithSdlImage(bytes, w, h, rgba) || w != width || h != height) {
            std::vector<uint8_t>().swap(rgba);
            return Outcome::NotAPicture;
        }
        return Outcome::Decoded;
    } catch (const std::bad_alloc&) {
        std::vector<uint8_t>().swap(rgba);
        return Outcome::NoMemory;
    }
}

const char* PngDecoder::describe(Outcome outcome) {
    switch (outcome) {
    case Outcome::Decoded: return "decoded";
    case Outcome::NotAPicture: return "not a PNG picture";
    case Outcome::TooLarge: return "too large";
    case Outcome::NoMemory: return "no memory for its pixels";
    }
    return "";
}

} // namespace engine
