#include "engine/content/PngEncoder.h"

#include "engine/base/Log.h"

#include <png.h>

#include <csetjmp>
#include <new>

namespace engine {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void noFlush(png_structp) {}

void pngError(png_structp, png_const_charp message) { logError("cannot encode a PNG: %s", message); }

void pngWarning(png_structp, png_const_charp message) { logWarning("PNG encoder: %s", message); }

// libpng reports errors by a long jump back here, so this frame holds nothing
// with a destructor.
bool encode(png_structp png, png_infop info, const uint8_t* pixels, int width, int height, size_t pitch,
            std::string* out, int level) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, appendBytes, noFlush);
    png_set_compression_level(png, level);
    // At a fast level the filter search costs more than it saves; the
    // difference to the row above keeps flat areas cheap to compress.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + size_t(y) * pitch);
    png_write_end(png, info);
    return true;
}

} // namespace

bool PngEncoder::encodeRgba(const uint8_t* pixels, int width, int height, size_t pitch, std::string& out, int level) {
    out.clear();
    if (!pixels || width <= 0 || height <= 0 || pitch < size_t(width) * 4) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    const bool ok = info && encode(png, info, pixels, width, height, pitch, &out, level);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) out.clear();
    return ok;
}

} // namespace engine
