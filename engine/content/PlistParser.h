#pragma once
// Reads XML property lists into values: dict -> ValueMap, array -> ValueVector,
// string/date -> string, real, integer, true/false. Input is bounded in size,
// nesting and element count, so a hostile file cannot exhaust the stack or memory.
#include "engine/base/Value.h"

#include <cstddef>
#include <string>

namespace engine {

class PlistParser {
public:
    static constexpr size_t kMaxBytes = 8u << 20; // larger files are refused
    static constexpr int kMaxDepth = 64;          // nested dicts and arrays
    static constexpr size_t kMaxValues = 200000;  // values in one document

    // Parses a document held in memory. On failure answers a null Value and,
    // if given, fills `error` with the reason.
    static Value parse(const std::string& text, std::string* error = nullptr);
    // Reads a content file through the search paths and parses it. Failures
    // (missing, too large, malformed) are logged and give a null Value.
    static Value parseFile(const std::string& contentName);
};

} // namespace engine
