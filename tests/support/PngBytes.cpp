/*
 * Builds PNG files in memory, chunk by chunk. Both kinds of picture open with the signature and
 * header from start() and close with an empty IEND chunk; only the blank one carries pixel data
 * between them.
 */
#include "PngBytes.h"

#include <zlib.h>

#include <fstream>
#include <vector>

void appendBigEndian32(std::string& out, uint32_t v) {
    // Highest byte first: 0x01020304 is appended as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char((v >> shift) & 0xff));
}

void appendPngChunk(std::string& out, const char* type, const std::string& data) {
    appendBigEndian32(out, uint32_t(data.size()));
    // The CRC covers type and data but not the length, so these two are joined first.
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    appendBigEndian32(out, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

namespace {

// Signature and header of a one-bit grey picture.
std::string start(uint32_t width, uint32_t height) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    appendBigEndian32(header, width);
    appendBigEndian32(header, height);
    // The explicit length keeps the zero bytes, which would otherwise end the string after its
    // first character.
    header += std::string("\x01\x00\x00\x00\x00", 5); // 1 bit, grey, deflate, filter 0, no interlace
    appendPngChunk(out, "IHDR", header);
    return out;
}

} // namespace

std::string pngHeaderOnly(uint32_t width, uint32_t height) {
    std::string out = start(width, height);
    appendPngChunk(out, "IEND", "");
    return out;
}

std::string blankPng(uint32_t width, uint32_t height) {
    // Row by row through deflate: the raw rows are never held at once.
    const std::vector<unsigned char> row(1 + (size_t(width) + 7) / 8, 0); // filter byte and pixels
    z_stream z{};
    deflateInit(&z, 9);
    std::string compressed;
    std::vector<unsigned char> buffer(1 << 16);
    // One pass more than there are rows: the last one feeds no input and only finishes the stream.
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        z.next_in = const_cast<Bytef*>(row.data());
        z.avail_in = last ? 0 : uInt(row.size());
        // A completely filled buffer may mean that more output is waiting, so deflate is called
        // again until it leaves room.
        do {
            z.next_out = buffer.data();
            z.avail_out = uInt(buffer.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    std::string out = start(width, height);
    appendPngChunk(out, "IDAT", compressed);
    appendPngChunk(out, "IEND", "");
    return out;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
