// The content pack: every name in the manifest lies in assets/ where the
// game's search order finds it, and every file loads with the engine's own
// readers (pictures, scene files, particle files, sheets) or with SDL_mixer
// and SDL_ttf (sounds, fonts). The names that the game's sources ask for must
// all be in the manifest.
#include "TestPaths.h"
#include "TraceCapture.h"

#include "engine/action/ActionTimeline.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Value.h"
#include "engine/content/CSLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PlistParser.h"
#include "engine/content/SpriteFrameCache.h"
#include "engine/content/Texture2D.h"
#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystemQuad.h"

#include "game/app/GameApp.h"
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <SDL2/SDL_ttf.h>

#include <gtest/gtest.h>
#include <jansson.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The search paths the game appends, in its order, after the assets folder itself.
const std::vector<std::string> kSearchPaths(std::begin(GameApp::kSearchPaths), std::end(GameApp::kSearchPaths));
// Keys of the manifest's top-level arrays. The tests below walk these lists, and every kind must
// have at least one entry.
const char* const kKinds[] = {"textures", "sheets", "particles", "scenes", "sounds", "fonts"};

struct JsonDeleter {
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDeleter>;

// Jansson returns null for a missing key, a null object or a value that is not a string; all of
// these become an empty string here, as a std::string must not be built from null.
std::string str(json_t* obj, const char* key) {
    const char* s = json_string_value(json_object_get(obj, key));
    return s ? s : "";
}

// The pointers are borrowed from the array and stay valid only as long as the manifest does. A
// missing or non-array value has size 0 in Jansson and so gives an empty vector.
std::vector<json_t*> items(json_t* array) {
    std::vector<json_t*> out;
    for (size_t i = 0; i < json_array_size(array); ++i)
        out.push_back(json_array_get(array, i));
    return out;
}

// Elements that are not strings are left out without a failure.
std::vector<std::string> strings(json_t* array) {
    std::vector<std::string> out;
    for (json_t* v : items(array))
        if (json_is_string(v)) out.emplace_back(json_string_value(v));
    return out;
}

std::string manifestPath() { return testsDir() + "/../tools/contentgen/manifest.json"; }

// The caller owns the returned reference and must give it back with json_decref. On failure the
// result is null and the test log gets the place and text of the parse error.
json_t* loadManifest() {
    json_error_t err;
    json_t* root = json_load_file(manifestPath().c_str(), 0, &err);
    if (!root) ADD_FAILURE() << manifestPath() << ":" << err.line << ": " << err.text;
    return root;
}

// Every content name the manifest knows: entries, sheet pictures and sheet frames.
std::set<std::string> knownNames(json_t* m) {
    std::set<std::string> names;
    for (const char* kind : kKinds)
        for (json_t* e : items(json_object_get(m, kind)))
            names.insert(str(e, "name"));
    // A sheet brings in more names than its own: its picture and each frame can be asked for by
    // name as well.
    for (json_t* s : items(json_object_get(m, "sheets"))) {
        names.insert(str(s, "texture"));
        for (json_t* f : items(json_object_get(s, "frames")))
            names.insert(str(f, "name"));
    }
    return names;
}

// The manifest is read once for the whole suite and shared by its tests, while the engine's
// singletons are set up before each test and cleaned after it, so no test depends on what another
// one loaded.
class ContentPackTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { manifest_ = loadManifest(); }
    static void TearDownTestSuite() {
        // json_decref accepts null, so this also works when the manifest failed to load.
        json_decref(manifest_);
        manifest_ = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use the
        // manifest without checking it.
        ASSERT_NE(manifest_, nullptr);
        auto& fu = engine::FileUtils::instance();
        fu.setAssetsRoot(assetsDir());
        // Paths are cleared before they are added, since FileUtils outlives the test. They go in
        // the game's order because that order decides which of two files with the same name is
        // found.
        fu.resetSearchPaths();
        for (const auto& sp : kSearchPaths)
            fu.addSearchPath(sp);
    }

    void TearDown() override {
        // The pool is drained after the frame cache and the director have let go of their objects,
        // so anything they leave in it is released too.
        engine::SpriteFrameCache::instance().removeSpriteFrames();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::instance().drain();
        engine::FileUtils::instance().resetSearchPaths();
    }

