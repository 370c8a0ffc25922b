/*
 * Builds a capture request and passes it to the director's renderer if that can save frames. A
 * request that cannot be served is logged and reported as failed through the scheduler's queue, so
 * its callback does not run inside captureScreen.
 */
#include "engine/core/ScreenCapture.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/content/FileUtils.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"

namespace engine {

void captureScreen(CaptureDone done, const std::string& fileName) {
    ScreenCaptureRequest request;
    request.name = fileName;
    // An empty name leaves fullPath empty, and the callback then receives an empty path.
    if (!fileName.empty())
        request.fullPath = fileName.front() == '/' ? fileName : FileUtils::instance().getWritablePath() + fileName;
    request.done = std::move(done);

    Director* director = Director::getInstance();
    // The cast gives null both when no renderer is set and when the renderer cannot capture, so
    // one test covers both.
    auto* target = dynamic_cast<CaptureTarget*>(director->getRenderer());
    if (fileName.empty() || !target) {
        log(fileName.empty() ? "screen capture needs a file name"
                             : "screen capture is not available: no renderer draws frames");
        // Reported like a capture that failed while drawing: on the main
        // thread, after the caller has returned.
        director->getScheduler()->performFunctionInMainThread([request] { completeCapture(request, false); });
        return;
    }
    target->requestCapture(std::move(request));
}

void completeCapture(const ScreenCaptureRequest& request, bool succeeded) {
    // Traced before the callback, so whatever the callback traces comes after it.
    Trace::event("capture", request.name + (succeeded ? " ok" : " failed"));
    if (request.done) request.done(succeeded, request.fullPath);
}

} // namespace engine
