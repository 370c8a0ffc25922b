/*
 * Turns the JSON text of a scene into a tree of node descriptions and a timeline. parse() loads
 * the document and runs one Reader over it, first readNode() for the tree and then readTimeline().
 * That order matters, because tracks are checked against the node names gathered on the way.
 * Broken JSON, a missing root or a tree over the limits refuses the whole file; a member of the
 * wrong type is logged and reading goes on.
 */
#include "engine/content/SceneFileParser.h"

#include "engine/base/Log.h"

#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace engine {

namespace {

constexpr double kMaxCoordinate = 1e9; // keeps every number well inside float range
// Later frames are moved back to this one, not refused: a duration of 20000000 becomes 10000000.
constexpr int kMaxFrame = 10000000;

// Owns the reference that json_loadb returns and drops it on each way out of parse(); json_decref
// accepts null. The pointers that the Reader gets from jansson are borrowed from this document, so
// they must not be used after it is gone.
struct JsonDoc {
    json_t* root = nullptr;
    ~JsonDoc() { json_decref(root); }
};

// Clamped while still a double, since converting a value beyond float's range is undefined. 5e300
// becomes 1e9.
float toFloat(double v) { return float(std::clamp(v, -kMaxCoordinate, kMaxCoordinate)); }

// The limits are tested before rounding, because lround has no defined result for a value that
// does not fit a long. Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int toInt(double v, int lo, int hi) {
    if (!(v >= lo)) return lo; // also NaN
    if (v > hi) return hi;
    return int(std::lround(v));
}

// Serves one file: the node count, the key frame count and the set of names run on over the whole
// document.
class Reader {
public:
    explicit Reader(const std::string& file) : file_(file) {}

    // Reads a node and, by recursion, its children. False means that a limit was passed, and it
    // ends the reading of the whole file; the level that found it has logged it. Faulty members do
    // not give false.
    bool readNode(json_t* obj, int depth, SceneNodeDescription& out) {
        if (++nodes_ > SceneFileParser::kMaxNodes) {
            log("scene file %s: more than %zu nodes", file_.c_str(), SceneFileParser::kMaxNodes);
            return false;
        }
        if (depth > SceneFileParser::kMaxDepth) {
            log("scene file %s: nodes nested more than %d deep", file_.c_str(), SceneFileParser::kMaxDepth);
            return false;
        }
        // Cleared so that a complaint about "name" itself is not put under the node read before.
        node_ = "";
        if (json_t* v = json_object_get(obj, "name")) {
            if (json_is_string(v))
                out.name.assign(json_string_value(v), json_string_length(v));
            else
                wrongType("name", "a string");
        }
        node_ = out.name;
        names_.insert(out.name);
        if (json_t* v = json_object_get(obj, "type")) {
            // A type that is no string becomes "", which matches no branch and so ends in the same
            // complaint as an unknown word. A missing type is not logged.
            const std::string t = json_is_string(v) ? json_string_value(v) : "";
            if (t == "node")
                out.type = SceneNodeDescription::Type::Node;
            else if (t == "sprite")
                out.type = SceneNodeDescription::Type::Sprite;
            else if (t == "button")
                out.type = SceneNodeDescription::Type::Button;
            else if (t == "particle")
                out.type = SceneNodeDescription::Type::Particle;
            else
                wrongType("type", "one of node, sprite, button, particle");
        }
        // Shared by the members below. pair() answers true only when it has written it, so a
        // missing or wrong member never picks up the previous one's numbers.
        Vec2 p;
        if (pair(obj, "position", p)) out.position = p;
        if (pair(obj, "anchor", p)) out.anchor = p;
        if (pair(obj, "size", p)) {
            if (p.x >= 0 && p.y >= 0)
                out.size = Size(p.x, p.y);
            else
                wrongType("size", "two numbers of 0 or more");
        }
        if (pair(obj, "scale", p)) out.scale = p;
        double d = 0;
        if (number(obj, "rotation", d)) out.rotation = toFloat(d);
        if (number(obj, "opacity", d)) {
            // Logged but still used: 300 becomes 255 and -5 becomes 0. A key frame with such an
            // opacity is refused instead.
            if (d < 0 || d > 255) wrongType("opacity", "a number from 0 to 255");
            out.opacity = toInt(d, 0, 255);
        }
        if (json_t* v = json_object_get(obj, "visible")) {
            if (json_is_boolean(v))
                out.visible = json_is_true(v);
            else
                wrongType("visible", "true or false");
        }
        if (number(obj, "z", d)) out.z = toInt(d, -1000000, 1000000);
        if (number(obj, "tag", d)) out.tag = toInt(d, -1000000000, 1000000000);
        text(obj, "texture", out.texture);
        text(obj, "normal", out.normal);
        text(obj, "pressed", out.pressed);
        text(obj, "disabled", out.disabled);
        text(obj, "particle", out.particle);

        json_t* kids = json_object_get(obj, "children");
        if (!kids) return true;
        // The node itself stays good, only without children.
        if (!json_is_array(kids)) {
            wrongType("children", "an array of nodes");
            return true;
        }
        // Reading a child puts the child's name in node_, so this node's name is kept to be put
        // back before a complaint about its own array.
        const std::string self = out.name;
        for (size_t i = 0; i < json_array_size(kids); ++i) {
            json_t* k = json_array_get(kids, i);
            if (!json_is_object(k)) {
                node_ = self;
                wrongType("children", "an array of nodes");
                continue;
            }
            SceneNodeDescription child;
            if (!readNode(k, depth + 1, child)) return false;
            out.children.push_back(std::move(child));
        }
        return true;
    }

