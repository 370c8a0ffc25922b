#pragma once
// Content files by name: the assets folder with the search paths appended to
// it, and the writable folder for what the game saves.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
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

    // The writable folder, always absolute and ending with '/' (a relative
    // folder is taken from the working folder at the time it is set, so that
    // the paths of files saved there stay valid). Created on demand.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // Strict mode: a missing content file is reported here (the runner exits 3).
    using MissingFileHandler = std::function<void(const std::string& name)>;
    void setMissingFileHandler(MissingFileHandler h) { missing_ = std::move(h); }
    void reportMissing(const std::string& name) const;

    // Writes through a temporary file beside `path` ("<path>.tmp<pid>", made
    // new: never through a link or into a file already there), synced, then
    // renamed over `path`.
    static bool writeFileAtomically(const std::string& path, std::string_view data);
    // A write cut off by a crash or a kill leaves its temporary file behind:
    // removes those of `path` whose writing process is gone (logged). Answers how many.
    static int removeStaleTemporaries(const std::string& path);
    // The same for the temporary files of every file in the folder `dir`.
    static int removeStaleTemporariesIn(const std::string& dir);
    // No live process has the id `pid` (ours counts as gone: a file named
    // after it is left from an earlier process that had our number).
    static bool writerIsGone(long pid);
    // Writes all of `data` to an open file, going on after interruptions.
    static bool writeAll(int fd, const char* data, size_t size);
    static bool readFile(const std::string& path, std::string& out);

    // Reads a small file of the program's own (settings), safely against
    // whatever may have been put in its place: the name is opened without
    // following a link and without waiting (a pipe), and only a regular file
    // of at most `maxBytes` is read.
    enum class SmallFile { Read, Missing, Unreadable, NotAFile, TooLarge };
    static SmallFile readSmallFile(const std::string& path, size_t maxBytes, std::string& out);

private:
    std::string root_ = ".";
    std::vector<std::string> searchPaths_;
    std::string writable_;
    MissingFileHandler missing_;
};

} // namespace engine
