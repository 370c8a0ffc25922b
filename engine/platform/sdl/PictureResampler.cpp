/*
 * Scales and turns pictures by weighted sums of source pixels. Both operations turn the pixels
 * into premultiplied floats, add them up with accumulate and go back to straight ARGB once at the
 * end, so rounding to bytes happens a single time per call. scale works out its weights per axis
 * with tapsFor and applies them in two passes, while turn walks the output and looks up the four
 * source pixels around each point.
 */
#include "engine/platform/sdl/PictureResampler.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Alpha runs from 0 to 1 but the colours stay on the 0 to 255 scale, times alpha: 0x80FF0000 gives
// a = 0.502 and r = 128.
struct Premultiplied {
    float a = 0, r = 0, g = 0, b = 0;
};

// Channels premultiplied by alpha, alpha from 0 to 1.
Premultiplied premultiply(uint32_t p) {
    const float a = float(p >> 24) * (1.0f / 255.0f);
    return {a, float((p >> 16) & 255) * a, float((p >> 8) & 255) * a, float(p & 255) * a};
}

uint32_t straight(const Premultiplied& p) {
    // Less than half a step of alpha would round to 0 anyway, and leaving here keeps the division
    // below away from zero.
    if (p.a <= 0.5f / 255.0f) return 0;
    const float a = std::min(p.a, 1.0f), inv = 1.0f / a;
    auto channel = [inv](float v) { return uint32_t(std::min(v * inv + 0.5f, 255.0f)); };
    return uint32_t(a * 255.0f + 0.5f) << 24 | channel(p.r) << 16 | channel(p.g) << 8 | channel(p.b);
}

// For each output pixel along one axis: the source pixels it takes and their weights.
struct Taps {
    // Output pixel i owns the count[i] entries of index and weight that start at first[i].
    std::vector<int> first, count;
    std::vector<int> index;
    std::vector<float> weight;
};

// The weights of one output pixel add up to 1, apart from rounding. Shrinking 3 pixels to 2 gives
// a step of 1.5: output 0 covers 0 to 1.5 and takes 2/3 of pixel 0 and 1/3 of pixel 1. Growing 2
// to 4 gives a step of 0.5: output 1 has its centre at 0.25 and takes 3/4 of pixel 0 and 1/4 of
// pixel 1.
Taps tapsFor(int sourceLength, int outputLength, bool flip) {
    Taps t;
    const double step = double(sourceLength) / double(outputLength);
    for (int i = 0; i < outputLength; ++i) {
        t.first.push_back(int(t.index.size()));
        auto add = [&](int j, double w) {
            // A tap past the edge repeats the edge pixel instead of being lost, which keeps the
            // sum at 1. Mirroring comes after the clamp, so the weights are the same either way.
            j = std::clamp(j, 0, sourceLength - 1);
            t.index.push_back(flip ? sourceLength - 1 - j : j);
            t.weight.push_back(float(w));
        };
        if (step > 1.0) {
            // Shrinking: the average over the source span the pixel covers.
            const double from = i * step, to = (i + 1) * step;
            for (int j = int(std::floor(from)); j < int(std::ceil(to)); ++j) {
                const double overlap = std::min(to, double(j + 1)) - std::max(from, double(j));
                if (overlap > 0) add(j, overlap / step);
            }
        } else {
            // Growing (or the same size): between the two nearest source pixels.
            const double centre = (i + 0.5) * step - 0.5;
            const int j = int(std::floor(centre));
            const double f = centre - j;
            add(j, 1.0 - f);
            if (f > 0) add(j + 1, f);
        }
        t.count.push_back(int(t.index.size()) - t.first.back());
    }
    return t;
}

void accumulate(Premultiplied& sum, const Premultiplied& p, float w) {
    sum.a += p.a * w;
    sum.r += p.r * w;
    sum.g += p.g * w;
    sum.b += p.b * w;
}

} // namespace

