#pragma once
// Reads PNG files into RGBA pixels (straight alpha, rows from the top). The
// size in the header is checked against the caller's limit before anything
// is allocated for the pixels, so a file that claims a huge picture (or
// holds one that compresses small) costs nothing but the reading of its
// header. Uses no engine object and logs nothing: worker threads call it.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PngDecoder {
public:
    struct Header {
        int width = 0, height = 0;
        int bitDepth = 0, colourType = 0, interlace = 0;
    };
    // The header of a PNG file; false when the file does not start as one.
    static bool readHeader(const std::string& path, Header& header);
    static bool isPng(const std::string& path);

    enum class Outcome { Decoded, NotAPicture, TooLarge, NoMemory };
    // Decodes the file when its header is within `maxWidth` x `maxHeight`.
    // `width` and `height` are the header's size whenever it was read (also
    // for TooLarge, so that the caller can say what was refused).
    static Outcome decode(const std::string& path, int maxWidth, int maxHeight, int& width, int& height,
                          std::vector<uint8_t>& rgba);
    // Words for a failed outcome, for the log.
    static const char* describe(Outcome outcome);
};

} // namespace engine