    // Must run after readNode(), which fills the names that tracks are checked against. node_ is
    // cleared because complaints from here belong to no node.
    void readTimeline(json_t* obj, TimelineData& tl) {
        node_.clear();
        double d = 0;
        if (number(obj, "fps", d)) {
            // A rate out of range is not clamped; the one already in `tl` stays. The duration
            // below is clamped.
            if (d > 0 && d <= 1000)
                tl.fps = d;
            else
                wrongType("fps", "a frame rate above 0 and up to 1000");
        }
        if (number(obj, "duration", d)) tl.duration = toInt(d, 0, kMaxFrame);
        if (json_t* anims = json_object_get(obj, "animations")) {
            if (!json_is_array(anims)) wrongType("animations", "an array");
            for (size_t i = 0; json_is_array(anims) && i < json_array_size(anims); ++i)
                readAnimation(json_array_get(anims, i), tl);
        }
        if (json_t* tracks = json_object_get(obj, "tracks")) {
            if (!json_is_array(tracks)) wrongType("tracks", "an array");
            for (size_t i = 0; json_is_array(tracks) && i < json_array_size(tracks); ++i)
                readTrack(json_array_get(tracks, i), tl);
        }
    }

private:
    // Members are fetched before `a` is known to be an object, which works because jansson answers
    // null for other types and its type tests accept null. The numbers are compared only once both
    // are known to be numbers. An end equal to the start is allowed.
    void readAnimation(json_t* a, TimelineData& tl) {
        json_t* name = json_object_get(a, "name");
        json_t* start = json_object_get(a, "start");
        json_t* end = json_object_get(a, "end");
        if (!json_is_object(a) || !json_is_string(name) || !json_is_number(start) || !json_is_number(end) ||
            json_number_value(end) < json_number_value(start)) {
            log("scene file %s: an animation needs a name, a start and an end not before it", file_.c_str());
            return;
        }
        tl.animations.push_back({json_string_value(name), toInt(json_number_value(start), 0, kMaxFrame),
                                 toInt(json_number_value(end), 0, kMaxFrame)});
    }

