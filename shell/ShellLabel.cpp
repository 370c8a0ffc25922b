#include "shell/ShellLabel.h"

#include "engine/scene/Label.h"

#include <filesystem>

namespace {

// Looked for by absolute path, so that no content search (and no missing-file
// report) is involved.
const std::string& systemFont() {
    static const std::string font = [] {
        for (const char* path :
             {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
              "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"}) {
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) return std::string(path);
        }
        return std::string();
    }();
    return font;
}

} // namespace

engine::Label* makeShellLabel(const std::string& text, float size) {
    if (systemFont().empty()) return nullptr;
    return engine::Label::createWithTTF(text, systemFont(), size);
}
