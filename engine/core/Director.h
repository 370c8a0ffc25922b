#pragma once
// Runs the scenes and the frame loop: one frame is the queued main-thread
// work, the actions and engine updates, a pending scene change, drawing, and
// draining the auto-release pool.
#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

#include <functional>
#include <memory>

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

class Director {
public:
    static Director* getInstance();
    static bool exists();
    // Tears the director down (running scene, actions, listeners, caches); the
    // next getInstance() makes a fresh one. Used between runs in one process.
    static void destroyInstance();

    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<GLView> view);
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Size getWinSize() const;

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }

    // The first scene: entered at the next frame, without a transition.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the next frame (pass a transition to fade).
    // A request made while a fade runs is kept and applied when the fade has ended.
    void replaceScene(Scene* scene);
    // Called by a fade transition when its time is up: its new scene takes over.
    void transitionFinished(class TransitionFade* transition);
    Scene* getRunningScene() const { return running_.get(); }
    // Whether `scene` is on its way out: another scene was asked for while it
    // runs, or a fade is taking it away.
    bool isBeingLeft(const Scene* scene) const;

    // The frame loop: stopped in the background, restarted in the foreground.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One frame of dt seconds; the platform calls it once per interval while animating.
    void mainLoop(double dt);
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    unsigned getTotalFrames() const { return frames_; }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return dispatcher_.get(); }
    TextureCache* getTextureCache() const { return textureCache_.get(); }

    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }
    // Drawn after the scene, not part of it (the desktop shell's banner and overlays).
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return notification_.get(); }
    // Builds the frame's quads for the running scene and, unless told not to,
    // the notification node (screen captures take the game's picture alone,
    // as a phone's capture leaves out the platform's own views).
    // The pictures the frame shows that are still to be decoded are decoded
    // together, on several threads (Texture2D::decodeTogether).
    void collectFrame(class RenderQueue& queue, bool withNotification = true);

    // Called when a scene (not a transition) becomes the running one.
    using SceneHook = std::function<void(Scene*)>;
    void setSceneEnteredHook(SceneHook h) { sceneHook_ = std::move(h); }

private:
    Director();
    void decodeShownPictures(const class RenderQueue& queue) const;
    ~Director();
    void setNextScene();
    friend struct std::default_delete<Director>;

    std::unique_ptr<GLView> view_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> dispatcher_;
    std::unique_ptr<TextureCache> textureCache_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    RefPtr<Scene> afterTransition_; // asked for while a fade ran
    RefPtr<Node> notification_;
    Renderer* renderer_ = nullptr;
    SceneHook sceneHook_;
    double interval_ = 1.0 / 60;
    double totalTime_ = 0;
    unsigned frames_ = 0;
    bool displayStats_ = false;
    bool animating_ = true;
    bool ended_ = false;
};

} // namespace engine
