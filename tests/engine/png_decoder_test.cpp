// The PNG decoder gives exactly the pixels SDL_image gives, for every row
// filter, colour type and chunk layout, and refuses damaged files and files
// beyond the caller's limit without decoding them.
#include "PngBytes.h"
#include "TestPaths.h"

#include "engine/content/PngDecoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The recipe for one test file, which makePng turns into bytes without checking it, so a value
// outside the listed ranges goes into the file as it stands; the damaged cases use this for a
// filter of 5.
struct Picture {
    const char* name;
    uint32_t width, height;
    int colourType; // 6 RGBA, 2 RGB, 0 grey, 4 grey and alpha (8 bits a channel)
    int filter;     // 0-4 for every row, -1 a different one each row
    int idatParts;  // the compressed data split over this many chunks
};

// At 8 bits a channel this is also the bytes per pixel: a row of 61 RGB pixels takes 61 * 3 = 183
// bytes, plus one for its filter.
int channels(int colourType) { return colourType == 6 ? 4 : colourType == 2 ? 3 : colourType == 4 ? 2 : 1; }

// A picture of noise and smooth runs, each row filtered as told.
// `rows` of them, when given, instead of the header's height.
std::string makePng(const Picture& p, uint32_t seed, const std::string& beforeData = "", uint32_t rows = 0) {
    std::mt19937 random(seed);
    std::string raw;
    for (uint32_t y = 0; y < (rows ? rows : p.height); ++y) {
        // The filter byte only labels the row; nothing is filtered here. The bytes after it are
        // taken as already filtered, and since filters work modulo 256, whatever they hold is
        // valid input for the decoder to undo.
        raw.push_back(char(p.filter >= 0 ? p.filter : int(random() % 5)));
        // Each third row is noise, the others a ramp that wraps at a byte: in row 1, i = 36 gives
        // 253 and i = 37 gives 260, stored as 4.
        for (uint32_t i = 0; i < p.width * uint32_t(channels(p.colourType)); ++i)
            raw.push_back(char(y % 3 == 0 ? random() : i * 7 + y));
    }
    // compressBound is the worst case, so compress2 has room enough; size then comes back as the
    // real length and the spare tail is cut off.
    std::string compressed(compressBound(uLong(raw.size())), '\0');
    uLongf size = uLongf(compressed.size());
    compress2(reinterpret_cast<Bytef*>(compressed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 6);
    compressed.resize(size);
    std::string out("\x89PNG\r\n\x1a\n", 8), header;
    appendBigEndian32(header, p.width);
    appendBigEndian32(header, p.height);
    // Bit depth, colour type, compression, filter method, no interlacing: with the two sizes, the
    // 13 bytes of an IHDR. The braces make a list of chars, so the zeros are kept rather than
    // ending the string.
    header += std::string{char(8), char(p.colourType), 0, 0, 0};
    appendPngChunk(out, "IHDR", header);
    out += beforeData;
    // Each part ends where the next begins, so rounding loses no byte: 103 bytes in 5 parts are
    // cut at 20, 41, 61 and 82.
    for (int i = 0; i < p.idatParts; ++i)
        appendPngChunk(
            out, "IDAT",
            compressed.substr(compressed.size() * i / p.idatParts,
                              compressed.size() * (i + 1) / p.idatParts - compressed.size() * i / p.idatParts));
    appendPngChunk(out, "IEND", "");
    return out;
}

// SDL_image's pixels of the file, as tightly packed RGBA rows; empty when it refuses it.
std::vector<uint8_t> sdlImagePixels(const std::string& path) {
    std::vector<uint8_t> out;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // A failed conversion leaves rgba null: the loop is skipped and the result stays empty.
    for (int y = 0; rgba && y < rgba->h; ++y) {
        // Rows are copied one by one because pitch may be wider than the pixels, and padding must
        // not reach the comparison.
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch;
        out.insert(out.end(), row, row + size_t(rgba->w) * 4);
    }
    SDL_FreeSurface(rgba);
    return out;
}

class PngDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory, which TearDown deletes whole.
        dir = fs::temp_directory_path() / ("lustrafel-png-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        writeBytes(path, bytes);
        return path;
    }
    fs::path dir;
};