    // Adds a track with its frames in order of time. One with an unknown property, or without a
    // usable frame, is left out.
    void readTrack(json_t* t, TimelineData& tl) {
        json_t* node = json_object_get(t, "node");
        json_t* prop = json_object_get(t, "property");
        json_t* frames = json_object_get(t, "frames");
        if (!json_is_object(t) || !json_is_string(node) || !json_is_string(prop) || !json_is_array(frames)) {
            log("scene file %s: a track needs a node, a property and frames", file_.c_str());
            return;
        }
        TimelineTrack track;
        track.node = json_string_value(node);
        const std::string p = json_string_value(prop);
        if (p == "position")
            track.property = TimelineProperty::Position;
        else if (p == "scale")
            track.property = TimelineProperty::Scale;
        else if (p == "rotation")
            track.property = TimelineProperty::Rotation;
        else if (p == "opacity")
            track.property = TimelineProperty::Opacity;
        else if (p == "visible")
            track.property = TimelineProperty::Visible;
        else if (p == "texture")
            track.property = TimelineProperty::Texture;
        else {
            log("scene file %s: track of %s has an unknown property \"%s\"", file_.c_str(), track.node.c_str(),
                p.substr(0, 40).c_str());
            return;
        }
        // Only a warning: the track is kept.
        if (!names_.count(track.node))
            log("scene file %s: a track names the node \"%s\", which the file does not have", file_.c_str(),
                track.node.c_str());
        for (size_t i = 0; i < json_array_size(frames); ++i) {
            // Counts the frames of all tracks together, unusable ones too. Passing the limit drops
            // this track whole, with the frames already read, and later tracks with frames meet
            // the same limit; the tracks added before stay and the file is still accepted.
            if (++keyFrames_ > SceneFileParser::kMaxKeyFrames) {
                log("scene file %s: too many key frames", file_.c_str());
                return;
            }
            TimelineKeyFrame k;
            if (readKeyFrame(json_array_get(frames, i), track.property, k))
                track.frames.push_back(std::move(k));
            else
                log("scene file %s: a %s key frame of %s is not usable", file_.c_str(), p.c_str(), track.node.c_str());
        }
        // Files may list frames in any order. Being stable, the sort keeps frames of the same
        // number as the file has them: 10 (A), 0, 10 (B) becomes 0, 10 (A), 10 (B).
        std::stable_sort(track.frames.begin(), track.frames.end(),
                         [](const TimelineKeyFrame& a, const TimelineKeyFrame& b) { return a.frame < b.frame; });
        if (!track.frames.empty()) tl.tracks.push_back(std::move(track));
    }

    // The property decides which field of `k` is filled: pair, number, flag or text. On false `k`
    // may be half filled, so the caller throws it away.
    static bool readKeyFrame(json_t* f, TimelineProperty prop, TimelineKeyFrame& k) {
        json_t* frame = json_object_get(f, "frame");
        json_t* value = json_object_get(f, "value");
        // A frame before 0 is refused, while one beyond the last allowed is clamped to it.
        if (!json_is_object(f) || !json_is_number(frame) || json_number_value(frame) < 0 || !value) return false;
        k.frame = toInt(json_number_value(frame), 0, kMaxFrame);
        if (json_t* tw = json_object_get(f, "tween")) {
            if (!json_is_boolean(tw)) return false;
            k.tween = json_is_true(tw);
        }
        switch (prop) {
        case TimelineProperty::Position:
        case TimelineProperty::Scale:
            return pairValue(value, k.pair);
        case TimelineProperty::Rotation:
            if (!json_is_number(value)) return false;
            k.number = toFloat(json_number_value(value));
            return true;
        case TimelineProperty::Opacity:
            if (!json_is_number(value) || json_number_value(value) < 0 || json_number_value(value) > 255) return false;
            // Rounded to a whole step before it is stored as a float: 127.5 becomes 128.
            k.number = float(toInt(json_number_value(value), 0, 255));
            return true;
        case TimelineProperty::Visible:
            if (!json_is_boolean(value)) return false;
            k.flag = json_is_true(value);
            return true;
        case TimelineProperty::Texture:
            if (!json_is_string(value)) return false;
            k.text = json_string_value(value);
            return true;
        }
        return false;
    }

