/*
 * Keeps a pointer to the application constructed last and one process-wide URL handler. An openURL
 * call is traced first, then answered by the handler, or with false when none is set.
 */
#include "engine/core/Application.h"

#include "engine/base/Log.h"
#include "engine/base/Trace.h"

namespace engine {

namespace {
Application* current = nullptr;
Application::OpenURLHandler& urlHandler() {
    static Application::OpenURLHandler h;
    return h;
}
} // namespace

Application::Application() { current = this; }

Application::~Application() {
    // A newer application may have taken the pointer over; then it stays.
    if (current == this) current = nullptr;
}

Application* Application::getInstance() { return current; }

bool Application::openURL(const std::string& url) {
    Trace::event("url", url);
    if (!urlHandler()) {
        log("no handler opens %s", url.c_str());
        return false;
    }
    return urlHandler()(url);
}

void Application::setOpenURLHandler(OpenURLHandler h) { urlHandler() = std::move(h); }

} // namespace engine
