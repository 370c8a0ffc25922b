/*
 * Keeps sprite frames under one flat set of names and records which sheets supplied them. Loading
 * a sheet resolves its file to a key, parses the property list, fetches the picture through the
 * texture cache, then checks each rectangle against that picture before storing it. The same key
 * tags the stored frames and marks the sheet as loaded, so removal can undo both together. A name
 * is unique across sheets: a later frame replaces an earlier one.
 */
#include "engine/content/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PlistParser.h"
#include "engine/content/Texture2D.h"
#include "engine/content/TextureCache.h"
#include "engine/core/Director.h"

#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

// Reads the numbers of a "{{x,y},{w,h}}" string: exactly four, all finite.
bool parseFrameRect(const std::string& text, Rect& out) {
    double n[4];
    int found = 0;
    const char* p = text.c_str();
    // Runs on with four numbers found so that a fifth is met and refused below. Braces, commas and
    // spaces merely separate: "{{2,4},{30,40}}" and "2 4 30 40" both give x 2, y 4, width 30,
    // height 40.
    while (*p && found <= 4) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            const double v = std::strtod(p, &end);
            // A lone sign or dot starts no number; without this exit p would stay put and the loop
            // would not end.
            if (end == p) return false;
            if (found == 4 || !std::isfinite(v)) return false;
            n[found++] = v;
            p = end;
        } else if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
        } else {
            return false;
        }
    }
    if (found != 4) return false;
    out = Rect(float(n[0]), float(n[1]), float(n[2]), float(n[3]));
    return true;
}

} // namespace

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache cache;
    return cache;
}

// Different spellings that resolve to one file share a key; a name that resolves to nothing stands
// for itself.
std::string SpriteFrameCache::sheetKey(const std::string& plist) {
    std::string path = FileUtils::instance().findFile(plist);
    return path.empty() ? plist : path;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return sheets_.count(sheetKey(plist)) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string key = sheetKey(plist);
    if (sheets_.count(key)) return true;
    const Value doc = PlistParser::parseFile(plist);
    if (doc.isNull()) return false; // logged by the parser
    if (doc.getType() != Value::Type::Map) {
        log("sprite sheet %s: the property list is not a dict", plist.c_str());
        return false;
    }
    const ValueMap& root = doc.asValueMap();
    auto framesIt = root.find("frames");
    auto metaIt = root.find("metadata");
    if (framesIt == root.end() || framesIt->second.getType() != Value::Type::Map) {
        log("sprite sheet %s: no \"frames\" dict", plist.c_str());
        return false;
    }
    std::string textureName;
    if (metaIt != root.end()) {
        const ValueMap& meta = metaIt->second.asValueMap();
        auto t = meta.find("textureFileName");
        if (t != meta.end() && t->second.getType() == Value::Type::String) textureName = t->second.asString();
    }
    if (textureName.empty()) {
        log("sprite sheet %s: no metadata textureFileName", plist.c_str());
        return false;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(textureName);
    if (!texture) {
        log("sprite sheet %s: its picture %s cannot be loaded", plist.c_str(), textureName.c_str());
        return false;
    }
    // Recorded last, so a load that failed above can be tried again. A sheet whose frames were all
    // skipped is stored with 0 and still counts as loaded.
    sheets_[key] = addSpriteFramesWithDictionary(framesIt->second.asValueMap(), texture, key);
    return true;
}

// Does not mark the sheet as loaded. For removeSpriteFramesFromFile to find these frames, `sheet`
// must equal what sheetKey gives for the name passed there.
size_t SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& frames, Texture2D* texture,
                                                       const std::string& sheet) {
    if (!texture) return 0;
    const float texW = float(texture->getPixelsWide()), texH = float(texture->getPixelsHigh());
    size_t added = 0;
    for (const auto& [name, desc] : frames) {
        const ValueMap& fd = desc.asValueMap();
        auto f = fd.find("frame");
        Rect r;
        if (f == fd.end() || f->second.getType() != Value::Type::String || !parseFrameRect(f->second.asString(), r)) {
            log("sprite sheet %s: frame %s has no valid \"frame\" rectangle", sheet.c_str(), name.c_str());
            continue;
        }
        // Touching the edge is allowed: in a 64 pixel wide picture, x 40 with width 24 passes and
        // width 25 is skipped.
        if (r.origin.x < 0 || r.origin.y < 0 || r.size.width <= 0 || r.size.height <= 0 || r.getMaxX() > texW ||
            r.getMaxY() > texH) {
            log("sprite sheet %s: frame %s lies outside its %gx%g picture", sheet.c_str(), name.c_str(), double(texW),
                double(texH));
            continue;
        }
        frames_[name] = Entry{RefPtr<SpriteFrame>(SpriteFrame::create(texture, r)), sheet};
        ++added;
    }
    return added;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = Entry{RefPtr<SpriteFrame>(frame), std::string()};
}

// The frame's sheet stays marked as loaded, so adding that sheet again does not bring the frame
// back until removeSpriteFramesFromFile has run.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const std::string key = sheetKey(plist);
    // Goes by the tag, so a name since taken over by another sheet or by hand survives.
    std::erase_if(frames_, [&](const auto& kv) { return kv.second.sheet == key; });
    sheets_.erase(key);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

} // namespace engine
