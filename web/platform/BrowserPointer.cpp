// The page's pointer input: the page hands every finger (and the mouse) to
// the game with an id of its own, as a phone does, in the canvas's pixels,
// and has already thinned the moves to the screen's rate. Each touch is
// queued for the start of the next frame, so that it never reaches the game
// in the middle of one (the frame lets the browser run while its network jobs
// wait). The canvas's pixels become the game's surface's, which the window
// platform centres in the canvas in the game's shape (or stretches over it);
// a press on the border around the surface is no touch, as in the window.
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/sdl/SdlWindowPlatform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <set>

namespace {

using Phase = engine::GLView::TouchPhase;

void deliver(Phase phase, int id, float x, float y) {
    // The fingers whose press fell on the border: their moves and lifting go nowhere.
    static std::set<int> offSurface;
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    if (!view) return;
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
    const engine::Size canvas{float(cw), float(ch)};
    const engine::Size frame = view->getFrameSize();
    const engine::Rect surface =
        frame == canvas ? engine::Rect(0, 0, canvas.width, canvas.height)
                        : engine::SdlWindowPlatform::surfaceFor(canvas, view->getDesignResolutionSize(), false);
    const float sx = x - surface.origin.x, sy = y - surface.origin.y;
    if (phase == Phase::Began) {
        offSurface.erase(id);
        if (sx < 0 || sy < 0 || sx > surface.size.width || sy > surface.size.height) {
            offSurface.insert(id);
            return;
        }
    } else if (offSurface.count(id)) {
        if (phase != Phase::Moved) offSurface.erase(id);
        return;
    }
    view->handleTouch(phase, id, engine::Vec2(sx, sy));
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void lustrafel_pointer(int phase, int id, float x, float y) {
    if (phase < int(Phase::Began) || phase > int(Phase::Cancelled) || !engine::Director::exists()) return;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [phase, id, x, y] { deliver(Phase(phase), id, x, y); });
}
