#include "ScenePictureSurvey.h"

#include "engine/content/FileUtils.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"
#include "game/app/GameScenes.h"
#include "game/bridge/StoredSettings.h"
#include "runner/HeadlessSession.h"

#include <jansson.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The picture names the content manifest gives (as the game spells them).
std::set<std::string> manifestPictureNames() {
    std::set<std::string> names;
    const fs::path path = fs::path(LUSTRAFEL_SOURCE_DIR) / "tools" / "contentgen" / "manifest.json";
    json_error_t err;
    json_t* m = json_load_file(path.c_str(), 0, &err);
    if (!m) return names; // every name is then spelled by its search path
    auto each = [&](const char* list, const char* key) {
        json_t* a = json_object_get(m, list);
        for (size_t i = 0; i < json_array_size(a); ++i)
            if (const char* s = json_string_value(json_object_get(json_array_get(a, i), key))) names.insert(s);
    };
    each("textures", "name");
    each("sheets", "texture");
    json_decref(m);
    return names;
}

// A content name that resolves to this picture of the pack, spelled as the
// manifest spells it where it names it.
std::string contentName(const std::string& path, const fs::path& root) {
    static const std::set<std::string> manifest = manifestPictureNames();
    const engine::FileUtils& files = engine::FileUtils::instance();
    const std::string rel = fs::path(path).lexically_relative(root).generic_string();
    if (rel.empty() || rel.rfind("..", 0) == 0) return {}; // downloads and photos are not the pack's
    std::vector<std::string> spellings{rel};
    for (const std::string& sp : files.getSearchPaths()) {
        const std::string prefix = fs::path(sp).lexically_normal().generic_string() + "/";
        if (rel.rfind(prefix, 0) == 0 && files.findFile(rel.substr(prefix.size())) == path)
            spellings.push_back(rel.substr(prefix.size()));
    }
    for (const std::string& s : spellings)
        if (manifest.count(s)) return s;
    return spellings.back();
}

} // namespace

std::vector<std::string> ScenePictureSurvey::loadedBy(SceneId id) {
    HeadlessSession session;
    registerGameScenes();
    StoredSettings::writeStartValues();
    session.runScene(SceneOrder::create(id));
    session.frames(2);
    const fs::path root = fs::path(engine::FileUtils::instance().getAssetsRoot()).lexically_normal();
    std::vector<std::string> out;
    for (const std::string& path : engine::Director::getInstance()->getTextureCache()->paths())
        if (std::string name = contentName(path, root); !name.empty()) out.push_back(std::move(name));
    std::sort(out.begin(), out.end());
    return out;
}

std::string ScenePictureSurvey::tableSource(const std::vector<std::vector<std::string>>& rows) {
    std::ostringstream out;
    out << "// Made by tools/scenepictures when the game is built: do not edit.\n"
           "// Content names, resolved through the search paths.\n"
           "#include \"game/app/ScenePictures.h\"\n\n#include <array>\n\nnamespace {\n"
           "const std::array<std::vector<const char*>, "
        << rows.size() << "> kPictures{{\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        out << "    // " << SceneOrder::className(SceneId(i)) << "\n    {";
        for (const std::string& name : rows[i])
            out << "\n        \"" << name << "\",";
        out << (rows[i].empty() ? "},\n" : "\n    },\n");
    }
    out << "}};\n} // namespace\n\n"
           "const std::vector<const char*>& ScenePictures::of(SceneId id) { return kPictures[size_t(id)]; }\n";
    return out.str();
}