    static std::vector<json_t*> entries(const char* kind) { return items(json_object_get(manifest_, kind)); }
    // Manifest paths are relative to the assets folder; this bypasses the search paths and names
    // the file directly.
    static std::string full(const std::string& path) { return (fs::path(assetsDir()) / path).string(); }

    // Log lines written since the last call, joined for a failure message.
    std::string takeLogs() {
        // Reading also clears the trace, so one file's messages are not blamed on the next.
        // GoogleTest evaluates the streamed message only when a check fails; when it passes, the
        // trace was empty anyway.
        std::string all;
        for (const auto& l : trace_.logs())
            all += "\n  " + l;
        trace_.clear();
        return all;
    }

    static json_t* manifest_;
    TraceCapture trace_;
};

json_t* ContentPackTest::manifest_ = nullptr;

TEST_F(ContentPackTest, ManifestListsTheGamesSearchPaths) {
    // Vector equality covers the order as well as the names, which matters because the first match
    // wins in a search.
    EXPECT_EQ(strings(json_object_get(manifest_, "searchPaths")), kSearchPaths);
    // An empty list would let the loops in the other tests pass without checking anything.
    for (const char* kind : kKinds)
        EXPECT_GT(json_array_size(json_object_get(manifest_, kind)), 0u) << kind;
}

TEST_F(ContentPackTest, EveryNameResolvesToItsOwnFile) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* kind : kKinds)
        for (json_t* e : entries(kind))
            pairs.emplace_back(str(e, "name"), str(e, "path"));
    // A sheet's picture has its own pair of keys, so it is added apart from the sheet's entry.
    for (json_t* s : entries("sheets"))
        pairs.emplace_back(str(s, "texture"), str(s, "texturePath"));
    for (const auto& [name, path] : pairs) {
        ASSERT_FALSE(name.empty());
        // Looks the name up as the game would, then compares the result with the listed path. A
        // file of the same name in an earlier search folder would be found instead and fail the
        // check.
        const std::string found = engine::FileUtils::instance().findFile(name);
        ASSERT_FALSE(found.empty()) << name << " is not in the pack";
        std::error_code ec;
        // Compares the files themselves, so two spellings of the same path count as equal. The
        // overload with an error code returns false for a missing file where the other would
        // throw.
        EXPECT_TRUE(fs::equivalent(found, full(path), ec)) << name << " resolves to " << found << ", not to " << path;
    }
}

TEST_F(ContentPackTest, PicturesDecodeAtTheirListedSize) {
    struct Pic {
        std::string name, path;
        json_t* size;
    };
    std::vector<Pic> pics;
    for (json_t* e : entries("textures"))
        pics.push_back({str(e, "name"), str(e, "path"), json_object_get(e, "size")});
    // For a sheet the listed size is that of the whole picture, not of a frame.
    for (json_t* s : entries("sheets"))
        pics.push_back({str(s, "texture"), str(s, "texturePath"), json_object_get(s, "sheetSize")});
    for (const auto& p : pics) {
        // Loaded by its full path, so this test is about decoding alone and does not depend on the
        // search order.
        engine::RefPtr<engine::Texture2D> tex(engine::Texture2D::createWithImageFile(full(p.path)));
        ASSERT_TRUE(tex) << p.name << " does not decode";
        EXPECT_EQ(tex->getPixelsWide(), json_integer_value(json_array_get(p.size, 0))) << p.name;
        EXPECT_EQ(tex->getPixelsHigh(), json_integer_value(json_array_get(p.size, 1))) << p.name;
        // a picture that is wholly transparent would show nothing where the game places it
        bool anyPixel = false;
        const auto& px = tex->pixels();
        // Pixels are four bytes with alpha last, so the walk starts at index 3 and moves by 4. It
        // stops at the first pixel that is not fully transparent.
        for (size_t i = 3; i < px.size() && !anyPixel; i += 4)
            anyPixel = px[i] != 0;
        EXPECT_TRUE(anyPixel) << p.name << " is empty";
    }
}

// The node a slash path names, looked up child by child as the game does.
engine::Node* childAt(engine::Node* root, const std::string& path) {
    // The first name that is not found ends the walk with null, and a null root gives null as
    // well. An empty path returns the root itself.
    engine::Node* n = root;
    std::stringstream ss(path);
    std::string part;
    while (n && std::getline(ss, part, '/'))
        n = n->getChildByName(part);
    return n;
}