TEST_F(PngDecoderTest, EveryFilterColourTypeAndChunkLayoutGivesSdlImagesPixels) {
    const Picture pictures[] = {
        {"one pixel", 1, 1, 6, 4, 1},   {"one column", 1, 9, 6, -1, 1},
        {"no filter", 37, 21, 6, 0, 1}, {"sub", 37, 21, 6, 1, 1},
        {"up", 37, 21, 6, 2, 1},        {"average", 37, 21, 6, 3, 1},
        {"paeth", 37, 21, 6, 4, 1},     {"mixed, five chunks", 257, 64, 6, -1, 5},
        {"rgb", 61, 17, 2, -1, 2},      {"rgb one pixel", 1, 1, 2, 4, 1},
        {"grey", 33, 9, 0, -1, 1},      {"grey and alpha", 33, 9, 4, -1, 3},
        {"wide", 3000, 2, 6, -1, 2},
    };
    // Fixed seeds, a new one for each picture, give different noise in each but the same files on
    // every run.
    uint32_t seed = 1;
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.name);
        const std::string path = file("p.png", makePng(p, seed++));
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_EQ(PngDecoder::decode(path, 4096, 4096, w, h, rgba), PngDecoder::Outcome::Decoded);
        EXPECT_EQ(w, int(p.width));
        EXPECT_EQ(h, int(p.height));
        const std::vector<uint8_t> expected = sdlImagePixels(path);
        // Also fails when SDL_image refused the file, as its pixels are then empty.
        ASSERT_EQ(rgba.size(), expected.size());
        EXPECT_TRUE(rgba == expected);
    }
    // An ancillary chunk the decoder does not know is passed over.
    std::string gamma;
    appendBigEndian32(gamma, 45455);
    std::string withGamma;
    // Handed over as beforeData, it lands between IHDR and the image data, where PNG wants a gamma
    // chunk.
    appendPngChunk(withGamma, "gAMA", gamma);
    const std::string path = file("g.png", makePng({"gamma", 20, 5, 6, -1, 1}, 99, withGamma));
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    ASSERT_EQ(PngDecoder::decode(path, 4096, 4096, w, h, rgba), PngDecoder::Outcome::Decoded);
    EXPECT_TRUE(rgba == sdlImagePixels(path));
}

TEST_F(PngDecoderTest, EveryPictureOfThePackDecodesAsSdlImageDecodesIt) {
    size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(assetsDir())) {
        if (e.path().extension() != ".png") continue;
        SCOPED_TRACE(e.path().string());
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        ASSERT_EQ(PngDecoder::decode(e.path().string(), 4096, 4096, w, h, rgba), PngDecoder::Outcome::Decoded);
        EXPECT_TRUE(rgba == sdlImagePixels(e.path().string()));
        ++files;
    }
    // Without this the test would pass on a directory with no pictures in it.
    EXPECT_GT(files, 0u);
}

TEST_F(PngDecoderTest, DamagedFilesAndFilesBeyondTheLimitAreRefused) {
    const Picture p{"base", 10, 4, 6, 1, 1};
    const std::string good = makePng(p, 7);
    std::string badCrc = good;
    // From the end: 12 bytes of IEND, 4 of the IDAT check, then the 4 of zlib's own checksum,
    // whose first byte is changed. The compressed pixels are intact, so only the checks can tell.
    badCrc[good.size() - 20] ^= 1; // in the image data: its chunk's check fails
    std::string badFilter = makePng({"", 10, 4, 6, 5, 1}, 7);
    // The header says 4 rows but the data holds 3, 123 bytes instead of 4 * 41 = 164, while
    // checksums and chunks are all in order.
    const std::string shortData = makePng(p, 7, "", 3);
    // A grey picture (decoded through SDL_image) whose gamma chunk claims more
    // bytes than the file holds, and an RGBA one without its end chunk.
    std::string gamma;
    appendBigEndian32(gamma, 1540);
    const std::string grey = makePng({"", 37, 21, 0, 0, 1}, 7);
    // The first 33 bytes are the signature (8) and the whole IHDR chunk (25). Only 40 bytes follow
    // the gamma chunk's type, against the 1540 it claims.
    const std::string greyCut = grey.substr(0, 33) + gamma + "gAMA" + std::string(40, '\x01');
    // An IEND chunk is 12 bytes, having no data, so the image data stays complete.
    const std::string noEnd = good.substr(0, good.size() - 12);
    struct Case {
        const char* name;
        std::string bytes;
        // Used for both width and height: 9 refuses the 10 x 4 picture for its width alone.
        int maxSide;
        PngDecoder::Outcome outcome;
    } cases[] = {
        {"a changed byte", badCrc, 4096, PngDecoder::Outcome::NotAPicture},
        {"cut short", good.substr(0, good.size() - 20), 4096, PngDecoder::Outcome::NotAPicture},
        {"an unknown row filter", badFilter, 4096, PngDecoder::Outcome::NotAPicture},
        {"fewer rows than its header says", shortData, 4096, PngDecoder::Outcome::NotAPicture},
        {"no PNG", "GIF89a and more", 4096, PngDecoder::Outcome::NotAPicture},
        {"a chunk running past the end of the file", greyCut, 4096, PngDecoder::Outcome::NotAPicture},
        {"no end chunk", noEnd, 4096, PngDecoder::Outcome::NotAPicture},
        {"one pixel beyond the limit", good, 9, PngDecoder::Outcome::TooLarge},
        {"a header claiming 40000 x 40000", pngHeaderOnly(40000, 40000), 4096, PngDecoder::Outcome::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_EQ(PngDecoder::decode(file("d.png", c.bytes), c.maxSide, c.maxSide, w, h, rgba), c.outcome);
        // A refusal must leave no half-decoded rows with the caller.
        EXPECT_TRUE(rgba.empty());
    }
}

} // namespace
