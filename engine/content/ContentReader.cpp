/*
 * Resolves a content name, checks the file's size on disk and only then loads it, so an oversized
 * file is refused without taking up memory.
 */
#include "engine/content/ContentReader.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"

#include <filesystem>

namespace engine {

bool ContentReader::read(const std::string& contentName, size_t maxBytes, const char* kind, std::string& out) {
    // Cleared first, so that a failure before the read leaves no old text behind.
    out.clear();
    const std::string path = FileUtils::instance().fullPathForFilename(contentName);
    if (path.empty()) return false; // FileUtils logs and reports the missing name
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        log("cannot read %s %s", kind, contentName.c_str());
        return false;
    }
    // A file of exactly maxBytes is still accepted.
    if (size > maxBytes) {
        log("%s %s is too large (%llu bytes)", kind, contentName.c_str(), static_cast<unsigned long long>(size));
        return false;
    }
    if (!FileUtils::readFile(path, out)) {
        log("cannot read %s %s", kind, contentName.c_str());
        return false;
    }
    return true;
}

} // namespace engine
