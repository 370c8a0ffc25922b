#pragma once
// Pictures made once for the size and turn they are drawn at, so that the
// software renderer only copies them: scaled (area average when shrinking,
// bilinear when growing) and turned (bilinear, with a soft one-pixel edge),
// both in premultiplied alpha so that transparent pixels bleed no colour.
// Pixels are 32-bit ARGB with straight alpha, as SDL's ARGB8888.
#include <cstdint>
#include <vector>

namespace engine {

struct ArgbImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // rows from the top, no padding
};

class PictureResampler {
public:
    // The region (x, y, w, h) of `src` (rows `pitch` pixels apart) scaled to
    // width x height, mirrored as asked. Empty when a size is not positive.
    static ArgbImage scale(const uint32_t* src, int pitch, int x, int y, int w, int h, int width, int height,
                           bool flipX, bool flipY);
    // `image` turned clockwise by `degrees` about its centre, in the smallest
    // box that holds it plus a pixel of soft edge on each side; the turned
    // image's centre is the box's centre.
    static ArgbImage turn(const ArgbImage& image, double degrees);
};

} // namespace engine
