/*
 * Brings a folder path to one absolute spelling before creating and sweeping it, so that both
 * steps and the caller use the same string.
 */
#include "runner/DataFolder.h"

#include "engine/content/FileUtils.h"
#include "engine/net/Downloader.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string DataFolder::prepare(const std::string& dir) {
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(dir), ec);
    if (ec) abs = fs::path(dir);
    std::string folder = abs.lexically_normal().string();
    // The size check keeps the root "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    fs::create_directories(folder, ec);
    engine::FileUtils::removeStaleTemporariesIn(folder);
    engine::Downloader::removeLeftoverPartials(folder);
    return folder;
}