    // Exactly two numbers, so [1, 2, 3] is refused. `out` is written only after both have been
    // checked.
    static bool pairValue(json_t* v, Vec2& out) {
        if (!json_is_array(v) || json_array_size(v) != 2) return false;
        json_t* x = json_array_get(v, 0);
        json_t* y = json_array_get(v, 1);
        if (!json_is_number(x) || !json_is_number(y)) return false;
        out = Vec2(toFloat(json_number_value(x)), toFloat(json_number_value(y)));
        return true;
    }

    // False both for a missing member and for a wrong one; only the wrong one is logged.
    bool pair(json_t* obj, const char* key, Vec2& out) {
        json_t* v = json_object_get(obj, key);
        if (!v) return false;
        if (pairValue(v, out)) return true;
        wrongType(key, "two numbers");
        return false;
    }

    // `out` keeps its old value on false, so callers must test the answer before using it.
    bool number(json_t* obj, const char* key, double& out) {
        json_t* v = json_object_get(obj, key);
        if (!v) return false;
        if (json_is_number(v)) {
            out = json_number_value(v);
            return true;
        }
        wrongType(key, "a number");
        return false;
    }

    void text(json_t* obj, const char* key, std::string& out) {
        json_t* v = json_object_get(obj, key);
        if (!v) return;
        if (json_is_string(v))
            out.assign(json_string_value(v), json_string_length(v));
        else
            wrongType(key, "a string");
    }

    // An unnamed node is reported like the timeline, with the file alone.
    void wrongType(const char* member, const char* expected) {
        if (node_.empty())
            log("scene file %s: \"%s\" should be %s", file_.c_str(), member, expected);
        else
            log("scene file %s: node %s: \"%s\" should be %s", file_.c_str(), node_.c_str(), member, expected);
    }

    std::string file_;
    std::string node_; // the node being read, for log lines
    // Filled by readNode(), looked up by readTrack().
    std::set<std::string> names_;
    size_t nodes_ = 0;
    size_t keyFrames_ = 0;
};

} // namespace

std::optional<SceneFileDescription> SceneFileParser::parse(const std::string& text, const std::string& fileName) {
    if (text.size() > kMaxBytes) {
        log("scene file %s is too large", fileName.c_str());
        return std::nullopt;
    }
    json_error_t error;
    JsonDoc doc;
    // Takes the length, so the text needs no terminator. `error` is read only when this fails.
    doc.root = json_loadb(text.data(), text.size(), 0, &error);
    if (!doc.root) {
        log("scene file %s is not valid JSON (line %d: %s)", fileName.c_str(), error.line, error.text);
        return std::nullopt;
    }
    if (!json_is_object(doc.root)) {
        log("scene file %s: the document is not an object", fileName.c_str());
        return std::nullopt;
    }
    json_t* root = json_object_get(doc.root, "root");
    // Also catches a missing "root", since the type test is false for null.
    if (!json_is_object(root)) {
        log("scene file %s has no root node", fileName.c_str());
        return std::nullopt;
    }
    Reader reader(fileName);
    SceneFileDescription out;
    if (!reader.readNode(root, 0, out.root)) return std::nullopt;
    // Made even when the file has no timeline, so a successful result never holds a null one.
    auto timeline = std::make_shared<TimelineData>();
    if (json_t* tl = json_object_get(doc.root, "timeline")) {
        if (json_is_object(tl))
            reader.readTimeline(tl, *timeline);
        else
            log("scene file %s: \"timeline\" should be an object", fileName.c_str());
    }
    out.timeline = std::move(timeline);
    return out;
}

} // namespace engine
