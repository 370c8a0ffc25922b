#pragma once
// Draws a frame's quads with one SDL renderer: a window's, or a software one
// on a surface (headless captures). A quad whose transform, after the view's
// stretch, is a translation, scale and rotation is drawn as a rectangle copy
// (rotated where needed); only quads that need it (shear) are drawn as two
// textured triangles, which cost several times more in the software renderer.
// Each texture is uploaded once and freed together with its Texture2D.
#include "engine/base/Size.h"
#include "engine/scene/RenderQueue.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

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

    // How the last frame's quads were drawn.
    struct Stats {
        unsigned copies = 0;        // axis-aligned rectangle copies
        unsigned rotatedCopies = 0; // rotated or flipped copies
        unsigned triangleQuads = 0; // quads drawn as two triangles
        unsigned fills = 0;         // plain rectangles
        unsigned skipped = 0;       // invisible, degenerate or off the target
        bool staged = false;        // drawn at the design size and stretched once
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
    // The texture's SDL copy (uploaded on first use); null when it cannot be made.
    SDL_Texture* textureFor(class Texture2D* texture, bool& opaque);
    void drawQuad(const Quad& q, const Mapping& m);
    // The stage for a design area of that size; null when it cannot be made.
    SDL_Texture* stageFor(Size designSize);

    SDL_Renderer* renderer_ = nullptr;
    uint32_t textureFormat_ = 0;
    bool staging_ = false;         // a software renderer that can draw into textures
    SDL_Texture* stage_ = nullptr; // the frame at the design size
    int stageW_ = 0, stageH_ = 0;
    std::shared_ptr<Uploads> uploads_;
    Stats stats_;
};

} // namespace engine