TEST_F(ContentPackTest, SceneFilesLoadWithTheNodesAndAnimationsTheGameUses) {
    for (json_t* e : entries("scenes")) {
        const std::string name = str(e, "name");
        engine::Node* root = engine::CSLoader::createNode(name);
        ASSERT_NE(root, nullptr) << name;
        // Held by a RefPtr for the whole pass, as is the timeline below, so both outlive the pool
        // drain at its end.
        engine::RefPtr<engine::Node> keep(root);
        engine::ActionTimeline* timeline = engine::CSLoader::createTimeline(name);
        ASSERT_NE(timeline, nullptr) << name;
        engine::RefPtr<engine::ActionTimeline> keepTimeline(timeline);
        // Scenes without this key are fine: both lists then come out empty and only the loading is
        // checked.
        json_t* req = json_object_get(e, "requires");
        for (const auto& child : strings(json_object_get(req, "children")))
            EXPECT_NE(childAt(root, child), nullptr) << name << " lacks " << child;
        for (const auto& anim : strings(json_object_get(req, "animations"))) {
            EXPECT_TRUE(timeline->IsAnimationInfoExists(anim)) << name << " lacks the animation " << anim;
            const auto info = timeline->getAnimationInfo(anim);
            // A name alone is not enough; the animation must span at least one frame step to play
            // anything.
            EXPECT_LT(info.startIndex, info.endIndex) << name << ": " << anim << " is empty";
        }
        // the readers log every unknown node, bad value or missing picture
        EXPECT_TRUE(trace_.logs().empty()) << name << " logged:" << takeLogs();
        // Drained after each scene, so that temporary objects of all the scenes do not pile up
        // until TearDown.
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(ContentPackTest, GirlsEyeHangsAtTheEndOfHerBoneChain) {
    engine::RefPtr<engine::Node> girl(engine::CSLoader::createNode("girl1.csb"));
    ASSERT_TRUE(girl);
    // The eye is reached through three nested bones, so the scale and rotation of each of them
    // affects how far it moves on screen.
    engine::Node* lens = childAt(girl.get(), "centerBone/headBone/lenzBone/lens");
    ASSERT_NE(lens, nullptr);
    // A look moves the eye node about one unit towards the play area and up to
    // five towards the far left of the screen (she stands at the right edge):
    // her bone must make one unit visible and keep five inside the eye whites,
    // which leave the pupils about ten pixels of room.
    const engine::Vec2 b = lens->getParent()->convertToWorldSpace(lens->getPosition() + engine::Vec2(1, 0));
    // Subtracting two converted points cancels the position of the bone chain and leaves only how
    // far one unit along x carries on screen.
    const engine::Vec2 c = lens->getParent()->convertToWorldSpace(lens->getPosition());
    EXPECT_GE(std::fabs(b.x - c.x), 1.5f) << "a one-unit look moves the eyes too little to see";
    // Together the two limits ask for 1.5 to 2 screen units per unit of look: at 2, a look of five
    // moves the pupils exactly 10.
    EXPECT_LE(5 * std::fabs(b.x - c.x), 10.0f) << "a look to the far left takes the pupils out of the eyes";
}

// The popup plays "enter" and at once a "star" animation on the same timeline;
// the star animation replaces "enter", so it must bring the panel in itself.
// The popup draws "star1" or "star2" at random; each is a full celebration, so
// a finished level always ends with all three stars lit where their grey slots are.
TEST_F(ContentPackTest, PopupPanelShowsWhicheverStarAnimationFollowsEnter) {
    for (const char* star : {"star1", "star2"}) {
        engine::RefPtr<engine::Node> popup(engine::CSLoader::createNode("levelUpMenu.csb"));
        engine::RefPtr<engine::ActionTimeline> timeline(engine::CSLoader::createTimeline("levelUpMenu.csb"));
        ASSERT_TRUE(popup && timeline);
        engine::Node* bg = popup->getChildByName("bg");
        ASSERT_NE(bg, nullptr);
        // The panel is checked before anything plays, so the full opacity found later must come
        // from the animation.
        EXPECT_EQ(bg->getOpacity(), 0) << "the panel shows before it is asked to";
        // The timeline needs its target before it plays, since the animations change the nodes
        // below the popup.
        timeline->startWithTarget(popup.get());
        timeline->play("enter", false);
        timeline->play(star, false);
        // Steps the timeline by hand through two seconds, 60 steps of 1/30, so no running director
        // is needed and the animation has come to rest before the checks.
        for (int i = 0; i < 60; ++i)
            timeline->step(1.0f / 30);
        EXPECT_EQ(bg->getOpacity(), 255) << star;
        EXPECT_FLOAT_EQ(bg->getScaleX(), 1.0f) << star;
        for (const char* lit : {"star1", "star2", "star3"}) {
            const engine::Node* litStar = bg->getChildByName(lit);
            ASSERT_NE(litStar, nullptr) << lit;
            // Index 4 of "star1" is the character '1', which makes the slot's name "starSlot1".
            const engine::Node* slot = bg->getChildByName(std::string("starSlot") + lit[4]);
            ASSERT_NE(slot, nullptr) << lit;
            EXPECT_FLOAT_EQ(litStar->getScaleX(), 1.0f) << star << " leaves " << lit << " unlit";
            EXPECT_FLOAT_EQ(litStar->getRotation(), 0.0f) << star << ": " << lit;
            // Both nodes are children of bg, so their local positions can be compared directly.
            EXPECT_EQ(litStar->getPosition(), slot->getPosition()) << star << ": " << lit << " off its slot";
        }
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(ContentPackTest, ParticleFilesParseAndNameADecodablePicture) {
    for (json_t* e : entries("particles")) {
        const std::string name = str(e, "name");
        engine::Value v = engine::PlistParser::parseFile(name);
        ASSERT_EQ(v.getType(), engine::Value::Type::Map) << name;
        const auto& map = v.asValueMap();
        auto tex = map.find("textureFileName");
        ASSERT_NE(tex, map.end()) << name;
        // The picture is named inside the particle file, so it is resolved through the search
        // paths and not taken from the manifest.
        const std::string picture = engine::FileUtils::instance().findFile(tex->second.asString());
        ASSERT_FALSE(picture.empty()) << name << " names a missing picture " << tex->second.asString();
        EXPECT_TRUE(engine::RefPtr<engine::Texture2D>(engine::Texture2D::createWithImageFile(picture))) << picture;
        auto cap = map.find("maxParticles");
        // Asserted before the iterator is used on the next line, which must not happen at the end
        // of the map.
        ASSERT_NE(cap, map.end()) << name;
        EXPECT_GT(cap->second.asInt(), 0) << name;
        // Parsing alone does not build anything; creating the system makes the engine read the
        // values, and the log check after it covers both steps.
        engine::RefPtr<engine::Node> system(engine::ParticleSystemQuad::create(name));
        EXPECT_TRUE(trace_.logs().empty()) << name << " logged:" << takeLogs();
        engine::AutoreleasePool::instance().drain();
    }
}

TEST_F(ContentPackTest, SheetsGiveEveryListedFrame) {
    auto& cache = engine::SpriteFrameCache::instance();
    for (json_t* s : entries("sheets")) {
        const std::string name = str(s, "name");
        // The frames can be looked up only once their sheet is in the cache; they stay there until
        // TearDown removes them.
        ASSERT_TRUE(cache.addSpriteFramesWithFile(name)) << name;
        for (json_t* f : items(json_object_get(s, "frames"))) {
            engine::SpriteFrame* frame = cache.getSpriteFrameByName(str(f, "name"));
            ASSERT_NE(frame, nullptr) << name << " lacks " << str(f, "name");
        }
        EXPECT_TRUE(trace_.logs().empty()) << name << " logged:" << takeLogs();
    }
}

// Plays no sound: decodes each file and measures its length and loudest sample.
class SoundDecoder {
public:
    // The dummy driver lets the mixer open without a sound device. The last argument 0 keeps a
    // driver already chosen in the environment.
    SoundDecoder() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Each step runs only if the one before it worked. Mix_QuerySpec reports the format really
        // opened, and its result of 1 means that the mixer is open exactly once. Samples must be
        // signed 16-bit, because measure() reads them as int16_t.
        ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 2048) == 0 &&
              Mix_QuerySpec(&freq_, &format_, &channels_) == 1 && format_ == AUDIO_S16SYS;
    }
    ~SoundDecoder() {
        // The mixer has to be closed before the audio subsystem under it is shut down.
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool ok() const { return ok_; }
    // Seconds and peak (0..1) of a decoded file; false when it does not decode.
    bool measure(const std::string& path, double& seconds, double& peak) const {
        // The mixer converts each file to the opened format while loading, so every file can be
        // measured with the same rate and channel count.
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) return false;
        const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
        // Counts samples over all channels, hence the division by channels_ below. In mono at
        // 22050 Hz, 44100 bytes are 22050 samples, or one second.
        const size_t n = chunk->alen / sizeof(int16_t);
        int maxAbs = 0;
        for (size_t i = 0; i < n; ++i)
            maxAbs = std::max(maxAbs, std::abs(int(samples[i])));
        seconds = double(n) / channels_ / freq_;
        // The lowest 16-bit sample, -32768, gives a peak of exactly 1. Its absolute value does not
        // fit in int16_t, which is why samples are widened to int first.
        peak = maxAbs / 32768.0;
        // Frees the buffer that samples points into, so both results are worked out before this.
        Mix_FreeChunk(chunk);
        return true;
    }

private:
    bool ok_ = false;
    int freq_ = 0, channels_ = 0;
    Uint16 format_ = 0;
};

TEST_F(ContentPackTest, SoundsDecodeShortAndQuiet) {
    SoundDecoder decoder;
    ASSERT_TRUE(decoder.ok()) << Mix_GetError();
    struct Limits {
        double minSeconds, maxSeconds, maxPeak;
    };
    // voice lines 1-3 s, effects under 1.5 s, the music a short loop; all well below full scale
    const std::map<std::string, Limits> limits = {
        {"voice", {0.9, 3.3, 0.5}}, {"effect", {0.05, 1.6, 0.5}}, {"music", {8.0, 25.0, 0.2}}};
    for (json_t* e : entries("sounds")) {
        const std::string name = str(e, "name"), kind = str(e, "kind");
        // Must stop the test here, as limits.at() throws for a kind that is not in the table.
        ASSERT_EQ(limits.count(kind), 1u) << name << " has the unknown kind " << kind;
        const Limits& lim = limits.at(kind);
        double seconds = 0, peak = 0;
        ASSERT_TRUE(decoder.measure(full(str(e, "path")), seconds, peak)) << name << ": " << Mix_GetError();
        EXPECT_GE(seconds, lim.minSeconds) << name;
        EXPECT_LE(seconds, lim.maxSeconds) << name;
        // 0.01 of full scale is a loudest sample of about 328 out of 32768; anything below counts
        // as silence.
        EXPECT_GT(peak, 0.01) << name << " is silent";
        EXPECT_LE(peak, lim.maxPeak) << name << " is too loud";
    }
}

TEST_F(ContentPackTest, FontsOpen) {
    // The library must be started before a font is opened, and is shut down again once all fonts
    // are closed.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (json_t* e : entries("fonts")) {
        TTF_Font* f = TTF_OpenFont(full(str(e, "path")).c_str(), 18);
        EXPECT_NE(f, nullptr) << str(e, "name") << ": " << TTF_GetError();
        // The check above does not end the test on failure, so f can still be null here.
        if (f) TTF_CloseFont(f);
    }
    TTF_Quit();
}

TEST_F(ContentPackTest, PackCarriesItsLicence) {
    // The pack has one licence of its own, and each font needs its OFL.txt in the same folder as
    // the font file.
    EXPECT_TRUE(fs::is_regular_file(full("LICENSE")));
    for (json_t* e : entries("fonts"))
        EXPECT_TRUE(fs::is_regular_file(fs::path(full(str(e, "path"))).parent_path() / "OFL.txt")) << str(e, "name");
}

// ---------------------------------------------------------------- names in the game's sources

bool endsWithContentExtension(const std::string& s) {
    // Built once and kept, since it is asked for every string in the sources. Case is ignored, so
    // a name in .TTF counts too.
    static const std::regex ext(R"(\.(png|jpg|mp3|wav|plist|csb|ttf)$)", std::regex::icase);
    return std::regex_search(s, ext);
}

// A printf-style name ("%s%d.png", "dressUp/smallWall/%i.png") as a pattern.
std::regex patternOf(const std::string& literal) {
    // Builds the pattern character by character. The single character after a % is taken as the
    // whole conversion: d and i stand for one or more digits, any other for any text. "%s%d.png"
    // becomes ".*[0-9]+\.png".
    std::string re;
    for (size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        if (c == '%' && i + 1 < literal.size()) {
            const char k = literal[++i];
            re += (k == 'd' || k == 'i') ? "[0-9]+" : ".*";
        } else if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            // Characters with a meaning in regular expressions are escaped, so the dot of ".png"
            // matches only a dot. A % at the very end is kept as it is.
            re += '\\';
            re += c;
        } else {
            re += c;
        }
    }
    return std::regex(re);
}

