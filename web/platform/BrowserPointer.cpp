// The page's pointer input: the page hands every finger (and the mouse) to
// the game with an id of its own, as a phone does, and has already thinned
// the moves to the screen's rate. Each touch is queued for the start of the
// next frame, so that it never reaches the game in the middle of one (the
// frame lets the browser run while its network jobs wait).
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Scheduler.h"

#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE void lustrafel_pointer(int phase, int id, float x, float y) {
    using Phase = engine::GLView::TouchPhase;
    if (phase < int(Phase::Began) || phase > int(Phase::Cancelled) || !engine::Director::exists()) return;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([phase, id, x, y] {
        if (engine::GLView* view = engine::Director::getInstance()->getOpenGLView())
            view->handleTouch(Phase(phase), id, engine::Vec2(x, y));
    });
}
