#pragma once
// Writes pictures as PNG files' bytes (libpng), with the compression level
// chosen by the caller: a screen capture wants a fast level more than the
// smallest file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class PngEncoder {
public:
    // zlib's fastest level: on a screen of the game about four times faster
    // than libpng's defaults, for a file about a seventh larger.
    static constexpr int kFastLevel = 1;

    // RGBA pixels, `pitch` bytes from one row to the next, as a PNG in `out`
    // (colour type RGBA, 8 bits). False (logged) when libpng refuses.
    static bool encodeRgba(const uint8_t* pixels, int width, int height, size_t pitch, std::string& out,
                           int level = kFastLevel);
};

} // namespace engine
