#include "engine/content/PngDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#ifdef LUSTRAFEL_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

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

// Whether the bytes are whole chunks up to an end chunk. SDL_image's reader
// does not notice the end of its input, so a file cut short inside a chunk
// would have libpng read stale bytes for ever; such a file never reaches it.
bool wholeChunks(const std::vector<unsigned char>& bytes) {
    for (size_t pos = 8; pos + 12 <= bytes.size();) {
        const size_t length = be32(bytes.data() + pos);
        if (length > bytes.size() - pos - 12) return false;
        if (std::memcmp(bytes.data() + pos + 4, "IEND", 4) == 0) return true;
        pos += 12 + length;
    }
    return false;
}

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Decodes PNG bytes through SDL_image into tightly packed RGBA rows.
bool decodeWithSdlImage(const std::vector<unsigned char>& bytes, int& width, int& height, std::vector<uint8_t>& rgba) {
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

#ifdef LUSTRAFEL_HAVE_LIBDEFLATE
// The fast way for the common kind of file (8 bits a channel, RGBA or RGB,
// not interlaced): the compressed data inflated in one call, the rows
// unfiltered in place. Gives exactly what libpng gives. Other kinds and
// anything this does not know are left to SDL_image (Unknown).
enum class Fast { Decoded, Damaged, Unknown };

uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    const int p = int(a) + int(b) - int(c);
    const int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Undoes one row's filter: `cur` (filtered) into `out`, which may lie at or
// before `cur` in the same buffer (each byte is read before it can be
// overwritten); `prev` is the row above, already unfiltered (null for the first).
template <int Bpp> bool unfilterRow(int filter, const uint8_t* cur, uint8_t* out, const uint8_t* prev, size_t n) {
    switch (filter) {
    case 0:
        std::memmove(out, cur, n);
        return true;
    case 1:
        for (size_t i = 0; i < n; ++i)
            out[i] = uint8_t(cur[i] + (i >= Bpp ? out[i - Bpp] : 0));
        return true;
    case 2:
        if (!prev)
            std::memmove(out, cur, n);
        else
            for (size_t i = 0; i < n; ++i)
                out[i] = uint8_t(cur[i] + prev[i]);
        return true;
    case 3:
        for (size_t i = 0; i < n; ++i) {
            const int left = i >= Bpp ? out[i - Bpp] : 0, up = prev ? prev[i] : 0;
            out[i] = uint8_t(cur[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        for (size_t i = 0; i < n; ++i) {
            const uint8_t left = i >= Bpp ? out[i - Bpp] : 0, up = prev ? prev[i] : 0,
                          corner = prev && i >= Bpp ? prev[i - Bpp] : 0;
            out[i] = uint8_t(cur[i] + paeth(left, up, corner));
        }
        return true;
    }
    return false;
}

template <int Bpp> bool unfilterAll(uint8_t* raw, uint8_t* out, size_t height, size_t stride) {
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* cur = raw + y * (stride + 1);
        uint8_t* row = out + y * stride;
        if (!unfilterRow<Bpp>(cur[0], cur + 1, row, y ? row - stride : nullptr, stride)) return false;
    }
    return true;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

Fast decodeFast(const std::vector<unsigned char>& bytes, const PngDecoder::Header& header, std::vector<uint8_t>& rgba) {
    if (header.bitDepth != 8 || (header.colourType != 6 && header.colourType != 2) || header.interlace != 0 ||
        bytes[26] != 0 || bytes[27] != 0)
        return Fast::Unknown;
    // The chunks after the header: the image data gathered, the others passed over.
    std::vector<std::pair<const unsigned char*, size_t>> parts;
    size_t compressed = 0;
    bool ended = false;
    for (size_t pos = 8; pos + 12 <= bytes.size();) {
        const unsigned char* at = bytes.data() + pos;
        const size_t length = be32(at);
        if (length > bytes.size() - pos - 12) return Fast::Damaged;
        const bool critical = !(at[4] & 0x20);
        if (critical && uint32_t(libdeflate_crc32(0, at + 4, length + 4)) != be32(at + 8 + length))
            return Fast::Damaged;
        if (std::memcmp(at + 4, "IDAT", 4) == 0) {
            parts.emplace_back(at + 8, length);
            compressed += length;
        } else if (std::memcmp(at + 4, "IEND", 4) == 0) {
            ended = true;
            break;
        } else if (std::memcmp(at + 4, "tRNS", 4) == 0 ||
                   (critical && std::memcmp(at + 4, "IHDR", 4) != 0 && std::memcmp(at + 4, "PLTE", 4) != 0)) {
            return Fast::Unknown; // a colour key, or a chunk this does not know
        }
        pos += 12 + length;
    }
    if (!ended || parts.empty()) return Fast::Unknown;
    std::vector<unsigned char> joined;
    const unsigned char* data = parts.front().first;
    if (parts.size() > 1) {
        joined.reserve(compressed);
        for (const auto& [p, n] : parts)
            joined.insert(joined.end(), p, p + n);
        data = joined.data();
    }
    const size_t channels = header.colourType == 6 ? 4 : 3;
    const size_t w = size_t(header.width), h = size_t(header.height), stride = w * channels;
    const size_t rawBytes = h * (stride + 1);
    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(libdeflate_alloc_decompressor());
    if (!inflater) throw std::bad_alloc();
    // RGBA is unfiltered where it was inflated; RGB into a second buffer, then widened.
    std::vector<uint8_t> raw;
    std::vector<uint8_t>& target = channels == 4 ? rgba : raw;
    target.resize(rawBytes);
    size_t inflated = 0;
    const libdeflate_result r =
        libdeflate_zlib_decompress(inflater.get(), data, compressed, target.data(), rawBytes, &inflated);
    if (r != LIBDEFLATE_SUCCESS || inflated != rawBytes) return Fast::Damaged;
    std::vector<unsigned char>().swap(joined);
    const bool ok = channels == 4 ? unfilterAll<4>(target.data(), target.data(), h, stride)
                                  : unfilterAll<3>(target.data(), target.data(), h, stride);
    if (!ok) return Fast::Damaged;
    if (channels == 4) {
        rgba.resize(w * h * 4);
        return Fast::Decoded;
    }
    rgba.resize(w * h * 4);
    for (size_t i = 0; i < w * h; ++i) {
        rgba[i * 4] = raw[i * 3];
        rgba[i * 4 + 1] = raw[i * 3 + 1];
        rgba[i * 4 + 2] = raw[i * 3 + 2];
        rgba[i * 4 + 3] = 0xff;
    }
    return Fast::Decoded;
}
#endif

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

PngDecoder::Outcome PngDecoder::decode(const std::string& path, int maxWidth, int maxHeight, int& width, int& height,
                                       std::vector<uint8_t>& rgba) {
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
#ifdef LUSTRAFEL_HAVE_LIBDEFLATE
        switch (decodeFast(bytes, header, rgba)) {
        case Fast::Decoded:
            return Outcome::Decoded;
        case Fast::Damaged:
            std::vector<uint8_t>().swap(rgba);
            return Outcome::NotAPicture;
        case Fast::Unknown:
            break;
        }
#endif
        int w = 0, h = 0;
        if (!wholeChunks(bytes) || !decodeWithSdlImage(bytes, w, h, rgba) || w != width || h != height) {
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
    case Outcome::Decoded:
        return "decoded";
    case Outcome::NotAPicture:
        return "not a PNG picture";
    case Outcome::TooLarge:
        return "too large";
    case Outcome::NoMemory:
        return "no memory for its pixels";
    }
    return "";
}

} // namespace engine
