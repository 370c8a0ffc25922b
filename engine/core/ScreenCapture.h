#pragma once
// Screen capture into a PNG file. The capture is taken from the next frame
// drawn, of the running scene alone (the notification node, where the
// platform side draws its banner and notices, is left out); the file is
// written whole under a temporary name and then renamed. The callback then
// runs on the main thread with the success flag and the full path of the
// file, and the trace records "capture <name> ok|failed".
#include <functional>
#include <string>

namespace engine {

using CaptureDone = std::function<void(bool succeeded, const std::string& outputFile)>;

// `fileName` is relative to the writable folder (an absolute path is taken as is).
void captureScreen(CaptureDone done, const std::string& fileName);

// One capture waiting for the next frame.
struct ScreenCaptureRequest {
    std::string name;     // as the caller gave it (for the trace)
    std::string fullPath; // where the PNG goes
    CaptureDone done;
};

// Implemented by the renderers that can save the frame they draw (the
// window's and the headless one); captureScreen hands requests to the
// director's renderer through it.
class CaptureTarget {
public:
    virtual ~CaptureTarget() = default;
    virtual void requestCapture(ScreenCaptureRequest request) = 0;
};

// Reports a finished capture: the trace event, then the callback.
void completeCapture(const ScreenCaptureRequest& request, bool succeeded);

} // namespace engine
