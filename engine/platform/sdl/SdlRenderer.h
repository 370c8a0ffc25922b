#pragma once
// Draws a frame's quads with one SDL renderer: a window's, or a software one
// on a surface (headless captures). A quad whose transform, after the view's
// stretch, is a translation, scale and rotation is drawn as a rectangle copy
// (rotated where needed); only quads that need it (shear) are drawn as two
// textured triangles, which cost several times more in the software renderer.
// Each texture is uploaded once and freed together with its Texture2D.
//
// At full resolution (the window) the software renderer draws at the
// target's own size; pictures drawn scaled, mirrored or turned are made once
// at that size and turn when the same one is drawn on two frames running
// (a moving sprite keeps its copy; one whose size or turn changes every frame
// takes SDL's own scaled or turned copy), a few milliseconds of them a frame
// or on worker threads beside the frames, kept while they are drawn. Otherwise (headless captures) a software
// renderer draws at the design size and stretches the frame once.
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/platform/sdl/PictureCopier.h"
#include "engine/scene/RenderQueue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

class Texture2D;

class SdlRenderer {
public:
    // Takes ownership of `renderer` (destroyed with this object).
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // The target's size in pixels.
    Size outputSize() const;

    // Clears to opaque black and draws the quads in queue order, the design
    // area stretched over the whole output (exact fit).
    void drawFrame(const RenderQueue& queue, Size designSize);
    // The same with the design area fitted to `surface` (target pixels, from
    // the top-left corner) and the rest of the target in the border colour;
    // nothing is drawn outside the surface.
    void drawFrame(const RenderQueue& queue, Size designSize, const Rect& surface);

    // Draws at the target's resolution (see above). Set before drawing.
    void setFullResolution(bool on);
    void setBorderColor(Color4B color) { border_ = color; }
    // The time a frame may spend making copies.
    static constexpr double kDefaultCopyBudget = 0.006;
    void setCopyBudget(double seconds) { copyBudget_ = seconds; }
    // Copies made on `threads` worker threads (0: in the frame that asks for
    // them, within the budget); a picture is drawn by SDL's own scaling until
    // its copy is taken in by takeInCopies (or prepare) between frames.
    void setCopyThreads(int threads);
    // Turns copies the workers have finished into textures for at most
    // `budgetSeconds` (at least one is taken in).
    void takeInCopies(double budgetSeconds);
    // Blocks until the copies asked for so far are made (tests, benchmarks).
    void waitForCopies();
    // Takes in finished copies, then uploads the pictures of a frame still to
    // come (a scene fading in) and, at full resolution, makes their copies at
    // the size they will be drawn (or hands them to the workers), for at most
    // `budgetSeconds`; answers whether everything is ready or on its way.
    bool prepare(const RenderQueue& queue, Size designSize, const Rect& surface, double budgetSeconds);
    // Where captures are read from (target pixels); the whole target by default.
    void setCaptureArea(const Rect& area) { captureArea_ = area; }

    // How the last frame's quads were drawn.
    struct Stats {
        unsigned copies = 0;        // axis-aligned rectangle copies
        unsigned rotatedCopies = 0; // rotated or flipped copies
        unsigned triangleQuads = 0; // quads drawn as two triangles
        unsigned fills = 0;         // plain rectangles
        unsigned skipped = 0;       // invisible, degenerate or off the target
        bool staged = false;        // drawn at the design size and stretched once
        unsigned madeCopies = 0;    // copies drawn at their size and turn (full resolution)
        unsigned copiesMade = 0;    // ... of which made in this frame
        bool cleared = false;       // the surface was cleared (nothing opaque covers it)
    };
    const Stats& lastFrameStats() const { return stats_; }

    // Writes the target's current pixels (opaque) as a PNG, through a
    // temporary file and a rename so that an old file is never left torn.
    bool savePng(const std::string& path) const;

    // Forgets every uploaded texture (they are uploaded again when drawn).
    void dropTextures();
    size_t uploadedTextureCount() const;

private:
    struct Uploads;
    struct Mapping;
    struct Placed;
    struct Derived;
    // The texture's SDL copy (uploaded on first use); null when it cannot be made.
    SDL_Texture* textureFor(Texture2D* texture, bool& opaque);
    Mapping mappingFor(Size designSize, const Rect& surface, Size drawn) const;
    bool place(const Quad& q, const Mapping& m, Placed& p) const;
    bool coversSurface(const Quad& q, const Mapping& m);
    void drawQuad(const Quad& q, const Mapping& m);
    // The copy of `texture` made for that key, made now when the same copy
    // was asked for on the previous frame, within the frame's budget; null
    // while there is none.
    SDL_Texture* derivedCopy(Texture2D* texture, SDL_Texture* source, const Derived& key);
    void forgetUnusedCopies();
    // The pixels of `region` of an uploaded picture; empty when it cannot be read.
    ArgbImage sourceRegion(SDL_Texture* source, const SDL_Rect& region) const;
    // Makes `copy`'s texture from `image`; null when it cannot be made.
    SDL_Texture* takeIn(Derived& copy, const ArgbImage& image);
    // The stage for a design area of that size; null when it cannot be made.
    SDL_Texture* stageFor(Size designSize);

    SDL_Renderer* renderer_ = nullptr;
    uint32_t textureFormat_ = 0;
    bool staging_ = false;         // a software renderer that can draw into textures
    SDL_Texture* stage_ = nullptr; // the frame at the design size
    int stageW_ = 0, stageH_ = 0;
    bool fullResolution_ = false;
    bool caching_ = false; // full resolution in the software renderer: copies are made
    Color4B border_{0, 0, 0, 255};
    Rect captureArea_; // empty: the whole target
    unsigned frame_ = 0;
    double buildSeconds_ = 0; // spent making copies in this frame
    double copyBudget_ = kDefaultCopyBudget;
    double linearSecondsPerPixel_ = 0, resampledSecondsPerPixel_ = 0; // what making a copy has cost
    std::shared_ptr<Uploads> uploads_;
    Stats stats_;
    struct PendingCopy {
        Texture2D* texture = nullptr;
        size_t bytes = 0;
    };
    std::unique_ptr<PictureCopier> copier_;
    std::unordered_map<uint64_t, PendingCopy> jobs_; // handed to the workers
    std::vector<PictureCopier::Done> finished_;      // made, not taken in yet
    uint64_t lastJob_ = 0;
    size_t pendingBytes_ = 0;
};

} // namespace engine