// The text stands without its quotes, and where is the file and line for the failure message.
struct Literal {
    std::string text, where;
};

std::vector<Literal> contentLiterals(const fs::path& dir) {
    std::vector<Literal> out;
    // The directory iterator would throw for a folder that is not there, so this returns an empty
    // list first.
    if (!fs::is_directory(dir)) return out;
    // Matches a quoted string within one line. A backslash is taken together with the character
    // after it, so an escaped quote does not end the string.
    static const std::regex lit(R"re("((?:[^"\\\n]|\\.)*)")re");
    for (const auto& f : fs::recursive_directory_iterator(dir)) {
        const auto ext = f.path().extension().string();
        if (!f.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(f.path());
        std::string line;
        for (int no = 1; std::getline(in, line); ++no) {
            for (std::sregex_iterator it(line.begin(), line.end(), lit), end; it != end; ++it) {
                const std::string s = (*it)[1];
                // The extension test comes first, and it also rules out an empty string, on which
                // front() must not be called. A bare suffix such as ".png" is a piece of a name,
                // not a name, and is skipped along with absolute paths.
                if (!endsWithContentExtension(s) || s.front() == '.' || s.front() == '/') continue;
                out.push_back({s, f.path().string() + ":" + std::to_string(no)});
            }
        }
    }
    return out;
}

TEST_F(ContentPackTest, ContentNamesInTheGameSourcesAreInTheManifest) {
    const std::set<std::string> names = knownNames(manifest_);
    const auto prefixes = strings(json_object_get(manifest_, "prefixes"));
    const auto runtime = strings(json_object_get(manifest_, "runtimeFiles"));
    // Tries the cheap answers first: the exact name, then the files listed as made at run time,
    // then the name behind each prefix. Only a name with a % is turned into a pattern, and it
    // passes when at least one manifest name fits it as a whole.
    auto known = [&](const std::string& s) {
        if (names.count(s) || std::find(runtime.begin(), runtime.end(), s) != runtime.end()) return true;
        for (const auto& p : prefixes) // names the coin layer puts after its folder prefix
            if (names.count(p + s)) return true;
        if (s.find('%') != std::string::npos) {
            const std::regex re = patternOf(s);
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& n) { return std::regex_match(n, re); });
        }
        return false;
    };
    for (const auto& l : contentLiterals(fs::path(testsDir()) / ".." / "game"))
        EXPECT_TRUE(known(l.text)) << l.where << ": \"" << l.text << "\" is not in the content manifest";
}

TEST(ContentNamePatterns, MatchLikeTheFormatsTheGameUses) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // In the first case %s takes in "garden/flowers/", slashes included, and %d the 3. The third
    // fails because %i accepts digits only, and the fourth because the folder is fixed text.
    const Case cases[] = {
        {"%s%d.png", "garden/flowers/3.png", true},
        {"dressUp/smallWall/%i.png", "dressUp/smallWall/12.png", true},
        {"dressUp/smallWall/%i.png", "dressUp/smallWall/x.png", false},
        {"dressUp/smallWall/%i.png", "dressUp/smallFloor/1.png", false},
        {"a.b%d.png", "aXb1.png", false}, // the dot is literal
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::regex_match(c.name, patternOf(c.pattern)), c.matches) << c.pattern << " vs " << c.name;
    EXPECT_TRUE(endsWithContentExtension("coins/fonts/ARLRDBD_0.TTF"));
    // A name stem without an extension is not treated as a content file, so the source scan passes
    // over it.
    EXPECT_FALSE(endsWithContentExtension("sounds/ex_"));
}

} // namespace
