#pragma once
// PNG files made in the test, for pictures that would be costly to decode:
// a file that is only a header, and a real picture of any size that
// compresses to a few kilobytes (one bit a pixel, all black).
#include <cstdint>
#include <string>

// Appends `v` in network byte order.
void appendBigEndian32(std::string& out, uint32_t v);
// Appends a chunk of that four-letter type: length, type, data and its CRC.
void appendPngChunk(std::string& out, const char* type, const std::string& data);

// Signature, header and end, with no pixels at all.
std::string pngHeaderOnly(uint32_t width, uint32_t height);
// A whole, valid picture of `width` x `height` black pixels.
std::string blankPng(uint32_t width, uint32_t height);
// Writes `bytes` to `path` (replacing the file).
void writeBytes(const std::string& path, const std::string& bytes);
