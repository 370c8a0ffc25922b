#pragma once
// Reads a content file for a loader, refusing files above a size limit before
// reading them. Failures are logged with the kind of file being loaded.
#include <cstddef>
#include <string>

namespace engine {

class ContentReader {
public:
    // True with the file's bytes in `out`; false (logged) when the file is
    // missing, unreadable or larger than maxBytes.
    static bool read(const std::string& contentName, size_t maxBytes, const char* kind, std::string& out);
};

} // namespace engine
