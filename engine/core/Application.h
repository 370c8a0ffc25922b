#pragma once
// The application object: the game derives from it and the platform calls its
// hooks (launch finished, background, foreground).
#include "engine/core/GLView.h"

#include <functional>
#include <string>

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Opens an address through the platform's handler (traced as "url").
    bool openURL(const std::string& url);
    using OpenURLHandler = std::function<bool(const std::string&)>;
    static void setOpenURLHandler(OpenURLHandler h);
};

} // namespace engine
