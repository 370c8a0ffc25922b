#pragma once
// The writable folder as a run starts (window or headless): made absolute, so
// that the paths of files saved in it (the downloaded pictures' stored paths)
// mean the same file from anywhere; created; and cleared of what writers
// killed mid-way left behind (temporary files of whole-file writes, partial
// downloads) when those writers are gone.
#include <string>

class DataFolder {
public:
    // Answers the absolute folder, without a trailing '/'.
    static std::string prepare(const std::string& dir);
};
