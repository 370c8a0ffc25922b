#pragma once
// The desktop's gallery: saved photos are copied into the user's pictures
// folder, each under a new name, never over an existing file.
#include <string>

class PhotoGallery {
public:
    // The XDG pictures folder (from user-dirs.dirs), else ~/Pictures.
    static std::string defaultPicturesDir();

    explicit PhotoGallery(std::string picturesDir);
    const std::string& picturesDir() const { return dir_; }

    // Copies `source` into the pictures folder as "Lustrafel-<date>-<time>.png"
    // (with "-2", "-3", ... when taken). Answers the new file's path, or ""
    // when the source cannot be read or nothing could be written (logged).
    // A partly written copy never appears under the final name.
    std::string save(const std::string& source) const;

private:
    std::string dir_;
};
