#pragma once
// Content files by name: the assets folder with the search paths appended to
// it, and the writable folder for what the game saves.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // The folder that holds the content pack (default search root).
    void setAssetsRoot(const std::string& dir);
    const std::string& getAssetsRoot() const { return root_; }
    // Appended after the defaults, resolved relative to the assets root.
    void addSearchPath(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void resetSearchPaths();

    // Full path of a content name, or "" when no search path has it (logged,
    // and reported to the missing-file handler).
    std::string fullPathForFilename(const std::string& name) const;
    // The same without logging: for code that only asks.
    std::string findFile(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !findFile(name).empty(); }

    std::string getStringFromFile(const std::string& name) const;
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;

    // The writable folder, always ending with '/'. Created on demand.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // Strict mode: a missing content file is reported here (the runner exits 3).
    using MissingFileHandler = std::function<void(const std::string& name)>;
    void setMissingFileHandler(MissingFileHandler h) { missing_ = std::move(h); }
    void reportMissing(const std::string& name) const;

    // Writes through a temporary file beside `path` and an atomic rename.
    static bool writeFileAtomically(const std::string& path, const std::string& data);
    // A write cut off by a crash or a kill leaves its temporary file behind:
    // removes those of `path` whose writing process is gone (logged). Answers how many.
    static int removeStaleTemporaries(const std::string& path);
    static bool readFile(const std::string& path, std::string& out);

private:
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
    std::string writable_;
    MissingFileHandler missing_;
};

} // namespace engine