ArgbImage PictureResampler::scale(const uint32_t* src, int pitch, int x, int y, int w, int h, int width, int height,
                                  bool flipX, bool flipY) {
    ArgbImage out;
    // Only the pointer and the sizes are checked; the caller must keep the region inside `src`.
    if (!src || w <= 0 || h <= 0 || width <= 0 || height <= 0) return out;
    const Taps across = tapsFor(w, width, flipX), down = tapsFor(h, height, flipY);
    // Rows first (each source row to the output's width), then columns.
    std::vector<Premultiplied> rows(size_t(h) * width);
    std::vector<Premultiplied> line(w);
    for (int j = 0; j < h; ++j) {
        const uint32_t* row = src + size_t(y + j) * pitch + x;
        for (int i = 0; i < w; ++i)
            line[i] = premultiply(row[i]);
        Premultiplied* dst = rows.data() + size_t(j) * width;
        for (int i = 0; i < width; ++i) {
            Premultiplied sum;
            for (int k = across.first[i], e = k + across.count[i]; k < e; ++k)
                accumulate(sum, line[across.index[k]], across.weight[k]);
            dst[i] = sum;
        }
    }
    out.width = width;
    out.height = height;
    out.pixels.resize(size_t(width) * height);
    std::vector<Premultiplied> sums(width);
    for (int j = 0; j < height; ++j) {
        std::fill(sums.begin(), sums.end(), Premultiplied{});
        for (int k = down.first[j], e = k + down.count[j]; k < e; ++k) {
            const Premultiplied* row = rows.data() + size_t(down.index[k]) * width;
            const float wk = down.weight[k];
            for (int i = 0; i < width; ++i)
                accumulate(sums[i], row[i], wk);
        }
        uint32_t* dst = out.pixels.data() + size_t(j) * width;
        for (int i = 0; i < width; ++i)
            dst[i] = straight(sums[i]);
    }
    return out;
}

ArgbImage PictureResampler::turn(const ArgbImage& image, double degrees) {
    ArgbImage out;
    const int w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return out;
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    // The box of the turned corners plus one pixel on each side. The 1e-6 stops rounding noise in
    // the sine and cosine from adding another: 4 x 2 turned by 90 degrees gives 4 x 6, not 5 x 7.
    out.width = int(std::ceil(std::fabs(w * c) + std::fabs(h * s) - 1e-6)) + 2;
    out.height = int(std::ceil(std::fabs(w * s) + std::fabs(h * c) - 1e-6)) + 2;
    out.pixels.assign(size_t(out.width) * out.height, 0);
    std::vector<Premultiplied> source(size_t(w) * h);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = premultiply(image.pixels[i]);
    auto at = [&](int i, int j) -> Premultiplied {
        // Transparent rather than clamped as in tapsFor: this is what fades the edge.
        if (i < 0 || j < 0 || i >= w || j >= h) return {};
        return source[size_t(j) * w + i];
    };
    const double ox = out.width / 2.0, oy = out.height / 2.0, cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // The output pixel's centre, turned back into the picture (y down).
            const double px = x + 0.5 - ox, py = y + 0.5 - oy;
            // Subtracting 0.5 goes from pixel centres to indices. In the 4 x 2 example, output (1,
            // 1) has px = -0.5 and py = -1.5, so u = 0 and v = 1: the bottom left pixel moves to
            // the top left.
            const double u = c * px + s * py + cx - 0.5, v = -s * px + c * py + cy - 0.5;
            // Here none of the four neighbours can contribute, so the pixel keeps the 0 it was
            // filled with.
            if (u <= -1 || v <= -1 || u >= w || v >= h) continue;
            // floor, not a plain cast, because u and v can lie between -1 and 0: -0.5 must give
            // index -1 with a fraction of 0.5.
            const int i = int(std::floor(u)), j = int(std::floor(v));
            const float fu = float(u - i), fv = float(v - j);
            Premultiplied sum;
            accumulate(sum, at(i, j), (1 - fu) * (1 - fv));
            accumulate(sum, at(i + 1, j), fu * (1 - fv));
            accumulate(sum, at(i, j + 1), (1 - fu) * fv);
            accumulate(sum, at(i + 1, j + 1), fu * fv);
            out.pixels[size_t(y) * out.width + x] = straight(sum);
        }
    }
    return out;
}

} // namespace engine
