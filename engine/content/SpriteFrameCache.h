#pragma once
// Named sprite frames, loaded from sprite sheets (a property list of frame
// rectangles plus the sheet's picture). Frames remember the sheet they came
// from so that one sheet's frames can be dropped again.
#include "engine/base/Ref.h"
#include "engine/base/Value.h"
#include "engine/content/SpriteFrame.h"

#include <map>
#include <string>

namespace engine {

class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache& instance();

    // Adds every frame of the sheet. A sheet already loaded is not read again.
    // A missing or malformed sheet, or a missing picture, adds nothing (logged)
    // and answers false; single bad frames are skipped (logged).
    bool addSpriteFramesWithFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    // Adds the frames of an already read sheet over its picture; `sheet`
    // names it for removeSpriteFramesFromFile and log lines. Answers how many
    // frames were added.
    size_t addSpriteFramesWithDictionary(const ValueMap& frames, Texture2D* texture, const std::string& sheet);
    // Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Adds or replaces one frame by hand (it belongs to no sheet).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames that came from this sheet.
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    size_t count() const { return frames_.size(); }

private:
    struct Entry {
        RefPtr<SpriteFrame> frame;
        std::string sheet; // key of the sheet it came from; empty when added by hand
    };
    static std::string sheetKey(const std::string& plist);

    std::map<std::string, Entry> frames_;
    std::map<std::string, size_t> sheets_; // loaded sheets and how many frames they gave
};

} // namespace engine
